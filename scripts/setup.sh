#!/usr/bin/env bash
# Installs the Debian 12 packages that Kinetra needs to build, run and test, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-image-formats-plugins libgl1-mesa-dev
  libgraphicsmagick++1-dev graphicsmagick libpng-dev
  libcurl4-openssl-dev
  python3-pyftpdlib
  xvfb xauth x11-utils
  dbus-daemon at-spi2-core python3-pyatspi
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
