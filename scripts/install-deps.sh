#!/usr/bin/env bash
# Installs the Debian 12 packages Norvy builds, runs and tests with.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-charts-dev qt6-networkauth-dev
  libqt6sql6-sqlite libqt6sql6-psql libxkbcommon-dev libgl-dev
  libcpp-httplib-dev qtkeychain-qt6-dev libbrotli-dev brotli libgumbo-dev libsodium-dev libmicrohttpd-dev libsqlite3-dev libssl-dev libgoogle-perftools-dev libical-dev
  fonts-dejavu-core fonts-inter fonts-open-sans fonts-lato fonts-noto-color-emoji
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(xvfb xauth poppler-utils postgresql procps libbenchmark-dev chromium chromium-driver clang-format git nginx lintian)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
