#!/usr/bin/env bash
# Sends a whole scenario to the running hardware-server simulator in one
# request: the simulator merges it into what it plays (see hwsim/Scenario.h).
#   scripts/sim-scenario.sh cable-loss   the feed line ended by an open at
#                                        50 m, for the cable-loss screen
#   scripts/sim-scenario.sh demo         the run script's demo scenario again
#                                        (scripts/demo-scenario.json)
#   scripts/sim-scenario.sh FILE.json    any scenario file
# The simulator is found as scripts/sim-send.sh says.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  cable-loss)
    # An open (0 dB return loss) at the cable's end and nothing else on the
    # line: the cable-loss screen then shows the cable's one-way loss.
    SCENARIO='{"cable": {"port": "line", "reflectors": [{"distance_m": 50, "return_loss_db": 0}], "pim_sources": []}}' ;;
  demo) SCENARIO=$(tr -d '\n\r' < "$SRC/scripts/demo-scenario.json") ;;
  "") echo "usage: $0 cable-loss|demo|FILE.json" >&2; exit 2 ;;
  *)
    [ -f "$1" ] || { echo "No scenario file: $1" >&2; exit 2; }
    SCENARIO=$(tr -d '\n\r' < "$1") ;;
esac
. "$SRC/scripts/sim-send.sh"
sim_send_scenario "$SCENARIO"
echo "Scenario: $1"
