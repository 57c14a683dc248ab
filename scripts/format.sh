#!/usr/bin/env bash
# Formats every tracked C++ source with the repository's .clang-format.
# Usage: scripts/format.sh            rewrites the files in place
#        scripts/format.sh --check    lists what is not formatted and fails
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  exec clang-format --dry-run --Werror "${files[@]}"
fi
clang-format -i "${files[@]}"
