#!/usr/bin/python3
"""--apply-ports and --list-ports against the four-port card emulated by umockdev, whose ports
answer the RS-485 ioctls from this script as drivers do: one that takes the flags, one that
refuses them (EINVAL), one that keeps another state and then fails to be set back, and one
without RS-485 control (ENOTTY). Checks the flags that reach each port per mode, the lines the
program prints and its exit codes, and that the console port is written only with --force.

Arguments: PROGRAM CARD.umockdev SCRATCH_FOLDER
"""
import errno
import os
import re
import struct
import subprocess
import sys
import threading

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import GLib, UMockdev  # noqa: E402

TIOCEXCL, TIOCNXCL, TIOCGRS485, TIOCSRS485 = 0x540C, 0x540D, 0x542E, 0x542F
ENABLED, RTS_ON_SEND, RTS_AFTER_SEND, RX_DURING_TX = 1, 2, 4, 16
OURS = ENABLED | RTS_ON_SEND | RTS_AFTER_SEND | RX_DURING_TX
RS485_SIZE = 32  # struct serial_rs485

program, card_file, scratch = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


class Port:
    """One port's driver: its kind and its RS-485 state."""

    def __init__(self):
        self.kind = "accept"
        self.flags = 0
        self.sets = 0  # TIOCSRS485 calls that reached the driver

    def reset(self, kind, flags=0):
        self.kind, self.flags, self.sets = kind, flags, 0


ports = {f"/dev/ttyS{n}": Port() for n in range(4, 8)}


class Driver(UMockdev.IoctlBase):
    def do_handle_ioctl(self, client):
        port = ports[client.get_devnode()]
        request = client.get_request()
        if request in (TIOCEXCL, TIOCNXCL):
            client.complete(0, 0)
            return True
        if request not in (TIOCGRS485, TIOCSRS485) or port.kind == "enotty":
            client.complete(-1, errno.ENOTTY)
            return True
        data = client.get_arg().resolve(0, RS485_SIZE)
        if request == TIOCGRS485:
            data.update(0, struct.pack("<I", port.flags) + bytes(RS485_SIZE - 4))
            client.complete(0, 0)
            return True
        asked = struct.unpack("<I", bytes(data.retrieve())[:4])[0]
        port.sets += 1
        if port.kind == "einval":
            client.complete(-1, errno.EINVAL)
        elif port.kind == "setback-fails" and port.sets > 1:
            client.complete(-1, errno.EIO)
        else:
            # This driver cannot listen while it sends: it drops that flag.
            port.flags = asked & ~RX_DURING_TX if port.kind == "setback-fails" else asked
            client.complete(0, 0)
        return True


testbed = UMockdev.Testbed.new()
testbed.add_from_file(card_file)
root = testbed.get_root_dir()
driver = Driver()
# The device numbers and the sysfs folders the program checks before it opens a port.
text = open(card_file).read()
for block in text.split("\n\n"):
    name = re.search(r"^N: (ttyS\d+)$", block, re.M)
    if not name or f"/dev/{name.group(1)}" not in ports:
        continue
    folder = re.search(r"^P: (\S+)$", block, re.M).group(1)
    number = re.search(r"^E: MAJOR=(\d+)$", block, re.M).group(1) + ":" + re.search(r"^E: MINOR=(\d+)$", block, re.M).group(1)
    os.makedirs(f"{root}/dev/.node", exist_ok=True)
    os.symlink(number, f"{root}/dev/.node/{name.group(1)}")
    os.makedirs(f"{root}/sys/dev/char", exist_ok=True)
    os.symlink(f"../..{folder}", f"{root}/sys/dev/char/{number}")
    testbed.attach_ioctl(f"/dev/{name.group(1)}", driver)
os.makedirs(f"{root}/proc", exist_ok=True)
environment = dict(os.environ, LD_PRELOAD="libumockdev-preload.so.0", UMOCKDEV_DIR=root, HOME=scratch)
environment.pop("XDG_CONFIG_HOME", None)


def consoles(line):
    with open(f"{root}/proc/consoles", "w") as f:
        f.write(line)


def run(*arguments):
    """Runs the program while this thread answers the ports' ioctls."""
    loop = GLib.MainLoop()
    result = {}

    def start():
        try:
            result["done"] = subprocess.run([program, *arguments], env=environment, capture_output=True, text=True, timeout=120)
        finally:
            GLib.idle_add(loop.quit)

    threading.Thread(target=start).start()
    loop.run()
    return result["done"]


def plan(modes):
    """A plan file giving channel A..D the ports ttyS4..7 and `modes` (None: no port)."""
    lines = ["[Plan]", "Version=1", "", "[ChannelPlan]"]
    lines += [f"{letter}={mode or 'rs232'}" for letter, mode in zip("ABCD", modes)]
    lines += ["", "[ChannelPorts]"]
    lines += [f"{letter}={'/dev/ttyS%d' % (4 + i) if mode else ''}" for i, (letter, mode) in enumerate(zip("ABCD", modes))]
    path = os.path.join(scratch, "plan.ini")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


