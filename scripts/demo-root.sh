#!/usr/bin/env bash
# Lays out a demo device root for running the instrument on a desktop:
#   scripts/demo-root.sh ROOT BUILD_DIR
set -euo pipefail
ROOT=$1
BUILD=$2
SRC=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$ROOT"/pim/{setups,reports/temp,Snapshots,img,bin,QSG} \
         "$ROOT"/pim/Upgrades/{UpgradeFiles,UpgradeNow} "$ROOT"/etc "$ROOT"/dev/i2c "$ROOT"/sys "$ROOT"/udisk
[ -f "$ROOT/etc/eth0-setting" ] || cat > "$ROOT/etc/eth0-setting" <<'TXT'
IP=192.168.1.120
Mask=255.255.255.0
Gateway=192.168.1.1
DNS=192.168.1.1
MAC=00:1A:2B:3C:4D:5E
TXT
# The simulated I2C bus: a folder in place of the character device.
mkdir -p "$ROOT/dev/i2c/0"
# EEPROM (slave 0x50): 32-bit little-endian hardware ID at offset 0, then the
# calibration date and due date (year, month, day each) from offset 16.
le32() { local v=$1; printf '\\x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255)); }
if [ ! -f "$ROOT/dev/i2c/0/50.bin" ]; then
  {
    printf "$(le32 301)"
    printf '\0%.0s' $(seq 12)
    for v in 2026 1 15 2099 12 31; do printf "$(le32 $v)"; done
  } > "$ROOT/dev/i2c/0/50.bin"
fi
# Further stand-ins are laid out by the scripts in scripts/demo-root.d.
for part in "$SRC"/scripts/demo-root.d/*.sh; do
  [ -e "$part" ] && bash "$part" "$ROOT" "$BUILD"
done
exit 0
