#!/usr/bin/env bash
# The buzzer's stand-in: a regular file "/dev/pwm" that collects one line per
# request ("1 2000" to sound, "0" to stop).
#   pwm.sh ROOT BUILD_DIR
set -euo pipefail
ROOT=$1
mkdir -p "$ROOT/dev"
[ -e "$ROOT/dev/pwm" ] || : > "$ROOT/dev/pwm"
