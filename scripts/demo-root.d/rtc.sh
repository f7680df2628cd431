#!/usr/bin/env bash
# The clock's stand-in: a regular file "/dev/rtc.log" that collects one line
# per clock setting (seconds since 1970) and the line "hwclock" per copy to
# the hardware clock.
#   rtc.sh ROOT BUILD_DIR
set -euo pipefail
ROOT=$1
mkdir -p "$ROOT/dev"
[ -e "$ROOT/dev/rtc.log" ] || : > "$ROOT/dev/rtc.log"
