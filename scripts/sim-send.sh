# Sourced by the sim-*.sh scripts: sends one scenario to the running
# hardware-server simulator, which merges it into what it plays.
# The simulator is found on $KIVARO_HW_PORT, else on the port that the run
# script's simulator reported, else on 9999.

# sim_send_scenario JSON: exits with a message unless the simulator takes it.
sim_send_scenario() {
  local src port out reply
  src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  port=${KIVARO_HW_PORT:-}
  out="$src/build/release/demo-root/hwsim.out"
  if [ -z "$port" ] && [ -s "$out" ]; then
    port=$(head -1 "$out")
  fi
  port=${port:-9999}
  if ! exec 3<>"/dev/tcp/127.0.0.1/$port"; then
    echo "No simulator answers on port $port." >&2
    exit 1
  fi
  printf 'sim.scenario %s\n' "$1" >&3
  reply=""
  read -r -t 5 reply <&3 || true
  exec 3>&-
  if [ "$reply" != "OK" ]; then
    echo "The simulator refused: ${reply:-no reply}" >&2
    exit 1
  fi
}
