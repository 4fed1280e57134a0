#!/usr/bin/env bash
# The API reference builds from the public headers without a Doxygen warning, every exported
# class has a page with a short description, and each component a page of the designer's
# widget box offers (and the supporter) shows an example.
# Arguments: DOXYGEN DOXYFILE OUTPUT_DIR SOURCE_DIR
set -euo pipefail
doxygen=$1 doxyfile=$2 out=$3 source=$4
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$out/html"
mkdir -p "$out"
"$doxygen" "$doxyfile" || fail "doxygen failed"
[ ! -s "$out/warnings.log" ] || {
  cat "$out/warnings.log" >&2
  fail "doxygen warned"
}
mapfile -t classes < <(grep -ho '^\(class\|struct\) BOARDSETUP_EXPORT [A-Za-z_]*' "$source"/BoardSetup/setupctrls/*/*.h "$source"/BoardSetup/platform/*.h |
  awk '{print $3}')
[ ${#classes[@]} -gt 10 ] || fail "only ${#classes[@]} exported classes found"
for c in "${classes[@]}"; do
  page=$(grep -l "<title>.*: \(BoardSetup::\)\?$c \(Class\|Struct\) Reference</title>" "$out"/html/*.html | head -n 1 || true)
  [ -n "$page" ] || fail "no page for $c"
  grep -q 'class="textblock"' "$page" || fail "$c has no description"
done
for c in TBoardImage TBoardHighlight TRadioPanel TTwoJumper TThreeJumper TJumperFrame TSetupSupporter TSupporterFace; do
  page=$(grep -l "<title>.*: \(BoardSetup::\)\?$c Class Reference</title>" "$out"/html/*.html | head -n 1)
  grep -q 'class="fragment"' "$page" || fail "$c has no example"
done
echo "API reference: ${#classes[@]} classes, no warnings"
