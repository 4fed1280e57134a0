# shellcheck shell=bash
# Checks shared by the install and package tests; sourced, not run.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The program must be built before it can be installed or packaged.
require_built() {
  [ -x "$1" ] || fail "$1 is not built; build the Settings target first"
}

# check_tree ROOT PREFIX APP_ID SIZES MODULE
# ROOT holds exactly the application's files under PREFIX: the program, its print module (MODULE,
# relative to PREFIX), the desktop entry, the metainfo, the scalable icon and one PNG per size
# (SIZES comma separated, may be empty), and the files agree with each other.
check_tree() {
  local root=$1 prefix=$2 id=$3 sizes=$4 module=$5
  local p=${prefix#/}
  local expected=(
    "$p/bin/nb-quadport-setup"
    "$p/$module"
    "$p/share/applications/$id.desktop"
    "$p/share/metainfo/$id.metainfo.xml"
    "$p/share/icons/hicolor/scalable/apps/$id.svg"
    "$p/lib/udev/rules.d/60-nb-quadport-setup.rules"
    "$p/share/polkit-1/actions/$id.policy"
  )
  local size
  for size in ${sizes//,/ }; do
    expected+=("$p/share/icons/hicolor/${size}x${size}/apps/$id.png")
  done

  local want have
  want=$(printf '%s\n' "${expected[@]}" | sort)
  have=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
  if [ "$want" != "$have" ]; then
    echo "expected files:" >&2
    echo "$want" >&2
    echo "found files:" >&2
    echo "$have" >&2
    fail "the installed files are not the expected set"
  fi

  local bin="$root/$p/bin/nb-quadport-setup"
  [ -x "$bin" ] || fail "$bin is not executable"
  local kind
  kind=$(file -b "$bin")
  [[ $kind == "ELF "*" executable"* ]] || fail "$bin is not an ELF program: $kind"

  # Qt Print Support is the module's, loaded when the card is first printed; the program itself
  # does not link it, so it is not loaded at every start.
  local needed
  needed=$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [[ $needed != *libQt6PrintSupport* ]] || fail "$bin links Qt Print Support, which only its print module should"
  kind=$(file -b "$root/$p/$module")
  [[ $kind == "ELF "*" shared object"* ]] || fail "$module is not a shared object: $kind"
  readelf -d "$root/$p/$module" | grep -q 'NEEDED.*libQt6PrintSupport' || fail "$module does not link Qt Print Support"
  nm -D --defined-only "$root/$p/$module" | grep -qw SetupPrintCard || fail "$module does not offer SetupPrintCard"

  for size in ${sizes//,/ }; do
    local png="$root/$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
    kind=$(file -b "$png")
    [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
      fail "$png should be a ${size}x${size} PNG with alpha, is: $kind"
  done

  # The launcher must name the installed program and icon, and the metainfo the launcher.
  local desktop="$root/$p/share/applications/$id.desktop"
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$root/$p/bin/$exec" ] || fail "Exec=$exec in the desktop entry is not an installed program"
  [ "$icon" = "$id" ] || fail "Icon=$icon in the desktop entry is not the installed icon $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/$p/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not launch $id.desktop"

  # The udev rule and the polkit action name the command under the prefix it was installed to,
  # both the same one.
  local rule="$root/$p/lib/udev/rules.d/60-nb-quadport-setup.rules" command policy_command
  command=$(sed -n 's/.*RUN+="\([^ ]*\) .*/\1/p' "$rule")
  [ "$(dirname "$command")" = "$prefix/bin" ] || fail "the udev rule runs $command, not a program in $prefix/bin"
  grep -q -- "--apply-ports --plan /etc/nb-quadport-setup/plan.ini --appeared" "$rule" ||
    fail "the udev rule does not apply the system plan"
  policy_command=$(sed -n 's|.*"org.freedesktop.policykit.exec.path">\([^<]*\)<.*|\1|p' "$root/$p/share/polkit-1/actions/$id.policy")
  [ "$policy_command" = "$command" ] || fail "the polkit action names $policy_command, the udev rule $command"

  if [ "$prefix" = /usr ]; then
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree failed on $root"
  fi
}
