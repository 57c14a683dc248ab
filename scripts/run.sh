#!/usr/bin/env bash
# Installs what Norvy needs, builds it and starts it on its own local service.
# Extra arguments go to norvy (a start path such as /signup, or --screenshot FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/norvy "$@"