consoles("ttyS0                -W- (EC  p a)    4:64\n")

# Every mode's flags reach the port that takes them, and are read back.
WANTED = {
    "rs232": 0, "rs422": 0, "off": 0,
    "rs485-4w": ENABLED | RX_DURING_TX, "rs485-4w-term": ENABLED | RX_DURING_TX,
    "rs485-2w": ENABLED | RTS_ON_SEND, "rs485-2w-term": ENABLED | RTS_ON_SEND,
}
DESCRIBED = {0: "RS-485 off", ENABLED | RX_DURING_TX: "RS-485 on, receive during send",
             ENABLED | RTS_ON_SEND: "RS-485 on, RTS on send, no receive during send"}
for modes in (["rs485-2w", "rs485-4w", "rs422", "rs485-4w-term"], ["rs485-2w-term", "rs232", "off", "rs485-4w"]):
    for port in ports.values():
        port.reset("accept", RTS_AFTER_SEND | ENABLED)
    done = run("--apply-ports", "--plan", plan(modes))
    check(done.returncode == 0, f"{modes}: exit {done.returncode}, {done.stderr}")
    for i, mode in enumerate(modes):
        device = f"/dev/ttyS{4 + i}"
        check(ports[device].flags & OURS == WANTED[mode], f"{mode} on {device}: flags {ports[device].flags:#x}")
        check(re.search(rf"^{'ABCD'[i]}  {device}  .*: {DESCRIBED[WANTED[mode]]}$", done.stdout, re.M),
              f"{mode} on {device}: {done.stdout}")
    check(done.stdout.endswith("Set 4 of 4 ports. The ports keep this setting until the computer restarts or the port "
                               "goes away. To set them at every start and whenever they appear, make the plan the system "
                               "plan: File, Apply at Every Start... in the program, or sudo nb-quadport-setup "
                               "--install-plan FILE\n"), done.stdout)

# A driver that refuses the flags, one that keeps another state and cannot be set back, one
# without RS-485 control.
ports["/dev/ttyS4"].reset("einval", RTS_AFTER_SEND)
ports["/dev/ttyS5"].reset("setback-fails", 0)
ports["/dev/ttyS6"].reset("enotty")
ports["/dev/ttyS7"].reset("enotty")
done = run("--apply-ports", "--plan", plan(["rs485-2w", "rs485-4w", "rs485-2w", "rs232"]))
check(done.returncode == 1, f"refusals: exit {done.returncode}")
check("A  NOT SET /dev/ttyS4: the driver refused RS-485 with these flags (RS-485 on, RTS on send, no receive during send)\n" in done.stderr, done.stderr)
check(ports["/dev/ttyS4"].flags == RTS_AFTER_SEND, f"a refused request changed ttyS4: {ports['/dev/ttyS4'].flags:#x}")
check("B  NOT SET /dev/ttyS5: the driver did not take the setting (it reported RS-485 on, no receive during send; "
      "setting it back to RS-485 off failed too: Input/output error)\n" in done.stderr, done.stderr)
check("C  NOT SET /dev/ttyS6: the driver has no RS-485 control\n" in done.stderr, done.stderr)
check("D  /dev/ttyS7  RS 232 Mode: RS-485 off (the driver has no RS-485 control)\n" in done.stdout, done.stdout)
check(done.stdout.endswith("Set 1 of 4 ports. The ports keep this setting until the computer restarts or the port goes away. "
                           "To set them at every start and whenever they appear, make the plan the system plan: File, "
                           "Apply at Every Start... in the program, or sudo nb-quadport-setup --install-plan FILE\n"),
      done.stdout)

# Only RS-485 off, on ports without RS-485 control: already right, so every port counts as set.
done = run("--apply-ports", "--plan", plan([None, None, "rs422", "off"]))
check(done.returncode == 0 and "Set 2 of 2 ports." in done.stdout, f"RS-485 off: {done.returncode} {done.stdout} {done.stderr}")

# The kernel's console port: listed as such, and written only with --force.
consoles("ttyS4                -W- (EC  p a)    4:68\n")
done = run("--list-ports")
check(re.search(r"^/dev/ttyS4 .* console$", done.stdout, re.M), done.stdout)
ports["/dev/ttyS4"].reset("accept")
done = run("--apply-ports", "--plan", plan(["rs485-2w", None, None, None]))
check(done.returncode == 1, f"console: exit {done.returncode}")
check("A  NOT SET /dev/ttyS4: the kernel's console port; it is written only when you confirm (--force)\n" in done.stderr, done.stderr)
check(ports["/dev/ttyS4"].sets == 0, "the console port was written without --force")
done = run("--apply-ports", "--force", "--plan", plan(["rs485-2w", None, None, None]))
check(done.returncode == 0 and ports["/dev/ttyS4"].flags == ENABLED | RTS_ON_SEND, f"--force: {done.returncode} {done.stderr}")
done = run("--test-port", "/dev/ttyS4", "--seconds", "1")
check(done.returncode == 1 and "the kernel's console port" in done.stderr, f"console test: {done.stderr}")

print("\n".join(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
