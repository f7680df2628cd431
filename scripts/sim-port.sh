#!/usr/bin/env bash
# Switches the port of the running hardware-server simulator between the feed
# line and the calibration standards, as a technician screws a standard onto
# the instrument's port:
#   scripts/sim-port.sh load|open|short|pimstd|line
# The simulator is found as scripts/sim-send.sh says.
set -euo pipefail
case "${1:-}" in
  load|open|short|pimstd|line) ;;
  *) echo "usage: $0 load|open|short|pimstd|line" >&2; exit 2 ;;
esac
. "$(dirname "$0")/sim-send.sh"
sim_send_scenario "$(printf '{"cable": {"port": "%s"}}' "$1")"
echo "Port: $1"
