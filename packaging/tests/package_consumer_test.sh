#!/usr/bin/env bash
# The three packages as a user installs them: built by build_debs.sh, installed with dpkg into
# a scratch root, and an outside project (tests/consumer, a page drawn as a .ui file) built
# against that root alone. Its page runs offscreen with its checks, then on a virtual X server
# where a screenshot must show the board's photograph.
# Arguments: BUILD_DIR SCRATCH_DIR VERSION SOURCE_DIR PYTHON
set -euo pipefail
build=$1 scratch=$2 version=$3 source=$4 python=$5
source "$(dirname "$0")/common.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
"$source/packaging/build_debs.sh" "$build" "$scratch/debs" "$version" >"$scratch/debs.log" 2>&1 || {
  cat "$scratch/debs.log"
  fail "building the packages failed"
}

# An empty dpkg database in the scratch root. The root holds only these packages: their
# dependencies (Qt, the C library) are the machine's, so dpkg is told not to ask for them.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless \
  -i "$scratch"/debs/*_"$version"_*.deb >"$scratch/dpkg.log" 2>&1 || {
  cat "$scratch/dpkg.log"
  fail "dpkg could not install the packages into the scratch root"
}
for p in nb-quadport-setup "libboardsetupctrls${version%%.*}" libboardsetupctrls-dev; do
  [ "$(dpkg --root="$root" -s "$p" 2>/dev/null | sed -n 's/^Status: //p')" = "install ok installed" ] ||
    fail "$p is not installed in the scratch root"
done
[ -n "$(find "$root/usr/lib" -path '*/qt6/plugins/designer/libboardsetupctrls_designer.so' -print -quit)" ] ||
  fail "the designer plugin is not installed"

cmake -S "$source/tests/consumer" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$root/usr" \
  -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON >"$scratch/configure.log" 2>&1 || {
  cat "$scratch/configure.log"
  fail "configuring the consumer against the scratch root failed"
}
grep -q "BoardSetup_DIR:PATH=$root/" "$scratch/build/CMakeCache.txt" || fail "BoardSetup was not found in the scratch root"
cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log"
  fail "building the consumer against the scratch root failed"
}
program="$scratch/build/consumer_page"
lib=$(ldd "$program" | awk '/libBoardSetupCtrls/ {print $3}')
[[ $lib == "$root"/* ]] || fail "the consumer runs on '$lib', not on the installed library"

# The page reads its picture from the working folder.
run="$scratch/run"
mkdir -p "$run"
cp "$source/examples/minimal_page/board.jpg" "$run/board.jpg"
(cd "$run" && QT_QPA_PLATFORM=offscreen "$program") || fail "the consumer's page checks failed"
(cd "$run" && "$python" "$(dirname "$0")/package_consumer_window.py" "$program") ||
  fail "the consumer's page did not show its board on the screen"
