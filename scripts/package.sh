#!/usr/bin/env bash
# Builds the two Debian packages from the build folder: norvy (the desktop program) and
# norvy-server (the team service with its PDF service and systemd units), written to dist/.
# Usage: scripts/package.sh        (NORVY_PRESET=ci builds without debug information)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
mkdir -p dist
(cd build && cpack -G DEB -B "$PWD/../dist" >/dev/null)
rm -rf dist/_CPack_Packages
ls dist/*.deb
