#!/usr/bin/env bash
# Installs the component set's runtime and development files from the build tree into a staging prefix,
# then configures, builds and runs the outside project against that prefix alone.
# Arguments: BUILD_DIR SCRATCH_DIR CXX_COMPILER [CXX_FLAGS [LINKER_FLAGS]]
set -euo pipefail
build=$1 scratch=$2 cxx=$3 cxxflags=${4:-} ldflags=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
stage="$scratch/stage"
for component in Runtime Development; do
  cmake --install "$build" --component $component --prefix "$stage" >>"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log"
    fail "installing the $component files failed"
  }
done
config=$(find "$stage" -name BoardSetupConfig.cmake | head -n 1)
[ -n "$config" ] || fail "the staging tree has no BoardSetupConfig.cmake"

# Only the staging tree may provide the package: the build tree's own files must not be found.
cmake -S "$here" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  >"$scratch/configure.log" 2>&1 || {
  cat "$scratch/configure.log"
  fail "configuring the consumer failed"
}
grep -q "BoardSetup_DIR:PATH=$stage/" "$scratch/build/CMakeCache.txt" || fail "BoardSetup was not found in the staging tree"
cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log"
  fail "building the consumer failed"
}

# The program must run on the staged library, not on one from the build tree.
lib=$(ldd "$scratch/build/consumer_page" | awk '/libBoardSetupCtrls/ {print $3}')
[[ $lib == "$stage"/* ]] || fail "the consumer runs on '$lib', not on the staged library"

QT_QPA_PLATFORM=offscreen "$scratch/build/consumer_page"
