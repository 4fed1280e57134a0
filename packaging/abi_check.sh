#!/usr/bin/env bash
# Compares the binary interface of the built component library with the baseline kept in the
# tree (packaging/abi/), and fails on any change that would break a page built against the
# baseline: a class that changed size or layout, a virtual function moved, a symbol removed or
# changed. Additions pass. The classes and types compared are those of the installed headers.
#
# After a deliberate incompatible change (which needs a new SONAME as well), or to record the
# interface of a new release, run with --update: it writes the baseline from the built library.
#
# abi-dumper reads the layouts from the library's debug information, so the library must be
# built with -g (the package build's RelWithDebInfo is).
# Arguments: BUILD_DIR LIBRARY BASELINE VERSION [--update]
set -euo pipefail
build=$(cd "$1" && pwd) lib=$2 baseline=$3 version=$4 mode=${5:-check}

fail() {
  echo "abi_check: $*" >&2
  exit 1
}

for tool in abi-dumper abi-compliance-checker; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install_deps.sh package)"
done
[ -f "$lib" ] || fail "$lib is not built"
readelf -S "$lib" | grep -q '\.debug_info' || fail "$lib has no debug information: build it with -g"

# A fixed place under the build folder, so that the dump names the same header paths each time.
work=$build/abi
rm -rf "$work"
mkdir -p "$work"
DESTDIR="$work/stage" cmake --install "$build" --component Development --prefix /usr >"$work/install.log" ||
  fail "installing the headers failed: $(cat "$work/install.log")"
headers=$work/stage/usr/include/BoardSetup
[ -d "$headers" ] || fail "no installed headers in $headers"

abi-dumper "$lib" -o "$work/current.dump" -lver "$version" -public-headers "$headers" -quiet \
  >"$work/dumper.log" 2>&1 || fail "abi-dumper failed: $(cat "$work/dumper.log")"

if [ "$mode" = "--update" ]; then
  mkdir -p "$(dirname "$baseline")"
  gzip -9n <"$work/current.dump" >"$baseline"
  echo "abi_check: wrote the baseline $baseline from $lib"
  exit 0
fi
[ -f "$baseline" ] || fail "no baseline $baseline: record one with $0 $* --update"

gunzip <"$baseline" >"$work/baseline.dump"
status=0
abi-compliance-checker -l BoardSetupCtrls -old "$work/baseline.dump" -new "$work/current.dump" -binary \
  -report-path "$work/report.html" >"$work/checker.log" 2>&1 || status=$?
case $status in
  0) echo "abi_check: $(basename "$lib") keeps the binary interface of $(basename "$baseline")" ;;
  1)
    sed -n '/^Binary compatibility/,$p' "$work/checker.log" >&2
    fail "$(basename "$lib") breaks the binary interface of its baseline; the report is $work/report.html"
    ;;
  *) fail "abi-compliance-checker could not compare (exit $status): $(cat "$work/checker.log")" ;;
esac
