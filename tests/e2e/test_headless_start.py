"""Starting on a fresh virtual X server never hangs and never loses the main window.

A window mapped while the window manager is still starting can be left unshown for good, which
made `make run` wait for ever now and then. Both ways of starting a window manager next to the
program are run here several times in a row: `make run`'s script without a display (it must end
on its own with a screenshot), and this harness (the main window must be shown and framed by
the window manager each time)."""

import os
import shutil
import subprocess
import sys
import tempfile

from harness import Failure, Session, check

STARTS = 8
RUN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "run.sh")


def script_start(program, attempt):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    # Remembered state goes to a folder of this start's own, not into the user's settings.
    env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="e2e-config-")
    env.pop("WAYLAND_DISPLAY", None)
    try:
        done = subprocess.run([RUN_SCRIPT, program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, timeout=90)
    except subprocess.TimeoutExpired:
        raise Failure(f"run.sh start {attempt} did not end within 90 s")
    check(done.returncode == 0, f"run.sh start {attempt} failed with {done.returncode}:\n{done.stdout}")
    shots = [line.split(": ", 1)[1] for line in done.stdout.splitlines()
             if line.startswith("Screenshot of the program: ")]
    check(len(shots) == 1 and os.path.getsize(shots[0]) > 0, f"run.sh start {attempt} saved no screenshot:\n{done.stdout}")
    os.remove(shots[0])
    shutil.rmtree(env["XDG_CONFIG_HOME"], ignore_errors=True)


def harness_start(program, attempt):
    session = Session(program)
    try:
        session.start()
        wid = session.wait_window("Setup")
        session.settle(lambda: session.frame_extents(wid) != (0, 0, 0, 0),
                       message=f"start {attempt}: the window manager did not frame the main window")
    finally:
        session.close()


def main():
    program = sys.argv[1]
    try:
        for attempt in range(1, STARTS + 1):
            script_start(program, attempt)
        for attempt in range(1, STARTS + 1):
            harness_start(program, attempt)
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
    print("PASSED")


main()
