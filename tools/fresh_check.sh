#!/usr/bin/env bash
# Proves that the two README commands work on a machine that has nothing: makes a minimal
# Debian 12 root, adds only git, make and ca-certificates, clones this repository's committed
# HEAD into it and runs `make run` and then `make test` there, as root in a chroot.
#
# One line per step with its time; the first red step ends the check with its last lines.
#
# FRESH_CACHE (default /var/cache/setup-fresh-check) keeps what may survive between runs, outside
# any clone: the bare root (made once per machine), the working root of the last failed run and a
# folder of downloaded packages. The host's downloaded packages are linked into that folder so
# they are not fetched again; the packages are still installed inside the root by the project's
# own commands. The host's compiler cache is shared into the root when there is one.
# FRESH_LOGS (default build/fresh-check) receives the logs and the screenshot of `make run`.
# FRESH_REF (default HEAD) names the commit to check.
# FRESH_RUN_LIMIT and FRESH_TEST_LIMIT bound the two commands (seconds).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${FRESH_CACHE:-/var/cache/setup-fresh-check}
logs=${FRESH_LOGS:-$here/build/fresh-check}
run_limit=${FRESH_RUN_LIMIT:-1800}
test_limit=${FRESH_TEST_LIMIT:-5400}
ref=${FRESH_REF:-HEAD}
suite=bookworm
base=$cache/base
root=$cache/root
archives=$cache/archives
checkout=/work/setup # below the compiler cache's base folder, so cached objects are found

say() { printf '%s\n' "$*"; }
die() {
  say "fresh check: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || die "needs root for debootstrap, mounts and chroot (run it with sudo)"
command -v debootstrap >/dev/null || die "debootstrap is missing (tools/install_deps.sh fresh installs it)"
mkdir -p "$cache" "$archives" "$logs"
logs=$(cd "$logs" && pwd)
# Two checks on one machine would share the working root; the second waits for the first.
exec 9>"$cache/lock"
if ! flock -n 9; then
  say "fresh check: another check is using $cache; waiting for it (at most two hours)"
  flock -w 7200 9 || die "the other check did not end within two hours"
fi

# --- clean-up on every way out --------------------------------------------------------------
mounted=()
unmount_all() {
  local p i
  # Processes still running inside the root (a step cut off by its time limit) are ours: the
  # root exists only for this check. They must end before their file systems can go.
  for i in 1 2; do
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] || continue
      kill -"$([ $i -eq 1 ] && echo TERM || echo KILL)" "${p#/proc/}" 2>/dev/null || true
    done
    [ $i -eq 1 ] && sleep 1
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null ||
      say "fresh check: could not unmount ${mounted[i]}"
  done
  mounted=()
}
trap unmount_all EXIT
trap 'say "fresh check: interrupted"; exit 130' INT TERM HUP

# Refuses to delete a root that still has anything mounted inside it: a bound folder of the
# host would be emptied with it.
remove_root() {
  local dir=$1
  [ -e "$dir" ] || return 0
  if awk -v d="$dir/" 'index($2 "/", d) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    die "$dir still has mounts inside; unmount them before running again"
  fi
  rm -rf --one-file-system "$dir"
}

# --- steps -----------------------------------------------------------------------------------
# step NAME COMMAND...: runs the command with its output in the log, prints the time, and on
# failure the log's last lines, then ends the check. The command runs in the background so that
# an interrupt is handled at once rather than when the command ends.
step() {
  local name=$1
  shift
  local log="$logs/${name// /-}.log" start status=0
  log=${log//[()]/}
  start=$(date +%s)
  ("$@") >"$log" 2>&1 &
  wait $! || status=$?
  local took=$(($(date +%s) - start))
  if [ "$status" -eq 0 ]; then
    printf '%-28s ok      %5s s\n' "$name" "$took"
    return 0
  fi
  local why="exit status $status"
  [ "$status" -eq 124 ] && why="no result within its time limit"
  printf '%-28s FAILED  %5s s (%s; log %s)\n' "$name" "$took" "$why" "$log"
  # A parallel build reports its error well before its last lines, so those come first.
  if grep -q -E '(error|Error|FAILED|\*\*\*)' "$log"; then
    echo "  first error lines:"
    grep -m 8 -E '(error|Error|FAILED|\*\*\*)' "$log" | sed 's/^/    /'
    echo "  last lines:"
  fi
  tail -n 30 "$log" | sed 's/^/    /'
  exit 1
}

# The Debian mirror comes from the machine's own apt configuration, whichever file format it uses.
mirror_lines() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' 2>/dev/null |
    awk -v s="$suite" '$2 == s || index($2, s "-") == 1' | sort -u
}

