#!/usr/bin/env bash
# The Debian packages as `make package` builds them. The program's, unpacked into a scratch
# root, holds the application's files under /usr, its manual page, copyright and changelog,
# owned by root, and depends on the Qt 6 widgets and libjpeg runtimes. The runtime package
# holds the versioned library with its shlibs and ldconfig trigger; the development package
# holds the unversioned link, the headers and CMake package, and the designer plugin when the
# build has one, and depends on the runtime package of its very version.
# Arguments: BUILD_DIR SCRATCH_DIR SETTINGS_BINARY APP_ID ICON_SIZES PACKAGE VERSION DEV_PACKAGE
#            WITH_PLUGIN(0|1) MODULE (the print module's path under /usr)
set -euo pipefail
build=$1 scratch=$2 settings=$3 id=$4 sizes=$5 package=$6 version=$7 dev_package=$8 with_plugin=$9 module=${10}
source "$(dirname "$0")/common.sh"
require_built "$settings"

rm -rf "$scratch"
mkdir -p "$scratch"
# The very script `make package` runs, writing into the scratch folder.
"$(dirname "$0")/../build_debs.sh" "$build" "$scratch/out" "$version" >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log"
  fail "building the packages failed"
}

arch=$(dpkg --print-architecture)
deb="$scratch/out/${package}_${version}_${arch}.deb"
[ -f "$deb" ] || {
  ls "$scratch/out" >&2
  fail "no ${package}_${version}_${arch}.deb"
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Description)" ] || fail "no Description"

depends=$(field Depends)
echo "Depends: $depends"
# Package names alone: version constraints and arch qualifiers dropped.
bare() { sed 's/(.*)//; s/:.*//; s/[[:space:]]//g'; }
mapfile -t names < <(tr ',|' '\n' <<<"$depends" | bare | grep -v '^$' | sort -u)
# fonts-dejavu-extra carries the condensed face the page's texts are laid out for.
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libjpeg62-turbo fonts-dejavu-extra; do
  [[ " ${names[*]} " == *" $needed "* ]] || fail "Depends lacks $needed"
done
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
# Each dependency (one of its alternatives) is a runtime package this machine has, the one the
# program was built and tested against.
mapfile -t groups < <(tr ',' '\n' <<<"$depends")
for group in "${groups[@]}"; do
  found=
  mapfile -t alternatives < <(tr '|' '\n' <<<"$group" | bare | grep -v '^$')
  for name in "${alternatives[@]}"; do
    [[ $name == *-dev ]] && fail "Depends names a development package: $name"
    installed "$name" && found=1
  done
  [ -n "$found" ] || fail "no package of '$group' is installed here"
done

# Every entry in the archive belongs to root.
if dpkg-deb -c "$deb" | awk '{print $2}' | grep -vx 'root/root'; then
  fail "the archive has entries not owned by root/root"
fi

# Every package carries the machine-readable copyright and the changelog.
soversion=${version%%.*}
runtime_package=libboardsetupctrls$soversion
for p in "$package" "$runtime_package" "$dev_package"; do
  d="$scratch/out/${p}_${version}_${arch}.deb"
  [ -f "$d" ] || fail "no ${p}_${version}_${arch}.deb"
  copyright=$(dpkg-deb --fsys-tarfile "$d" | tar -xO "./usr/share/doc/$p/copyright")
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" ||
    fail "$p has no machine-readable copyright"
  listing=$(dpkg-deb -c "$d")
  grep -q "usr/share/doc/$p/changelog.gz" <<<"$listing" || fail "$p has no changelog"
  [ -n "$(dpkg-deb -f "$d" Description | sed -n 2p)" ] || fail "$p has no extended description"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
# The manual page lists the program's own options.
man=$(gzip -dc "$root/usr/share/man/man1/nb-quadport-setup.1.gz")
for section in OPTIONS FILES "EXIT STATUS"; do
  grep -q "^\.SH $section" <<<"$man" || fail "the manual page has no $section section"
