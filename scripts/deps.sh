#!/usr/bin/env bash
# Installs the distribution packages the build and the tests need, when missing.
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6test6 qt6-qpa-plugins
          libsqlite3-dev libjansson-dev libpng-dev libfftw3-dev libgtest-dev libgmock-dev
          fonts-liberation2 sqlite3 python3-pyvisa python3-pyvisa-py)
# Further package names on the command line are installed too (the run
# script's virtual display and VNC server).
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
