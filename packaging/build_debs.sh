#!/usr/bin/env bash
# Builds the three Debian packages from the build folder's install components:
#   nb-quadport-setup        the program (component Program), its manual page
#   libboardsetupctrls1      the component set's shared library (component Runtime)
#   libboardsetupctrls-dev   headers, CMake package, unversioned link, designer plugin
#                            (component Development), depending on the runtime of its version
# Each carries the machine-readable copyright and the changelog. Depends come from the
# libraries each package's binaries link (dpkg-shlibdeps), so they follow the build.
# Arguments: BUILD_DIR OUT_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd) out=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
debian=$here/debian

fail() {
  echo "build_debs: $*" >&2
  exit 1
}

changelog_version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "packaging/debian/changelog's newest entry is $changelog_version, the build is $version"

arch=$(dpkg --print-architecture)
maintainer="NB-QUADPORT Setup maintainers <setup@example.org>"
soversion=${version%%.*}
program=nb-quadport-setup runtime=libboardsetupctrls$soversion dev=libboardsetupctrls-dev

mkdir -p "$out"
out=$(cd "$out" && pwd)
# dpkg-shlibdeps reads the runtime package's shlibs from debian/<package>/DEBIAN, so the
# staging roots live under a debian/ folder of a work folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$program" "$program" >"$work/debian/control"

stage() { # COMPONENT PACKAGE
  local root="$work/debian/$2"
  DESTDIR="$root" cmake --install "$build" --component "$1" --prefix /usr --strip >"$work/install-$2.log" ||
    fail "installing component $1 failed: $(cat "$work/install-$2.log")"
  local doc="$root/usr/share/doc/$2"
  install -d "$doc"
  install -m 644 "$debian/copyright" "$doc/copyright"
  gzip -9n <"$debian/changelog" >"$doc/changelog.gz"
  chmod 644 "$doc/changelog.gz"
  local overrides="$debian/$2.lintian-overrides"
  if [ -f "$overrides" ]; then
    install -d "$root/usr/share/lintian/overrides"
    install -m 644 "$overrides" "$root/usr/share/lintian/overrides/$2"
  fi
}

stage Program "$program"
stage Runtime "$runtime"
stage Development "$dev"

# The command's manual page, from the program's own --help.
man="$work/debian/$program/usr/share/man/man1"
install -d "$man"
# Named after the command the install made of the program.
mapfile -t commands < <(find "$work/debian/$program/usr/bin" -mindepth 1 -maxdepth 1 -printf '%f\n')
[ ${#commands[@]} -eq 1 ] || fail "the program's package should install one command, has: ${commands[*]}"
command=${commands[0]}
python3 "$here/make_man_page.py" "$build/Settings" "$version" "$work/$command.1"
gzip -9n <"$work/$command.1" >"$man/$command.1.gz"
chmod 644 "$man/$command.1.gz"

# The runtime's shlibs (a program built against this version needs at least this version) and
# symbols (the version that brought each exported symbol; packaging_library_symbols keeps it
# equal to the library's exports).
runtime_root="$work/debian/$runtime"
install -d -m 755 "$runtime_root/DEBIAN"
echo "libBoardSetupCtrls $soversion $runtime (>= $version)" >"$runtime_root/DEBIAN/shlibs"
install -m 644 "$debian/$runtime.triggers" "$runtime_root/DEBIAN/triggers"
install -m 644 "$debian/$runtime.symbols" "$runtime_root/DEBIAN/symbols"

# depends PACKAGE: the Depends that the package's ELF files need, the runtime of this very
# version left out (the development package names it exactly).
depends() {
  local root="$work/debian/$1"
  local -a elves=()
  while IFS= read -r -d '' f; do
    if file -b "$f" | grep -q '^ELF'; then elves+=("$f"); fi
  done < <(find "$root" -type f -print0)
  [ ${#elves[@]} -gt 0 ] || return 0
  (cd "$work" && dpkg-shlibdeps -O -x"$1" -x"$runtime" -l"$runtime_root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
    "${elves[@]}" 2>"$work/shlibdeps-$1.log") | sed -n 's/^shlibs:Depends=//p'
}

# join A B ...: the non-empty relations, comma separated.
join() {
  local result= r
  for r in "$@"; do
    [ -n "$r" ] && result+=${result:+, }$r
  done
  echo "$result"
}

# control PACKAGE SECTION DEPENDS SYNOPSIS DESCRIPTION_FILE [EXTRA_FIELDS]
control() {
  local root="$work/debian/$1"
  install -d -m 755 "$root/DEBIAN"
  local size
  size=$(du -k -s --apparent-size "$root" --exclude=DEBIAN | cut -f1)
  {
    echo "Package: $1"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $size"
    [ -n "$3" ] && echo "Depends: $3"
    [ -n "${6:-}" ] && printf '%s\n' "$6"
    echo "Section: $2"
    echo "Priority: optional"
    echo "Description: $4"
    sed 's/^$/./; s/^/ /' "$5"
  } >"$root/DEBIAN/control"
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 -r md5sum) \
    >"$root/DEBIAN/md5sums"
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  find "$root" -type d -exec chmod 755 {} +
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${1}_${version}_${arch}.deb" >/dev/null
}

# No maintainer scripts: the ports are set by a udev rule, which udev's own package trigger reads
# again when a package adds or removes one, and polkit reads its action files when asked.

# The page's texts are laid out for a condensed sans face; this package brings it.
control "$program" utils "$(join "$(depends "$program")" fonts-dejavu-extra)" \
  "set up the jumpers of the NB-QUADPORT serial card" "$debian/$program.description"
# The library lies in the architecture's own folder, so the runtimes of several architectures
# install side by side.
control "$runtime" libs "$(join "$(depends "$runtime")")" \
  "board setup components for card setup utilities (runtime)" "$debian/$runtime.description" \
  "Multi-Arch: same"
# The headers include Qt's: a page that builds against them needs Qt's development files.
control "$dev" libdevel "$(join "$runtime (= $version)" "$(depends "$dev")" qt6-base-dev)" \
  "board setup components for card setup utilities (development)" "$debian/$dev.description"

ls "$out"/*_"${version}"_"$arch".deb
