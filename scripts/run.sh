#!/usr/bin/env bash
# Builds the instrument in Release, lays out a demo device root in the build
# folder, starts the hardware-server simulator and the instrument on it.
#   scripts/run.sh [--platform NAME] [--vnc-listen ADDRESS] [--vnc-port N]
# --platform passes any Qt platform (xcb, vnc, offscreen, ...). Without a
# display and without --platform, the screen is served over VNC on the
# loopback addresses only (127.0.0.1 and ::1: the screen drives a
# transmitter); --vnc-listen names the one address to listen on instead, for
# example 0.0.0.0 for every IPv4 address or :: for every IPv6 one.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$SRC/build/release"
PLATFORM=""
VNC_LISTEN="127.0.0.1"
VNC_PORT=5900
while [ $# -gt 0 ]; do
  case "$1" in
    --platform) PLATFORM=$2; shift 2 ;;
    --platform=*) PLATFORM=${1#--platform=}; shift ;;
    --vnc-listen) VNC_LISTEN=$2; shift 2 ;;
    --vnc-listen=*) VNC_LISTEN=${1#--vnc-listen=}; shift ;;
    --vnc-port) VNC_PORT=$2; shift 2 ;;
    --vnc-port=*) VNC_PORT=${1#--vnc-port=}; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

"$SRC/scripts/deps.sh"
VNC=0
if [ -z "$PLATFORM" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Qt's own VNC platform listens on every address; a virtual X display with
  # a VNC server of its own can be held to the address asked for.
  VNC=1
  "$SRC/scripts/deps.sh" xvfb x11vnc
fi
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKIVARO_TESTS=OFF
cmake --build "$BUILD" -j"$(nproc)"

ROOT="$BUILD/demo-root"
"$SRC/scripts/demo-root.sh" "$ROOT" "$BUILD"
export KIVARO_ROOT="$ROOT"

PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# The simulator takes the hardware-server port when it is free; otherwise a
# free one, and the instrument is pointed at it (never at whatever owns 9999).
start_sim() {
  local port=$1 out="$ROOT/hwsim.out"
  : > "$out"
  "$BUILD/hwsim/hwsim" --port "$port" --log "$ROOT/hwsim-requests.log" \
    --scenario "$SRC/scripts/demo-scenario.json" > "$out" 2>&1 &
  SIM_PID=$!
  for _ in $(seq 50); do
    if [ -s "$out" ] && head -1 "$out" | grep -qE '^[0-9]+$'; then
      KIVARO_HW_PORT=$(head -1 "$out"); return 0
    fi
    kill -0 "$SIM_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
if ! start_sim "${KIVARO_HW_PORT:-9999}"; then
  echo "Port ${KIVARO_HW_PORT:-9999} is taken: the simulator takes a free port."
  start_sim 0 || { echo "The hardware-server simulator did not start (see $ROOT/hwsim.out)." >&2; exit 1; }
fi
PIDS+=("$SIM_PID")
export KIVARO_HW_PORT
echo "Hardware-server simulator on port $KIVARO_HW_PORT."

if [ "$VNC" = 1 ]; then
  DISP=99
  while [ -e "/tmp/.X$DISP-lock" ]; do DISP=$((DISP + 1)); done
  Xvfb ":$DISP" -screen 0 800x600x24 -nolisten tcp > "$ROOT/xvfb.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISP" ] && break; sleep 0.1; done
  # x11vnc listens on every IPv6 address unless told otherwise: hold both
  # address families to the address asked for (the loopback default is
  # 127.0.0.1 and ::1).
  case "$VNC_LISTEN" in
    127.0.0.1|localhost) LISTEN=(-listen 127.0.0.1 -listen6 ::1) ;;
    ::1) LISTEN=(-noipv4 -listen6 ::1) ;;
    *:*) LISTEN=(-noipv4 -listen6 "$VNC_LISTEN") ;;
    *) LISTEN=(-listen "$VNC_LISTEN" -no6) ;;
  esac
  x11vnc -display ":$DISP" "${LISTEN[@]}" -rfbport "$VNC_PORT" -forever -shared -nopw -quiet \
         > "$ROOT/x11vnc.log" 2>&1 &
  PIDS+=("$!")
  export DISPLAY=":$DISP"
  PLATFORM=xcb
  echo "No display: the instrument's screen is served over VNC on $VNC_LISTEN:$VNC_PORT. Connect a viewer to it."
fi
[ -n "$PLATFORM" ] && export QT_QPA_PLATFORM="$PLATFORM"
"$BUILD/kivaro"
