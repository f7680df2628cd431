#!/usr/bin/env bash
# Installs the distribution packages the build and the tests need, when missing.
set -euo pipefail
PACKAGES=(cmake g++ make ninja-build lld pkg-config qt6-base-dev qt6-base-dev-tools libqt6test6 qt6-qpa-plugins
          libsqlite3-dev libjansson-dev libpng-dev libfftw3-dev libgtest-dev libgmock-dev
          fonts-liberation2 sqlite3 python3-pyvisa python3-pyvisa-py locales xvfb libxtst6)
# Further package names on the command line are installed too (the run
# script's virtual display and VNC server).
PACKAGES+=("$@")
# A second font set, for the test that the screens read the same whatever
# else the machine has installed.
PACKAGES+=(fonts-dejavu-core)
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

# A decimal-comma locale: the settings-file tests prove that numbers are
# written and read in the C locale whatever the process locale is.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
