#!/usr/bin/env bash
# The power supply's stand-ins that the status bar polls: the line-power
# supply's online file (it reads "0" while line power is present, so the
# demo instrument runs on line power and charges its battery; the battery
# itself answers on the simulated I2C bus, see battery.sh) and the backlight's
# brightness file.
#   power.sh ROOT BUILD_DIR
set -euo pipefail
ROOT=$1
mkdir -p "$ROOT/sys/class/power_supply/qel-ac-charge" "$ROOT/sys/class/backlight/qel-pwm-backlight"
[ -e "$ROOT/sys/class/power_supply/qel-ac-charge/online" ] || printf '0\n' > "$ROOT/sys/class/power_supply/qel-ac-charge/online"
[ -e "$ROOT/sys/class/backlight/qel-pwm-backlight/brightness" ] || printf '60' > "$ROOT/sys/class/backlight/qel-pwm-backlight/brightness"
