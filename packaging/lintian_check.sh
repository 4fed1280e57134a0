#!/usr/bin/env bash
# Debian's own checker on the packages of one version in a folder: any error or warning fails.
# An override lives in packaging/debian/<package>.lintian-overrides with a one-line reason
# above it, and ships in the package.
# Arguments: DEB_DIR VERSION
set -euo pipefail
dir=$1 version=$2
command -v lintian >/dev/null || {
  echo "lintian_check: lintian is not installed (tools/install_deps.sh package)" >&2
  exit 1
}
mapfile -t debs < <(find "$dir" -maxdepth 1 -name "*_${version}_*.deb" | sort)
[ ${#debs[@]} -eq 3 ] || {
  echo "lintian_check: expected three packages of version $version in $dir, found ${#debs[@]}" >&2
  exit 1
}
# Its notes (info) are shown too; of them, a binary built without one of Debian's hardening flags
# (dpkg-buildflags) fails as well.
status=0
report=$(lintian --fail-on error,warning --display-level ">=info" --tag-display-limit 0 "${debs[@]}" 2>&1) ||
  status=$?
[ -z "$report" ] || echo "$report"
if grep -q ' hardening-' <<<"$report"; then
  echo "lintian_check: built without some of Debian's hardening flags (see the hardening- notes above)" >&2
  [ $status -ne 0 ] || status=1
fi
[ $status -eq 0 ] && echo "lintian: no errors, no warnings and no missing hardening in ${#debs[@]} packages"
exit $status
