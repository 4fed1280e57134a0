#!/usr/bin/env python3
"""The card export (text, PNG, PDF) and the settings save with each of their system calls failing
in turn, through strace's fault injection.

A table of rows, one per call and errno. For each row and each kind of save the call fails at
each of its occurrences that touch the save's folder or its standard output and error, one run
each, to the last one the save makes (the calls of the toolkit's own start, its fonts and
plugins, are left alone). Every run is checked:
- the exit code: 0 only with the new file complete in place, else 1;
- a failure says so in one line on standard error that names the file;
- an earlier file that was not replaced is byte-identical, with its mode (0640);
- no new file is left in the folder;
- an interrupted call (EINTR) is made again: exit 0 and the correct new file;
- a failed write to standard output ends with exit 1 and "write error", as the system's tools do.
The unlink row makes the clean-up fail after a failed flush: the message then names the file
left behind, and the next save into the folder removes it once it is a minute old.

Further: a platform plugin that cannot be opened or read ends the drawn exports with exit 1 and
one line, never an abort.

    system_call_injection_test.py SETTINGS_PROGRAM SETTINGS_SAVE_PROBE
"""

import glob
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

PROGRAM, PROBE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
STRACE = os.environ.get("SETUP_STRACE") or shutil.which("strace")

CALLS = ["openat", "read", "write", "fsync", "fchmod", "close", "rename", "unlink"]
ERRNOS = ["ENOSPC", "EIO", "EINTR"]
ROWS = [(call, errno) for call in CALLS for errno in ERRNOS]

# A run that hangs is a failure of its own; no run of these takes more than seconds.
RUN_LIMIT_S = 60
EARLIER = b"an earlier file, which must survive a failed save\n"
EARLIER_MODE = 0o640
NEW_FILE = re.compile(r"^\..+\.new-[A-Za-z0-9]{6}$")
CHANNELS = ["--channel", "A=rs232", "--channel", "B=rs422", "--channel", "C=rs485-2w", "--channel", "D=off"]

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, flush=True)


class Save:
    """One kind of save: the command, the file it replaces and how its new content looks."""

    def __init__(self, name, file_name, command, complete, earlier=EARLIER):
        self.name = name
        self.earlier = earlier
        self.file_name = file_name
        self.command = command  # (folder, target) -> argv
        self.complete = complete  # (bytes) -> whether the new file is whole and right

    def prepare(self, root):
        folder = os.path.join(root, "work")
        os.makedirs(os.path.join(folder, "config", "NbQuadportSetup"))
        with open(os.path.join(folder, "config", "NbQuadportSetup", "Settings.ini"), "w") as saved:
            saved.write("[ChannelPlan]\nA=rs485-4w\n")
        target = os.path.join(folder, self.file_name)
        with open(target, "wb") as earlier:
            earlier.write(self.earlier)
        os.chmod(target, EARLIER_MODE)
        io = os.path.join(root, "io")
        os.makedirs(io)
        return folder, target, io


def export(extension):
    return lambda folder, target: [PROGRAM, "--export-card", target] + CHANNELS


def is_text_card(data):
    return data.startswith(b"NB-QUADPORT jumper card\n") and b"Channel D: Channel Disabled" in data


def is_png(data):
    return data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82")


def is_pdf(data):
    return data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")


def is_saved_settings(data):
    return b"A=rs485-2w" in data and b"B=rs422" in data and b"A=rs232" not in data


SAVES = [
    Save("export_text", "card.txt", export("txt"), is_text_card),
    Save("export_png", "card.png", export("png"), is_png),
    Save("export_pdf", "card.pdf", export("pdf"), is_pdf),
    Save("settings_save", "Settings.ini",
         lambda folder, target: [PROBE, target, "ChannelPlan/A", "rs485-2w"], is_saved_settings,
         b"[ChannelPlan]\nA=rs232\nB=rs422\n"),
]


def environment(folder):
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env.pop("QT_QPA_PLATFORM", None)
    return env


def run(save, root, strace_options, log):
    """Runs one save under strace; returns (exit code, stderr, stdout, folder, target)."""
    folder, target, io = save.prepare(root)
    out_path, err_path = os.path.join(io, "stdout"), os.path.join(io, "stderr")
    argv = [STRACE, "-f", "--seccomp-bpf", "-y", "-qq", "-o", log] + strace_options + ["--"] + save.command(folder, target)
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        code = subprocess.run(argv, stdout=out, stderr=err, cwd=io, env=environment(folder),
                              timeout=RUN_LIMIT_S).returncode
    with open(out_path, "rb") as out, open(err_path, "rb") as err:
        return code, err.read().decode(errors="replace"), out.read(), folder, target


