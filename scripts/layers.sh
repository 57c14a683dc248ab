#!/usr/bin/env bash
# Checks that includes run one way, down the layers below. A file may include
# its own folder and any folder lower in its list; modules sit side by side and
# include no other module, except the headers a module names in its
# PUBLISHED file (one path per line, such as "clients/ClientPicker.h").
#   program: app > frame > modules > ui > documents > nav > session > service > core
#   service: root (main.cpp, Routes.*, Demo.*) > modules > core > http > storage
# Usage: scripts/layers.sh [src] [server]    lists every include that runs up and fails
set -euo pipefail
cd "$(dirname "$0")/.."

program_layers=(app frame MODULES ui documents nav session service core)
service_layers=(ROOT MODULES core http storage)

rank() { # rank <layers...> -- <folder>: the folder's place in the list, modules by the MODULES slot
  local folder=${!#} i=0
  for layer in "${@:1:$#-2}"; do
    [ "$layer" = "$folder" ] && { echo $i; return; }
    i=$((i + 1))
  done
  i=0
  for layer in "${@:1:$#-2}"; do
    [ "$layer" = MODULES ] && { echo $i; return; }
    i=$((i + 1))
  done
}

published() { # published <side> <header>: whether a module offers the header to others
  local side=$1 header=$2 module=${2%%/*}
  [ -f "$side/$module/PUBLISHED" ] && grep -qxF "$header" "$side/$module/PUBLISHED"
}

check_side() { # check_side <side> <layers...>
  local side=$1; shift
  local failed=0 file folder target from to
  local -A known=()
  for d in "$side"/*/; do known[$(basename "$d")]=1; done
  while IFS= read -r file; do
    folder=${file#"$side"/}
    if [[ "$folder" != */* ]]; then folder=ROOT; else folder=${folder%%/*}; fi
    from=$(rank "$@" -- "$folder")
    while IFS= read -r target; do
      local top=${target%%/*}
      [[ "$target" == */* ]] || continue
      [ -n "${known[$top]:-}" ] || continue
      [ "$top" = "$folder" ] && continue
      to=$(rank "$@" -- "$top")
      if [ "$to" -gt "$from" ]; then continue; fi
      if [ "$to" -eq "$from" ] && [ "$folder" != ROOT ] && published "$side" "$target"; then continue; fi
      echo "$file includes \"$target\": $folder may not include $top"
      failed=1
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done < <(git ls-files "$side" | grep -E '\.(cpp|h)$')
  return $failed
}

sides=("$@")
[ ${#sides[@]} -gt 0 ] || sides=(src server)
status=0
for side in "${sides[@]}"; do
  case $side in
    src) check_side src "${program_layers[@]}" || status=1 ;;
    server) check_side server "${service_layers[@]}" || status=1 ;;
    *) echo "unknown side: $side"; exit 2 ;;
  esac
done
[ $status -eq 0 ] && echo "every include runs down the layers"
exit $status
