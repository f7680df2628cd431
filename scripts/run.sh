#!/usr/bin/env bash
# Builds the instrument in Release, lays out a demo device root in the build
# folder, starts the hardware-server simulator and the instrument on it.
#   scripts/run.sh [--platform NAME]   (any Qt platform, e.g. xcb, vnc, offscreen)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$SRC/build/release"
PLATFORM=""
while [ $# -gt 0 ]; do
  case "$1" in
    --platform) PLATFORM=$2; shift 2 ;;
    --platform=*) PLATFORM=${1#--platform=}; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

"$SRC/scripts/deps.sh"
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKIVARO_TESTS=OFF
cmake --build "$BUILD" -j"$(nproc)"

ROOT="$BUILD/demo-root"
"$SRC/scripts/demo-root.sh" "$ROOT" "$BUILD"
export KIVARO_ROOT="$ROOT"

if [ -z "$PLATFORM" ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    PLATFORM=""
  else
    PLATFORM="vnc:size=800x600:port=5900"
    echo "No display: the instrument's screen is served over VNC. Connect a viewer to localhost:5900."
  fi
fi
[ -n "$PLATFORM" ] && export QT_QPA_PLATFORM="$PLATFORM"

SIM_PID=""
if [ -x "$BUILD/hwsim/hwsim" ]; then
  PORT=${KIVARO_HW_PORT:-9999}
  "$BUILD/hwsim/hwsim" --port "$PORT" --log "$ROOT/hwsim-requests.log" &
  SIM_PID=$!
  export KIVARO_HW_PORT=$PORT
  trap '[ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null' EXIT
fi
"$BUILD/kivaro"