make_base() {
  local mirror
  mirror=$(mirror_lines | awk -v s="$suite" '$2 == s { print $1; exit }')
  [ -n "$mirror" ] || {
    echo "no apt source for Debian $suite in this machine's apt configuration"
    return 1
  }
  remove_root "$base.new"
  timeout -k 20 3600 debootstrap --variant=minbase --include=git,make,ca-certificates "$suite" "$base.new" "$mirror"
  # The same suites as the host (updates and security too), one line each.
  mirror_lines | awk '{ c = $3; sub(/\/.*/, "", c); print "deb " $1 " " $2 " " c }' |
    sort -u >"$base.new/etc/apt/sources.list"
  cat "$base.new/etc/apt/sources.list"
  rm -rf "$base.new/var/cache/apt/archives/"*.deb
  mv "$base.new" "$base"
}

bind() {
  local from=$1 to=$2
  shift 2
  mkdir -p "$to"
  mount "$@" "$from" "$to" || return 1
  mounted+=("$to")
}

prepare_root() {
  remove_root "$root"
  cp -a "$base" "$root"
  # The root is thrown away after the check: dpkg need not wait for every unpacked file to reach
  # the disk, and no one reads the index of manual pages that man-db would rebuild after the
  # installs. Neither changes which packages are installed or what they hold; together they
  # took the test packages' install from 294 to 183 s.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/fresh-check-unsafe-io"
  echo "man-db man-db/auto-update boolean false" | chroot "$root" debconf-set-selections
  # Packages the host has downloaded already, linked in so that apt does not fetch them again.
  find /var/cache/apt/archives -maxdepth 1 -name '*.deb' -exec ln -f -t "$archives" {} + 2>/dev/null || true
  timeout 600 git clone --quiet --no-hardlinks "$here" "$root$checkout"
  git -C "$root$checkout" checkout --quiet --detach "$(git -C "$here" rev-parse --verify "$ref^{commit}")"
  git -C "$root$checkout" log --oneline -1
}

mount_all() {
  bind proc "$root/proc" -t proc || return 1
  bind sysfs "$root/sys" -t sysfs || return 1
  bind /dev "$root/dev" --rbind || return 1
  mount --make-rslave "$root/dev"
  # X servers choose their display number by the lock files in /tmp and listen on sockets that
  # every root on this machine shares, so the root sees the host's /tmp to choose a free one.
  bind /tmp "$root/tmp" --bind || return 1
  bind "$archives" "$root/var/cache/apt/archives" --bind || return 1
  local ccache_dir
  ccache_dir=$(command -v ccache >/dev/null && ccache -k cache_dir 2>/dev/null || true)
  if [ -n "$ccache_dir" ] && [ -d "$ccache_dir" ]; then
    bind "$ccache_dir" "$root/var/cache/ccache" --bind || return 1
  fi
  echo "mounted: ${mounted[*]}"
}

# inside LIMIT COMMAND: runs the command in the clone inside the root, as root, with a clean
# environment and no display.
inside() {
  local limit=$1
  shift
  timeout -k 20 "$limit" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CCACHE_DIR=/var/cache/ccache \
    /bin/bash -c "cd $checkout && $*"
}

# The screenshot `make run` printed must exist and show a picture, not a blank screen.
check_screenshot() {
  local shot
  shot=$(sed -n 's/^Screenshot of the program: //p' "$logs/make-run.log" | tail -n 1)
  [ -n "$shot" ] || {
    echo "make run printed no screenshot"
    return 1
  }
  cp "$root$shot" "$logs/make-run.png"
  local colours
  colours=$(identify -format '%k' "$logs/make-run.png")
  echo "screenshot $logs/make-run.png with $colours colours"
  [ "$colours" -ge 1000 ] || {
    echo "the screenshot has only $colours colours: the board photograph is not on it"
    return 1
  }
}

# The whole run is one function, read before it starts, so that editing this file while a check
# runs cannot change what the running check does next.
main() {
  total_start=$(date +%s)
  if [ ! -d "$base" ]; then
    step "bare root (debootstrap)" make_base
  else
    printf '%-28s cached  (%s)\n' "bare root (debootstrap)" "$base"
  fi
  step "copy root and clone" prepare_root
  mount_all >"$logs/mounts.log" 2>&1 || die "the machine refuses the mounts the chroot needs ($(tail -n 1 "$logs/mounts.log"))"
  inside 60 true >"$logs/chroot.log" 2>&1 || die "the machine refuses to chroot into $root ($(tail -n 1 "$logs/chroot.log"))"
  step "make run" inside "$run_limit" make run
  step "screenshot shows the board" check_screenshot
  step "make test" inside "$test_limit" make test
  unmount_all
  # A root that passed has nothing left to look at; one that failed stays for a look inside.
  remove_root "$root"
  say "fresh check passed in $(($(date +%s) - total_start)) s; logs in $logs"
}

main "$@"; exit $?