def main_thread_lines(log, call):
    """The lines of the traced program's first thread for `call`, in order."""
    lines = []
    first_pid = None
    with open(log, errors="replace") as text:
        for line in text:
            match = re.match(r"^(\d+)\s+(\w+)\(", line)
            if not match:
                continue
            first_pid = first_pid or match.group(1)
            if match.group(1) == first_pid and match.group(2) == call:
                lines.append(line)
    return lines


_occurrences = {}


def relevant_occurrences(save, call, scratch, companion):
    """The occurrences (counted from 1 in the first thread, as strace counts them) of `call`
    that touch the save's folder or its standard output and error, from a run without
    injection of `call`; one run for all the errnos of a call."""
    key = (save.name, call, tuple(companion))
    if key not in _occurrences:
        _occurrences[key] = traced_occurrences(save, call, scratch, companion)
    return _occurrences[key]


def traced_occurrences(save, call, scratch, companion):
    root = tempfile.mkdtemp(dir=scratch)
    log = os.path.join(root, "trace")
    trace = companion or ["-e", "trace=" + call]
    code, errors, _, folder, _ = run(save, root, trace, log)
    if code != 0 and not companion:
        fail(f"{save.name}: a run without injection ended with {code}: {errors.strip()}")
    # With -y every descriptor shows its path: the save's files, or standard output and error.
    streams = (os.path.join(root, "io", "stdout"), os.path.join(root, "io", "stderr"))
    found = [index for index, line in enumerate(main_thread_lines(log, call), start=1)
             if folder in line or any(stream in line for stream in streams)]
    shutil.rmtree(root)
    return found


def injected_line(log, call):
    for line in main_thread_lines(log, call):
        if "(INJECTED)" in line:
            return line
    return None


def left_new_files(folder):
    return sorted(name for name in os.listdir(folder) if NEW_FILE.match(name))


def check(save, label, code, errors, stdout, folder, target, where, errno, allow_left=None):
    """Checks one run; `where` says what the failed call touched: "ours", "stdout" or "other"."""
    with open(target, "rb") as result:
        data = result.read()
    mode = stat.S_IMODE(os.stat(target).st_mode)
    lines = [line for line in errors.splitlines() if line.strip()]
    left = [name for name in left_new_files(folder) if name != allow_left]
    if left:
        fail(f"{label}: new files left in the folder: {left}")
    if mode != EARLIER_MODE:
        fail(f"{label}: the file's mode became {oct(mode)}")
    if errno == "EINTR":
        if code != 0 or not save.complete(data):
            fail(f"{label}: an interrupted call was not made again: exit {code}, {errors.strip()!r}")
        return
    if where == "stdout":
        if code != 1 or not any("write error" in line for line in lines) or not save.complete(data):
            fail(f"{label}: a failed write to standard output: exit {code}, {errors.strip()!r}")
        return
    if code == 0:
        if not save.complete(data):
            fail(f"{label}: exit 0 but the file is not the whole new one")
        return
    if code != 1:
        fail(f"{label}: exit code {code} ({errors.strip()!r})")
    if data != save.earlier:
        fail(f"{label}: exit {code} but the earlier file changed")
    if where == "ours":
        if len(lines) != 1 or os.path.basename(target) not in lines[0]:
            fail(f"{label}: not one line naming the file: {errors!r}")
    elif not lines:
        fail(f"{label}: exit {code} without a word")


