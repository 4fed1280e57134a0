"""The main window opens maximised with the board photograph centred, its window class is the
command the desktop entry starts and names, and File, Exit ends the program with exit code 0."""

import os
import re

from board_place import board_centred
from harness import check, run

DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                             "org.example.NbQuadportSetup.desktop")


def scenario(s):
    s.start()
    wid = s.wait_window("Setup")
    with open(DESKTOP_ENTRY, encoding="utf-8") as f:
        entry = dict(re.findall(r"^(\w+)=(.*)$", f.read(), re.M))
    check(entry["StartupWMClass"] == entry["Exec"].split()[0],
          f"the desktop entry starts {entry['Exec']!r} but names the window class {entry['StartupWMClass']!r}")
    wm_class = s._out(["xprop", "-id", str(wid), "WM_CLASS"])
    wanted = f'"{entry["StartupWMClass"]}", "{entry["StartupWMClass"]}"'
    check(wanted in wm_class, f"window class {wm_class.strip()!r}, the desktop entry names {wanted}")
    s.settle(lambda: "MAXIMIZED_HORZ" in s.window_state(wid) and "MAXIMIZED_VERT" in s.window_state(wid),
             message="the main window is not maximised")
    sw, sh = s.screen_size()

    def board_in_place():
        x, y, w, h = s.geometry(wid)
        return w >= sw * 0.9 and h >= sh * 0.8 and board_centred(s, wid, s.screenshot("main_window"))

    s.settle(board_in_place, timeout=40, message="the photograph is not where the centring puts it")

    s.menu_command(wid, "alt+f", "e")
    check(s.wait_exit() == 0, "File, Exit did not end the program with exit code 0")


run(scenario)
