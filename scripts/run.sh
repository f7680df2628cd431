#!/usr/bin/env bash
# Builds the instrument in Release, lays out a demo device root in the build
# folder, starts the hardware-server simulator and the instrument on it.
#   scripts/run.sh [--platform NAME] [--vnc-listen ADDRESS] [--vnc-port N]
#                  [--root DIR] [--prebuilt BUILD_DIR]
# --platform passes any Qt platform (xcb, vnc, offscreen, ...). Without a
# display and without --platform, the screen is served over VNC on the
# loopback addresses only (127.0.0.1 and ::1: the screen drives a
# transmitter); --vnc-listen names the one address to listen on instead, for
# example 0.0.0.0 for every IPv4 address or :: for every IPv6 one.
# --root lays out and runs on the device root DIR instead of the build
# folder's demo-root; --prebuilt runs the programs already built in BUILD_DIR
# (a build folder of this source tree) and builds nothing.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$SRC/build/release"
PREBUILT=""
ROOT=""
PLATFORM=""
VNC_LISTEN="127.0.0.1"
VNC_PORT=5900
while [ $# -gt 0 ]; do
  case "$1" in
    --root) ROOT=$2; shift 2 ;;
    --root=*) ROOT=${1#--root=}; shift ;;
    --prebuilt) PREBUILT=$2; shift 2 ;;
    --prebuilt=*) PREBUILT=${1#--prebuilt=}; shift ;;
    --platform) PLATFORM=$2; shift 2 ;;
    --platform=*) PLATFORM=${1#--platform=}; shift ;;
    --vnc-listen) VNC_LISTEN=$2; shift 2 ;;
    --vnc-listen=*) VNC_LISTEN=${1#--vnc-listen=}; shift ;;
    --vnc-port) VNC_PORT=$2; shift 2 ;;
    --vnc-port=*) VNC_PORT=${1#--vnc-port=}; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

VNC=0
EXTRA=()
if [ -z "$PLATFORM" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Qt's own VNC platform listens on every address; a virtual X display with
  # a VNC server of its own can be held to the address asked for.
  VNC=1
  EXTRA=(xvfb x11vnc)
fi
"$SRC/scripts/deps.sh" "${EXTRA[@]}"
if [ -n "$PREBUILT" ]; then
  BUILD=$(cd "$PREBUILT" && pwd)
else
  # Built with Ninja, configured once: a later start runs Ninja alone, which
  # configures again by itself when a CMake file changed and otherwise finds
  # nothing to do. A folder configured by an older run with another generator
  # loses its cache and CMake's files (CMake cannot switch a folder's
  # generator); the demo root in it stays.
  GENERATOR=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
  if [ "$GENERATOR" != "Ninja" ] || [ ! -f "$BUILD/build.ninja" ]; then
    if [ -n "$GENERATOR" ] && [ "$GENERATOR" != "Ninja" ]; then
      echo "Build folder $BUILD was made with $GENERATOR: it is configured again for Ninja."
      rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
    fi
    cmake -G Ninja -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKIVARO_TESTS=OFF
  fi
  cmake --build "$BUILD" -j"$(nproc)"
fi

ROOT=${ROOT:-$BUILD/demo-root}
mkdir -p "$ROOT"
ROOT=$(cd "$ROOT" && pwd)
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
  # Both address families are held to the address asked for (the loopback
  # default is 127.0.0.1 and ::1). x11vnc's own IPv6 listener (-listen6, or
  # ::1 with -localhost) takes the -rfbport port; the VNC library's IPv6
  # listener, which would listen on every IPv6 address on port 5900 whatever
  # -rfbport says, is switched off with -rfbportv6 0.
  case "$VNC_LISTEN" in
    127.0.0.1|localhost) LISTEN=(-localhost) ;;
    *:*) LISTEN=(-noipv4 -listen6 "$VNC_LISTEN") ;;
    *) LISTEN=(-listen "$VNC_LISTEN" -no6) ;;
  esac
  x11vnc -display ":$DISP" "${LISTEN[@]}" -rfbport "$VNC_PORT" -rfbportv6 0 -forever -shared -nopw -quiet \
         > "$ROOT/x11vnc.log" 2>&1 &
  PIDS+=("$!")
  export DISPLAY=":$DISP"
  PLATFORM=xcb
  echo "No display: the instrument's screen is served over VNC on $VNC_LISTEN:$VNC_PORT. Connect a viewer to it."
fi
[ -n "$PLATFORM" ] && export QT_QPA_PLATFORM="$PLATFORM"
"$BUILD/kivaro"
