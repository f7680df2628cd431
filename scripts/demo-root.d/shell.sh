#!/usr/bin/env bash
# The main menu's outside programs and its quick start guide: a remote-mode
# program and a reboot command that do nothing harmful, and a guide page.
#   shell.sh ROOT BUILD_DIR
set -euo pipefail
ROOT=$1
mkdir -p "$ROOT/pim/bin" "$ROOT/pim/QSG"
if [ ! -e "$ROOT/pim/bin/Remote" ]; then
  cat > "$ROOT/pim/bin/Remote" <<'SH'
#!/bin/sh
# Stand-in of the remote-mode program: waits until it is stopped.
trap 'exit 0' TERM
while :; do sleep 1; done
SH
  chmod +x "$ROOT/pim/bin/Remote"
fi
if [ ! -e "$ROOT/pim/bin/dreboot" ]; then
  cat > "$ROOT/pim/bin/dreboot" <<'SH'
#!/bin/sh
# Stand-in of the reboot command: records the call instead of rebooting.
echo "dreboot $(date '+%Y-%m-%d %H:%M:%S')" >> "$(dirname "$0")/dreboot.log"
SH
  chmod +x "$ROOT/pim/bin/dreboot"
fi
[ -f "$ROOT/pim/QSG/QSG.html" ] || cat > "$ROOT/pim/QSG/QSG.html" <<'HTML'
<html><body>
<h1>Quick Start Guide</h1>
<h2>1. Connect</h2>
<p>Connect the instrument's test port to the feed line under test. Keep the
connectors clean and torque them before any PIM test.</p>
<h2>2. Choose a test</h2>
<p><b>PIM and Return Loss</b> measures the intermodulation product and the
return loss of the line at the set tones. <b>PIM vs. Time</b> records the PIM
level while the line is tapped. <b>Frequency Sweep</b> steps the tones across
the band; <b>RX Interference</b> looks for signals in the receive band.</p>
<h2>3. Set up</h2>
<p>Tap a value to change it on the keypad. Tone power, IM order and pass and
fail limits are kept for every PIM screen.</p>
<h2>4. Record</h2>
<p>Record a result to add it to the active report. Enter the site and sector
when asked, then a label for the test.</p>
<h2>5. Reports</h2>
<p>Manage Reports previews, saves and exports the report. Snapshots of the
screen are taken with the camera in the status bar.</p>
</body></html>
HTML
exit 0
