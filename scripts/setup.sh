#!/usr/bin/env bash
# Installs every Debian package that the build, the studio and its tests need.
# Quick when everything is present: apt-get runs only for what is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6network6 libqt6widgets6
  qcoro-qt6-dev nlohmann-json3-dev libqrcodegencpp-dev
  fonts-material-design-icons-iconfont
  libx11-dev libx11-xcb-dev libxtst-dev libxi-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils iproute2 util-linux
  libzbar-dev  # the tests read the pairing QR code back with zbar
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
