#!/usr/bin/env bash
# Rewrites the runtime package's symbols file from the built library, every symbol at the
# version that first shipped it (new symbols at the project's present version).
# Arguments: LIBRARY SYMBOLS_FILE VERSION
set -euo pipefail
lib=$1 symbols=$2 version=$3
soname=$(objdump -p "$lib" | awk '/SONAME/ {print $2}')
package=libboardsetupctrls${soname##*.so.}
declare -A since=()
if [ -f "$symbols" ]; then
  while read -r sym ver; do since[${sym%@Base}]=$ver; done < <(sed -n 's/^ \([^ ]*\) \(.*\)$/\1 \2/p' "$symbols")
fi
{
  echo "$soname $package #MINVER#"
  # Without the markers a linker may add at the ends of the data (GNU ld does, mold does not).
  nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | grep -vxE '__bss_start|_edata|_end' |
    LC_ALL=C sort -u | while read -r sym; do
    echo " $sym@Base ${since[$sym]:-$version}"
  done
} >"$symbols.new"
mv "$symbols.new" "$symbols"
echo "$(grep -c '@Base' "$symbols") symbols in $symbols"
