#!/usr/bin/env bash
# Configures and builds everything into build/. NORVY_PRESET picks another
# configure preset of CMakePresets.json ("ci" builds without debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${NORVY_PRESET:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