done
for option in help version export-card channel; do
  # roff escapes every hyphen of an option's name.
  grep -qF -- "\\-\\-${option//-/\\-}" <<<"$man" || fail "the manual page does not list --$option"
done
rm -rf "$root/usr/share/doc" "$root/usr/share/man"
check_tree "$root" /usr "$id" "$sizes" "$module"
for f in bin/nb-quadport-setup "$module"; do
  [[ $(file -b "$root/usr/$f") == *", stripped"* ]] || fail "the packaged $f is not stripped"
done
echo "package $(basename "$deb"): ok"

# The development package.
dev="$scratch/out/${dev_package}_${version}_${arch}.deb"
[ -f "$dev" ] || fail "no ${dev_package}_${version}_${arch}.deb"
[ "$(dpkg-deb -f "$dev" Package)" = "$dev_package" ] || fail "the development package is misnamed"
dev_depends=$(dpkg-deb -f "$dev" Depends)
for needed in qt6-base-dev "$runtime_package (= $version)"; do
  [[ $dev_depends == *"$needed"* ]] || fail "the development package's Depends lacks $needed: $dev_depends"
done
runtime_deb="$scratch/out/${runtime_package}_${version}_${arch}.deb"
runtime_root="$scratch/runtime-root"
dpkg-deb -x "$runtime_deb" "$runtime_root"
control=$(mktemp -d)
dpkg-deb -e "$runtime_deb" "$control"
grep -qx "libBoardSetupCtrls $soversion $runtime_package (>= $version)" "$control/shlibs" ||
  fail "the runtime package's shlibs do not name it"
grep -qx "activate-noawait ldconfig" "$control/triggers" || fail "the runtime package has no ldconfig trigger"
grep -q "^libBoardSetupCtrls.so.$soversion $runtime_package #MINVER#" "$control/symbols" ||
  fail "the runtime package has no symbols file"
rm -rf "$control"
for f in "libBoardSetupCtrls.so.$version" "libBoardSetupCtrls.so.$soversion"; do
  [ -n "$(find "$runtime_root/usr/lib" -path "*/$f" -print -quit)" ] || fail "the runtime package lacks $f"
done
[ -z "$(find "$runtime_root" -name libBoardSetupCtrls.so)" ] || fail "the unversioned link is in the runtime package"
dev_root="$scratch/dev-root"
dpkg-deb -x "$dev" "$dev_root"
[ -z "$(find "$dev_root" -name 'libBoardSetupCtrls.so.*')" ] || fail "the versioned library is in the development package"
for f in libBoardSetupCtrls.so \
  cmake/BoardSetup/BoardSetupConfig.cmake cmake/BoardSetup/BoardSetupConfigVersion.cmake \
  cmake/BoardSetup/BoardSetupSetupCtrlsTargets.cmake; do
  [ -n "$(find "$dev_root/usr/lib" -path "*/$f" -print -quit)" ] || fail "the development package lacks $f"
done
for h in BoardSetup/setupctrls/board/board_image.h BoardSetup/setupctrls/board/board_highlight.h BoardSetup/setupctrls/common/setup_types.h BoardSetup/platform/application.h; do
  [ -f "$dev_root/usr/include/$h" ] || fail "the development package lacks the header $h"
done
[ -z "$(find "$dev_root" -name 'kordrv.h')" ] || fail "the card driver binding's header is not public"
plugin=$(find "$dev_root/usr/lib" -path '*/qt6/plugins/designer/*.so' -print -quit)
if [ "$with_plugin" = 1 ]; then
  [ -n "$plugin" ] || fail "the development package lacks the designer plugin"
fi
if dpkg-deb -c "$dev" | awk '{print $2}' | grep -vx 'root/root'; then
  fail "the development archive has entries not owned by root/root"
fi
echo "package $(basename "$dev"): ok"
