"""`make run` on a session that has only Wayland (a compositor, no X server) opens the window on
that compositor: the script starts the program there, starts no virtual X server, and the
compositor's own screenshot shows the main window with the board."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from harness import Failure, Image, check

RUN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "run.sh")
WIDTH, HEIGHT = 1280, 800
WHITE = (255, 255, 255)


def poll(condition, timeout, message):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(message)


def screenshot(env, folder):
    """The compositor's whole output, as weston's screenshot client saves it, or None."""
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    try:
        subprocess.run(["weston-screenshooter"], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=20)
    except subprocess.TimeoutExpired:
        return None
    shots = [f for f in os.listdir(folder) if f.endswith(".png")]
    if not shots:
        return None
    path = os.path.join(folder, shots[0])
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
    return path, Image(data)


def main():
    program = sys.argv[1]
    runtime = tempfile.mkdtemp(prefix="e2e-wayland-")
    os.chmod(runtime, 0o700)
    config = tempfile.mkdtemp(prefix="e2e-config-")
    shots = tempfile.mkdtemp(prefix="e2e-wl-shots-")
    keep = os.environ.get("E2E_SHOTS", os.path.join(os.path.dirname(program), "e2e-screenshots"))
    os.makedirs(keep, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                             "XDG_SESSION_TYPE")}
    env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config, WAYLAND_DISPLAY="e2e-wayland")
    procs = []
    try:
        # The headless output draws with pixman, so that it has pixels to give; --debug lets the
        # screenshot client in.
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                   "--socket=e2e-wayland", f"--width={WIDTH}", f"--height={HEIGHT}", "--idle-time=0"],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(weston)
        poll(lambda: os.path.exists(os.path.join(runtime, "e2e-wayland")), 30,
             "the Wayland compositor did not start within 30 s")
        out = open(os.path.join(config, "run.log"), "w+")
        run = subprocess.Popen([RUN_SCRIPT, program], env=env, stdout=out, stderr=subprocess.STDOUT)
        procs.append(run)

        def window_shown():
            shot = screenshot(env, shots)
            if shot is None:
                return None
            path, image = shot
            # The page is white around the board: a good part of the screen is.
            white = sum(1 for y in range(0, image.height, 8) for x in range(0, image.width, 8)
                        if image.pixel(x, y) == WHITE)
            return (path, image) if white > (image.width // 8) * (image.height // 8) // 4 else None

        path, image = poll(window_shown, 60, "no window of the program on the Wayland compositor within 60 s")
        shutil.copy(path, os.path.join(keep, "wayland_run.png"))
        check(run.poll() is None, "the program ended on the Wayland compositor")
        out.seek(0)
        said = out.read()
        check("virtual X server" not in said, f"make run's script fell back to a virtual X server:\n{said}")
        print("PASSED")
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        for folder in (runtime, config, shots):
            shutil.rmtree(folder, ignore_errors=True)


main()
