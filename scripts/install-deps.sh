#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Quick when everything is already present: it only calls apt-get for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git ccache
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev zlib1g-dev libzip-dev libpugixml-dev libxlsxwriter-dev libcups2-dev
  libcpp-httplib-dev libssl-dev
  tinyproxy microsocks zip unzip
  liblunar-date-dev python3-lunardate
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-wqy-microhei unicode-data poppler-utils qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
