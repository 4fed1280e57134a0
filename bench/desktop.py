"""A desktop for the window figures on a real X server: Xvfb at 1920 x 1080 with a window
manager that manages windows before the first program starts (openbox, or GNOME's mutter with a
session bus of its own). Every wait has a time limit.

    with Desktop("mutter") as desktop:
        env = desktop.env(base_env)   # DISPLAY set, QT_QPA_PLATFORM=xcb
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN = "1920x1080x24"
START_LIMIT_S = 40
PROBE_TITLE = "bench-wm-probe"

WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    # mutter wants a session bus; this one lives as long as mutter does.
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
}


class DesktopError(Exception):
    pass


def missing_programs(name):
    """The programs a desktop needs that this machine lacks."""
    needed = ["Xvfb", "xmessage", "xprop", "xdotool", name] + (["dbus-run-session"] if name == "mutter" else [])
    return [p for p in needed if shutil.which(p) is None]


class Desktop:
    def __init__(self, name):
        self.name = name
        self.display = None
        self._procs = []
        self._scratch = tempfile.mkdtemp(prefix=f"bench-{name}-")

    def env(self, base):
        env = dict(base, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def __enter__(self):
        try:
            self._start_x_server()
            self._start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        # Each was started in a session of its own: the window manager's whole group (mutter's
        # bus with it) goes.
        for proc in reversed(self._procs):
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except (ProcessLookupError, PermissionError):
                pass
        for proc in reversed(self._procs):
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
                proc.wait(10)
        self._procs = []
        shutil.rmtree(self._scratch, ignore_errors=True)

    def _spawn(self, args, **kw):
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        env = dict(os.environ, DISPLAY=self.display) if self.display else dict(os.environ)
        proc = subprocess.Popen(args, env=env, start_new_session=True, **kw)
        self._procs.append(proc)
        return proc

    def _out(self, args):
        env = dict(os.environ, DISPLAY=self.display)
        return subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              timeout=10).stdout

    def _start_x_server(self):
        """Xvfb chooses a free display number itself and writes it down once it takes clients."""
        read_end, write_end = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                        pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            data = b""
            deadline = time.monotonic() + START_LIMIT_S
            while b"\n" not in data and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                if not ready:
                    break
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                data += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        number = data.strip().decode(errors="replace")
        if not number.isdigit():
            raise DesktopError(f"Xvfb did not start within {START_LIMIT_S} s")
        self.display = f":{number}"

    def _probe_managed(self):
        for wid in self._out(["xdotool", "search", "--name", f"^{PROBE_TITLE}$"]).split():
            if "Normal" in self._out(["xprop", "-id", wid, "WM_STATE"]):
                return True
        return False

    def _start_window_manager(self):
        """Starts the window manager and returns once it has taken in a probe window: a window
        shown while it still starts may never be managed."""
        log_path = os.path.join(self._scratch, "wm.log")
        log = open(log_path, "ab")
        try:
            wm = self._spawn(WINDOW_MANAGERS[self.name], stdout=log, stderr=subprocess.STDOUT)
        finally:
            log.close()
        deadline = time.monotonic() + START_LIMIT_S
        while time.monotonic() < deadline:
            if wm.poll() is not None:
                break
            probe = subprocess.Popen(["xmessage", "-title", PROBE_TITLE, "-geometry", "1x1+0+0", "probe"],
                                     env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            managed = False
            try:
                until = time.monotonic() + 2
                while not managed and time.monotonic() < until:
                    managed = self._probe_managed()
                    if not managed:
                        time.sleep(0.05)
            finally:
                probe.terminate()
                probe.wait(5)
            if managed:
                return
        with open(log_path, errors="replace") as f:
            said = "".join(f.readlines()[-10:])
        raise DesktopError(f"{self.name} did not manage a window within {START_LIMIT_S} s; it said:\n{said}")