def run_row(save, call, errno, scratch):
    """Fails `call` with `errno` at each of its occurrences that touch the save's folder or its
    standard streams; returns how many runs were made."""
    companion = []
    if call == "unlink":
        # The clean-up runs only after a failure: the new file's flush fails first.
        flushes = relevant_occurrences(save, "fsync", scratch, [])
        if not flushes:
            fail(f"{save.name}: the new file is never flushed")
            return 0
        companion = ["-e", f"inject=fsync:error=EIO:when={flushes[0]}", "-e", "trace=fsync,unlink"]
    occurrences = relevant_occurrences(save, call, scratch, companion)
    touched = False
    for occurrence in occurrences:
        root = tempfile.mkdtemp(dir=scratch)
        log = os.path.join(root, "trace")
        options = (companion or ["-e", "trace=" + call]) + ["-e", f"inject={call}:error={errno}:when={occurrence}"]
        code, errors, stdout, folder, target = run(save, root, options, log)
        line = injected_line(log, call) or ""
        label = f"{save.name} {call} {errno} #{occurrence}"
        if folder in line:
            where = "ours"
            touched = True
        elif os.path.join(root, "io", "stdout") in line:
            where = "stdout"
        else:
            where = "other"
        if call == "unlink":
            check_unlink(save, label, code, errors, stdout, folder, target, where, errno)
        else:
            check(save, label, code, errors, stdout, folder, target, where, errno)
        shutil.rmtree(root)
    if not touched:
        fail(f"{save.name} {call} {errno}: no failure ever reached the save's own files")
    return len(occurrences)


def check_unlink(save, label, code, errors, stdout, folder, target, where, errno):
    """The flush failed and then the clean-up's unlink: one line naming the file and, when the
    new file stays, that one too; the next save into the folder removes it once it is old."""
    with open(target, "rb") as result:
        data = result.read()
    lines = [line for line in errors.splitlines() if line.strip()]
    left = left_new_files(folder)
    if code != 1 or data != save.earlier or len(lines) != 1 or os.path.basename(target) not in lines[0]:
        fail(f"{label}: exit {code}, {errors.strip()!r}")
        return
    if where != "ours" or errno == "EINTR":
        if left:
            fail(f"{label}: new files left: {left}")
        return
    if len(left) != 1 or left[0] not in lines[0]:
        fail(f"{label}: the file left behind ({left}) is not named in {lines[0]!r}")
        return
    # A minute later the next save into the folder, here the same one, takes it away.
    leftover = os.path.join(folder, left[0])
    hour_ago = time.time() - 3600
    os.utime(leftover, (hour_ago, hour_ago))
    env = environment(folder)
    again = subprocess.run(save.command(folder, target), capture_output=True, env=env, timeout=RUN_LIMIT_S)
    if again.returncode != 0 or os.path.exists(leftover):
        fail(f"{label}: the next save did not remove {left[0]}: exit {again.returncode}")


def plugin_rows(scratch):
    """The offscreen platform plugin cannot be opened or read: one line, exit 1, no abort."""
    plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqoffscreen.so")
    if not plugins:
        fail("no offscreen platform plugin found to break")
        return
    plugin = plugins[0]
    folder = os.path.dirname(plugin)
    cases = [
        ("plugin_cannot_be_opened", ["-P", plugin, "-e", "trace=openat", "-e", "inject=openat:error=EACCES"]),
        ("plugin_cannot_be_read", ["-P", plugin, "-e", "trace=read", "-e", "inject=read:error=EIO"]),
        # The plugin loads when checked, and then the toolkit cannot list its folder.
        ("plugin_folder_gone_after_the_check",
         ["-P", folder, "-e", "trace=openat", "-e", "inject=openat:error=ENOENT:when=2+"]),
    ]
    for save in SAVES[1:3]:
        for name, options in cases:
            root = tempfile.mkdtemp(dir=scratch)
            code, errors, _, _, target = run(save, root, options, os.path.join(root, "trace"))
            lines = [line for line in errors.splitlines() if line.strip()]
            label = f"{save.name} {name}"
            if code != 1 or len(lines) != 1 or os.path.basename(target) not in lines[0]:
                fail(f"{label}: exit {code}, {errors!r}")
            with open(target, "rb") as result:
                if result.read() != EARLIER:
                    fail(f"{label}: the earlier file changed")
            print(f"{label}: exit {code}, {errors.strip()}", flush=True)
            shutil.rmtree(root)


def main():
    if not STRACE:
        print("strace is not installed")
        return 1
    scratch = tempfile.mkdtemp(prefix="injection-")
    started = time.monotonic()
    try:
        plugin_rows(scratch)
        for call, errno in ROWS:
            row_started = time.monotonic()
            runs = 0
            for save in SAVES:
                runs += run_row(save, call, errno, scratch)
            print(f"{call:7} {errno:7} {runs:4} runs  {time.monotonic() - row_started:6.1f} s", flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(failures)} failures, {time.monotonic() - started:.1f} s in all")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
