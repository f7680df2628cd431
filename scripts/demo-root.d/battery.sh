#!/usr/bin/env bash
# The smart battery and the I2C multiplexer of the simulated bus:
#   scripts/demo-root.d/battery.sh ROOT BUILD_DIR
# 0b.txt holds the battery's registers (register, then raw value: 0.1 K, mV,
# signed mA, percent, mAh, minutes, flags; 0x21 is the device name); the
# multiplexer appends its control bytes to 70.log.
set -euo pipefail
BUS="$1/dev/i2c/0"
mkdir -p "$BUS"
if [ ! -f "$BUS/0b.txt" ]; then
  cat > "$BUS/0b.txt" <<'TXT'
0x08 2982
0x09 16420
0x0a -850
0x0b -830
0x0c 2
0x0d 78
0x0e 74
0x0f 4680
0x10 6000
0x11 330
0x12 338
0x16 0x00c0
0x17 37
0x18 6600
0x19 14400
0x21 KVR-BP66
TXT
fi
touch "$BUS/70.log"
