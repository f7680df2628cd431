#!/usr/bin/env bash
# The test command's cost on a small machine: in fresh clones of this
# checkout's HEAD, on the same cores (two by default), times the program's
# plain Release build (no tests) and then the README's test command, and
# prints both and their ratio. Exits 1 when the ratio is past GOAL or the
# test command failed (its log is kept as build/bench-test-command.log).
#   scripts/bench-test-command.sh [--cores=0-1] [--goal=6] [--keep=DIR]
# --keep: clone into DIR and leave it (default: a temporary folder, removed).
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
CORES=0-1
GOAL=6
KEEP=""
for arg in "$@"; do
  case "$arg" in
    --cores=*) CORES=${arg#--cores=} ;;
    --goal=*) GOAL=${arg#--goal=} ;;
    --keep=*) KEEP=${arg#--keep=} ;;
    *) echo "usage: scripts/bench-test-command.sh [--cores=0-1] [--goal=6] [--keep=DIR]" >&2; exit 2 ;;
  esac
done

# Packages first, so that neither timing holds their installation.
"$SRC/scripts/deps.sh"

if [ -n "$KEEP" ]; then
  WORK=$KEEP
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi
git clone -q "$SRC" "$WORK/plain"
git clone -q "$SRC" "$WORK/tests"
# Both timings start cold: no compiler cache.
export CCACHE_DISABLE=1
on_cores() { taskset -c "$CORES" "$@"; }
echo "Cores: $CORES ($(on_cores nproc) as nproc sees them)"

start=$(date +%s.%N)
on_cores bash -c 'cd "$1" && cmake -G Ninja -S . -B build/plain -DCMAKE_BUILD_TYPE=Release -DKIVARO_TESTS=OFF >/dev/null && cmake --build build/plain -j"$(nproc)" >/dev/null' _ "$WORK/plain"
plain=$(python3 -c "import sys; print(float(sys.argv[1]) - float(sys.argv[2]))" "$(date +%s.%N)" "$start")
printf 'Plain Release build: %.0f s\n' "$plain"

start=$(date +%s.%N)
status=0
on_cores "$WORK/tests/scripts/test.sh" > "$WORK/test-command.log" 2>&1 || status=$?
tests=$(python3 -c "import sys; print(float(sys.argv[1]) - float(sys.argv[2]))" "$(date +%s.%N)" "$start")
printf 'Test command: %.0f s (exit %d)\n' "$tests" "$status"
ratio=$(python3 -c "import sys; print(f\"{float(sys.argv[1]) / float(sys.argv[2]):.2f}\")" "$tests" "$plain")
echo "Ratio: $ratio (goal: at most $GOAL)"
if [ "$status" -ne 0 ]; then
  mkdir -p "$SRC/build"
  cp "$WORK/test-command.log" "$SRC/build/bench-test-command.log"
  echo "The test command failed: see build/bench-test-command.log" >&2
  exit 1
fi
if python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" "$ratio" "$GOAL"; then
  echo "Past the goal" >&2
  exit 1
fi
