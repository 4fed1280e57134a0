"""Real-window test harness: the program on Xvfb with openbox, driven by xdotool.

A scenario is a function taking a Session; `run(scenario)` starts the X server, the
window manager and the program, runs the scenario, and always cleans up. Screenshots
are kept under the build folder (E2E_SHOTS) for people to look at.
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Image:
    """A screenshot as RGB pixels, read from ImageMagick's PPM output."""

    def __init__(self, data):
        parts = []
        pos = 0
        while len(parts) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            parts.append(data[pos:end])
            pos = end
        check(parts[0] == b"P6", "screenshot is not a binary PPM")
        self.width, self.height = int(parts[1]), int(parts[2])
        check(parts[3] == b"255", "screenshot is not 8 bits per sample")
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


# The window managers a scenario can run under: openbox (the default), or GNOME's mutter or KDE's
# kwin as X11 window managers, which want a session bus (the session starts one of its own for
# them). E2E_WM names the one to use.
WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    "mutter": ["mutter", "--x11", "--replace"],
    "kwin": ["kwin_x11", "--replace"],
}
NEEDS_SESSION_BUS = {"mutter", "kwin"}


def window_manager_name():
    name = os.environ.get("E2E_WM", "openbox")
    check(name in WINDOW_MANAGERS, f"E2E_WM={name!r}: not one of {', '.join(WINDOW_MANAGERS)}")
    return name


