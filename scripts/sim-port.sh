#!/usr/bin/env bash
# Switches the port of the running hardware-server simulator between the feed
# line and the calibration standards, as a technician screws a standard onto
# the instrument's port:
#   scripts/sim-port.sh load|open|short|pimstd|line
# The simulator is found on $KIVARO_HW_PORT, else on the port that the run
# script's simulator reported, else on 9999.
set -euo pipefail
case "${1:-}" in
  load|open|short|pimstd|line) ;;
  *) echo "usage: $0 load|open|short|pimstd|line" >&2; exit 2 ;;
esac
SRC=$(cd "$(dirname "$0")/.." && pwd)
PORT=${KIVARO_HW_PORT:-}
OUT="$SRC/build/release/demo-root/hwsim.out"
if [ -z "$PORT" ] && [ -s "$OUT" ]; then
  PORT=$(head -1 "$OUT")
fi
PORT=${PORT:-9999}
if ! exec 3<>"/dev/tcp/127.0.0.1/$PORT"; then
  echo "No simulator answers on port $PORT." >&2
  exit 1
fi
printf 'sim.scenario {"cable": {"port": "%s"}}\n' "$1" >&3
REPLY=""
read -r -t 5 REPLY <&3 || true
exec 3>&-
if [ "$REPLY" != "OK" ]; then
  echo "The simulator refused: ${REPLY:-no reply}" >&2
  exit 1
fi
echo "Port: $1"
