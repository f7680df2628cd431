#!/usr/bin/env bash
# Builds and runs every test, in two builds, one after the other (each
# built, then tested):
#   asan     Debug (-Og, line tables) with AddressSanitizer and
#            UndefinedBehaviorSanitizer (build/asan)
#   release  Release, -O2, no sanitizers (build/release-tests); a compiler
#            warning fails this build
#   scripts/test.sh [asan|release]    no argument: both, one after the other
# Both builds are run even when the first fails; the script fails when either
# does.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
JOBS=$(nproc)

case "${1:-both}" in
  asan) BUILDS=(asan) ;;
  release) BUILDS=(release) ;;
  both) BUILDS=(asan release) ;;
  *) echo "usage: scripts/test.sh [asan|release]" >&2; exit 2 ;;
esac

"$SRC/scripts/deps.sh"

build_dir() {
  case "$1" in asan) echo "$SRC/build/asan" ;; release) echo "$SRC/build/release-tests" ;; esac
}

# ctest slots a core (see run_tests). Each test takes slots in proportion to
# the share of its time it spends on a core, rounded up to a whole slot: the
# finer the slots, the closer the tests running at once come to filling the
# cores. The Release build's tests mostly wait (many spend a tenth of their
# time on a core or less): ten slots a core. The sanitizer build's compute
# more: eight. In both, the tests that time the program's answers run apart,
# one a core.
slots() {
  case "$1" in asan) echo 8 ;; release) echo 10 ;; esac
}

# Configures and builds one of the builds.
build() {
  local build options
  build=$(build_dir "$1")
  case "$1" in
    asan) # -Og: the sanitized code compiles and runs faster than at -O0
          # and still debugs line by line. -g1: the line tables the
          # sanitizers' reports name functions, files and lines with, without
          # the variables' descriptions, which cost a quarter of the compile.
          options=(-DCMAKE_BUILD_TYPE=Debug -DKIVARO_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
                   "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -Og" "-DCMAKE_C_FLAGS_DEBUG=-g1 -Og") ;;
    release) options=(-DCMAKE_BUILD_TYPE=Release -DKIVARO_SANITIZE=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
                      "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG") ;;
  esac
  # CMake keeps the generator a build folder was made with and refuses
  # another: a folder made with another one (Makefiles) is started anew.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
    echo "Removing $build: made with another generator"
    rm -rf "$build"
  fi
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  # Called in a condition, where set -e does not hold: each step is chained.
  cmake -G Ninja -S "$SRC" -B "$build" "${options[@]}" -DKIVARO_TESTS=ON -DKIVARO_TEST_CORE_SLOTS="$(slots "$1")" \
          -DKIVARO_BUILD_JOBS="$JOBS" &&
    cmake --build "$build" -j"$JOBS"
}

# Runs every test of a build. Most tests mostly wait, so ctest gets several
# slots a core, and each test takes slots in proportion to the share of its
# time it spends on a core (tests/CMakeLists.txt, tests/test-costs.txt). The
# tests that time the program's answers (labelled "timing") would measure the
# machine on a busy one: they run after the others, one a core (each takes a
# core's slots).
run_tests() {
  local dir status=0
  dir=$(build_dir "$1")
  rm -f "$dir/Testing/Temporary/failed-untimed.log"
  (cd "$dir" && ctest --output-on-failure -LE timing -j$(($(slots "$1") * JOBS))) || status=1
  # Each ctest run writes its own list of failed tests: the first one's is
  # added to the second's.
  if [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
    mv "$dir/Testing/Temporary/LastTestsFailed.log" "$dir/Testing/Temporary/failed-untimed.log"
  fi
  (cd "$dir" && ctest --output-on-failure -L timing -j$(($(slots "$1") * JOBS))) || status=1
  if [ -f "$dir/Testing/Temporary/failed-untimed.log" ]; then
    cat "$dir/Testing/Temporary/failed-untimed.log" >> "$dir/Testing/Temporary/LastTestsFailed.log"
    rm -f "$dir/Testing/Temporary/failed-untimed.log"
  fi
  return $status
}

failed=()
# One build after the other, each with every core: two builds compiled at
# once, each with as many jobs as cores, ran twice as many compilers as
# cores, and each compile then took a fifth to a quarter more CPU time (both
# builds took 467 to 509 s on eight cores against 387 s one after the other;
# 1,179 s against 1,083 s on two).
for b in "${BUILDS[@]}"; do
  echo "=== $b build"
  if ! { build "$b" && run_tests "$b"; }; then
    failed+=("$b")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  # The failing tests again at the very end, where a truncated log still shows them.
  for b in "${failed[@]}"; do
    log="$(build_dir "$b")/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$log" ]; then
      echo "--- $b: failed tests" >&2
      cat "$log" >&2
    fi
  done
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed: ${BUILDS[*]}"