class Session:
    def __init__(self, program, screen="1280x800x24", wm=None):
        self.program = program
        self.wm = wm or window_manager_name()
        self.shots = os.environ.get("E2E_SHOTS", os.path.join(os.path.dirname(program), "e2e-screenshots"))
        os.makedirs(self.shots, exist_ok=True)
        # Remembered state (the channel plan) goes to a folder of this session's own.
        self.config = tempfile.mkdtemp(prefix="e2e-config-")
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=self.config)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DISPLAY", None)
        self.procs = []
        self.app = None
        try:
            self.display = self._start_x_server(screen)
            self.env["DISPLAY"] = self.display
            self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def _start_x_server(self, screen):
        """Starts Xvfb on a display number it chooses itself, so that servers started at the
        same moment by other tests never race for one number; returns that display."""
        read_end, write_end = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
                        pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            # The number comes first and its line end in a second write: the pipe must stay
            # open until both arrived, or the server fails on writing to a closed pipe.
            data = b""
            deadline = time.monotonic() + 30
            while b"\n" not in data:
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    break
                data += chunk
            number = data.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        check(number.isdigit() and b"\n" in data, "X server did not start within 30 s")
        return f":{number}"

    def _start_window_manager(self):
        """Starts the window manager (openbox unless the session names another) and returns
        once it manages new windows. Its root window properties
        are set before that: a window mapped in between may be lost and never be shown. So a
        probe window is shown, and replaced, until the window manager has taken one in; a
        window manager that ended at its start is started again, and what it said is reported
        when none was taken in."""
        log = os.path.join(self.config, "wm.log")
        wm_env = dict(self.env)
        if self.wm in NEEDS_SESSION_BUS:
            wm_env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()

        def start():
            with open(log, "ab") as out:
                return self._spawn(WINDOW_MANAGERS[self.wm], stdout=out, stderr=subprocess.STDOUT, env=wm_env)

        wm = start()
        restarts = 0
        deadline = time.monotonic() + 40
        while time.monotonic() < deadline:
            if wm.poll() is not None:
                restarts += 1
                wm = start()
            probe = subprocess.Popen(["xmessage", "-title", "e2e-wm-probe", "-geometry", "1x1+0+0", "probe"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                managed = self._poll(self._probe_managed, 1.0)
            finally:
                probe.terminate()
                probe.wait(5)
            if managed:
                self._wait_for(lambda: not self._out(["xdotool", "search", "--name", "^e2e-wm-probe$"]), 10,
                               "the window manager's probe window did not go away")
                return
        with open(log, errors="replace") as f:
            said = "".join(f.readlines()[-10:])
        server = "running" if self.procs[0].poll() is None else f"ended with {self.procs[0].returncode}"
        raise Failure(f"window manager did not manage a window within 40 s (started again {restarts} times, "
                      f"X server {server}); it said:\n{said}")

    def _start_session_bus(self):
        """Starts a session bus of this session's own, ended with it, and returns its address."""
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE)
        ready, _, _ = select.select([bus.stdout], [], [], 30)
        address = bus.stdout.readline().decode().strip() if ready else ""
        check(address, "the session bus did not start within 30 s")
        return address

    def _probe_managed(self):
        """True when the probe window carries the state the window manager gives what it manages."""
        for wid in self._out(["xdotool", "search", "--name", "^e2e-wm-probe$"]).split():
            if "Normal" in self._out(["xprop", "-id", wid, "WM_STATE"]):
                return True
        return False

    def _spawn(self, args, **kw):
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        kw.setdefault("env", self.env)
        p = subprocess.Popen(args, **kw)
        self.procs.append(p)
        return p

    def _ok(self, args):
        return subprocess.run(args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=60).returncode == 0

    def _out(self, args):
        r = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=60)
        return r.stdout

    @staticmethod
    def _poll(condition, timeout):
        """The condition's first true value within the timeout, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        return None

    @classmethod
    def _wait_for(cls, condition, timeout, message):
        value = cls._poll(condition, timeout)
        if value is None:
            raise Failure(message)
        return value

    # --- the program -------------------------------------------------------------
    def start(self, *args, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        self.app = subprocess.Popen([self.program, *args], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True)
        self.procs.append(self.app)
        return self.app

    def wait_exit(self, timeout=20):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    # --- windows -----------------------------------------------------------------
    def find_windows(self, title):
        out = self._out(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"])
        return [int(w) for w in out.split()]

    def wait_window(self, title, timeout=20):
        return self._wait_for(lambda: (self.find_windows(title) or [None])[0], timeout,
                              f"no visible window titled {title!r}")

    def wait_no_window(self, title, timeout=20):
        self._wait_for(lambda: not self.find_windows(title), timeout, f"window {title!r} is still visible")

    def dismiss(self, title, key="alt+F4", timeout=20, attempt=3):
        """Closes the visible window titled TITLE with KEY pressed in it (by default the window
        manager's Alt+F4). A window that has only just appeared may not be framed and focused
        yet, and on a loaded machine the key can reach the screen before the window manager has
        made it the active window; the key is then lost, so it is pressed again until the window
        is gone, each time waiting ATTEMPT seconds for it to go. The key is pressed only while
        the window is the active one, so a late close never lets a second press reach the
        window beneath it."""
        def closed():
            wid = (self.find_windows(title) or [None])[0]
            if wid is None:
                return True
            self._poll(lambda: self.frame_extents(wid) != (0, 0, 0, 0) or None, 3)
            self.activate(wid)
            if self.active_window() != wid:
                return None
            self.key(key)
            return self._poll(lambda: not self.find_windows(title) or None, attempt)
        self._wait_for(closed, timeout, f"window {title!r} is still visible after {key}")

    def active_window(self):
        out = self._out(["xdotool", "getactivewindow"]).strip()
        return int(out) if out.isdigit() else None

    def geometry(self, wid):
        """The client window's position on the screen and its size."""
        out = self._out(["xwininfo", "-id", str(wid)])
        val = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", out).group(1))
        return val("Absolute upper-left X"), val("Absolute upper-left Y"), val("Width"), val("Height")

    def frame_extents(self, wid):
        """Left, right, top, bottom frame sizes that the window manager added."""
        out = self._out(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"])
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def window_state(self, wid):
        return self._out(["xprop", "-id", str(wid), "_NET_WM_STATE"])

    def screen_size(self):
        out = self._out(["xdpyinfo"])
        m = re.search(r"dimensions:\s+(\d+)x(\d+)", out)
        return int(m.group(1)), int(m.group(2))

    # --- input -------------------------------------------------------------------
    def key(self, *keys, window=None):
        args = ["xdotool", "key"]
        if window is not None:
            args += ["--window", str(window)]
        subprocess.run(args + list(keys), env=self.env, check=True, timeout=60)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.env, check=True, timeout=60)

    def move(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], env=self.env, check=True, timeout=60)

    def click(self, x=None, y=None):
        if x is not None:
            self.move(x, y)
        subprocess.run(["xdotool", "click", "1"], env=self.env, check=True, timeout=60)

    def activate(self, wid):
        subprocess.run(["xdotool", "windowactivate", "--sync", str(wid)], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    # --- pixels ------------------------------------------------------------------
    def screenshot(self, name):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, stdout=subprocess.PIPE,
                              check=True, timeout=60).stdout
        subprocess.run(["convert", "ppm:-", os.path.join(self.shots, f"{name}.png")], input=data, check=True,
                       timeout=60)
        return Image(data)

    def read_text(self, name, x, y, w, h, enlargements=(4, 3)):
        """The text a person reads in a rectangle of the screen, one line: a screenshot, the
        rectangle (kept as NAME) enlarged smoothly and read by tesseract, once for each
        enlargement, as a list of readings (small screen fonts are now and then misread at one
        size and not at another). Whatever is not on the screen there (hidden, covered, cut off
        at the rectangle's edge or elided) is in none of them."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, check=True, timeout=60).stdout
        part = os.path.join(self.shots, f"{name}.png")
        subprocess.run(["convert", "ppm:-", "-crop", f"{w}x{h}+{x}+{y}", "+repage", part], input=data, check=True,
                       timeout=60)
        readings = []
        for times in enlargements:
            enlarged = subprocess.run(["convert", part, "-filter", "Lanczos", "-resize", f"{times * 100}%", "png:-"],
                                      stdout=subprocess.PIPE, check=True).stdout
            out = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7"], input=enlarged,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, timeout=60)
            readings.append(" ".join(out.stdout.decode(errors="replace").split()))
        return readings

    def settle(self, condition, timeout=10, message="condition not reached"):
        return self._wait_for(condition, timeout, message)

    def wait_until(self, measure, wanted, timeout=20, message="condition not reached"):
        """Measures again until WANTED holds for the measured value, and returns that value. A
        value that never comes is a failure naming the last value measured, so a state that is
        wrong shows as it is, not only as a time that ran out."""
        seen = []

        def measured():
            seen[:] = [measure()]
            return wanted(seen[0]) or None
        if self._poll(measured, timeout) is None:
            raise Failure(f"{message} (last seen: {seen[0] if seen else 'nothing'!r})")
        return seen[0]

    def steady(self, measure, timeout=20, message="the screen did not settle"):
        """The first value that two measures in a row agree on (None is never one): for a state
        whose value the test cannot know beforehand, such as where a window manager put a
        window, measured only once nothing moves any longer."""
        seen = []

        def measured():
            seen.append(measure())
            return seen[-1]
        return self.wait_until(measured, lambda v: v is not None and seen[-2:-1] == [v], timeout, message)

    # --- menus -------------------------------------------------------------------
    def menus(self):
        """The program's drop-down menus on the screen: its windows that the window manager
        leaves alone (override-redirect) other than tool tips and list boxes' drop-downs. Their
        window type cannot tell more: a menu shown again comes as a normal window."""
        if self.app is None or self.app.poll() is not None:
            return []
        found = []
        for wid in self._out(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid)]).split():
            if "Override Redirect State: yes" not in self._out(["xwininfo", "-id", wid]):
                continue
            kind = self._out(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"])
            if not any(other in kind for other in ("TOOLTIP", "COMBO", "DND", "NOTIFICATION")):
                found.append(int(wid))
        return found

    def open_menu(self, window, key, timeout=30, attempt=10):
        """Presses KEY (Alt and a menu's letter) in WINDOW until a menu of the program is on the
        screen, and returns the menu. A key that reaches the screen before WINDOW is the active
        one is lost, and the Settings menu comes only once the board has painted its circles, so
        the key is pressed again when no menu came within ATTEMPT seconds; it is pressed only
        while WINDOW is active and no menu is open, so it never reaches an open menu, where the
        letter would choose an entry."""
        pressed = []

        def opened():
            menus = self.menus()
            if menus and pressed:
                return menus[0]
            check(not menus, f"a menu was open before {key}")
            self.activate(window)
            if self.active_window() != window:
                return None
            self.key(key)
            pressed.append(key)
            return (self._poll(self.menus, attempt) or [None])[0]
        return self._wait_for(opened, timeout, f"{key} opened no menu")

    def close_menu(self, key="Escape", timeout=20):
        """Presses KEY in the open menu and waits until no menu of the program is on the screen."""
        self.key(key)
        self._wait_for(lambda: not self.menus(), timeout, f"the menu was still open after {key}")

    def menu_command(self, window, menu_key, entry_key, timeout=30):
        """A menu entry by keyboard: the menu opened from WINDOW by MENU_KEY, then, once it is on
        the screen, its entry by ENTRY_KEY, which closes it. A key typed before the menu is up
        would go to the window beneath it."""
        self.open_menu(window, menu_key, timeout=timeout, attempt=max(10, timeout // 3))
        self.close_menu(entry_key, timeout=timeout)

    def open_channel_plan(self, main):
        """Settings, "Channel Plan..." from the main window MAIN. Returns the plan window."""
        self.menu_command(main, "alt+s", "p")
        return self.wait_window("Channel Plan")

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.config, ignore_errors=True)


def run(scenario, screen="1280x800x24"):
    program = sys.argv[1]
    try:
        session = Session(program, screen)
        print(f"window manager: {session.wm}")
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
    try:
        scenario(session)
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
    finally:
        session.close()
    print("PASSED")
