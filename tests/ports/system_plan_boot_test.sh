#!/usr/bin/env bash
# The udev rule's command as it runs at boot and at hot-plug: installed with the program, run
# with the environment udev and systemd give it (env -i: no HOME, no settings folder) against a
# system plan in a scratch root, for a port (a pseudo-terminal made by socat) that appears.
# Arguments: BUILD_DIR PROGRAM SCRATCH
set -euo pipefail
build=$1 program=$2 scratch=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch/root" cmake --install "$build" --component Program --prefix /usr >"$scratch/install.log" 2>&1 ||
  fail "install failed: $(cat "$scratch/install.log")"
rule="$scratch/root/usr/lib/udev/rules.d/60-nb-quadport-setup.rules"
[ -f "$rule" ] || fail "no udev rule installed"
grep -q '^ACTION=="add", SUBSYSTEM=="tty", DRIVERS=="?\*", TEST=="/etc/nb-quadport-setup/plan.ini", RUN+="' "$rule" ||
  fail "the rule does not match added serial ports while there is a system plan: $(cat "$rule")"
run=$(sed -n 's/.*RUN+="\([^"]*\)".*/\1/p' "$rule")
command=${run%% *}
[[ $command == /usr/bin/* ]] || fail "the rule runs $command, not the installed command"

# The port, and the system plan under the scratch root.
socat pty,raw,echo=0,link="$scratch/ttyA" pty,raw,echo=0,link="$scratch/ttyB" &
socat_pid=$!
trap 'kill $socat_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "$scratch/ttyA" ] && [ -e "$scratch/ttyB" ] && break
  kill -0 $socat_pid 2>/dev/null || fail "socat ended"
  timeout 0.1 tail -f /dev/null || true
done
port=$(readlink "$scratch/ttyA") other=$(readlink "$scratch/ttyB")
[ -c "$port" ] || fail "socat made no pseudo-terminal"
plan="$scratch/etc/nb-quadport-setup/plan.ini"
mkdir -p "$(dirname "$plan")"
write_plan() { # MODE_OF_A
  printf '[Plan]\nVersion=1\n\n[ChannelPlan]\nA=%s\nB=rs232\nC=rs232\nD=rs232\n\n[ChannelPorts]\nA=%s\nB=\nC=\nD=\n' "$1" "$port" >"$plan"
}

# The rule's command line, with the built program for the installed one and the scratch root's
# plan for the system's, run as udev runs it.
rule_command() { # DEVNAME
  local line=${run#"$command"}
  line=${line//\/etc\/nb-quadport-setup\/plan.ini/$plan}
  line=${line//\$env\{DEVNAME\}/$1}
  # shellcheck disable=SC2086
  env -i "$program" $line
}
expect() { # CODE TEXT -- COMMAND...: runs it, checks the exit code and that its output holds TEXT
  local code=$1 text=$2 got out
  shift 3
  set +e
  out=$("$@" 2>&1)
  got=$?
  set -e
  [ "$got" = "$code" ] || fail "$* exited $got, not $code: $out"
  [[ $out == *"$text"* ]] || fail "$* said: $out (expected: $text)"
  echo "ok: exit $code: $text"
}

write_plan rs232
expect 0 "A  $port  RS 232 Mode: RS-485 off (the driver has no RS-485 control)
Set 1 of 1 ports." -- rule_command "$port"
# Set by the system plan, so the advice to make it one is not given.
out=$(rule_command "$port" 2>&1) || true
[[ $out != *"Apply at Every Start"* ]] || fail "the system plan's apply gives the advice: $out"
expect 0 "$other is no port of the plan; nothing to set." -- rule_command "$other"
write_plan rs485-2w
expect 1 "A  NOT SET $port: the driver has no RS-485 control" -- rule_command "$port"
write_plan rs485-9w
expect 1 'Channel A is not set (saved value "rs485-9w")' -- rule_command "$port"
printf 'A=/dev/ttyS4\n' >"$plan"
expect 1 "it is no plan file" -- rule_command "$port"
rm "$plan"
expect 1 "plan.ini: no such file" -- rule_command "$port"
mkdir "$plan"
expect 1 "it is a folder" -- rule_command "$port"
# Without a plan file there is nothing to go by where there is no HOME.
expect 1 "HOME is not set" -- env -i "$program" --apply-ports
echo "the udev rule's command applies the system plan without HOME"
