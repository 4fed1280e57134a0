"""The main window opens maximised with the board photograph centred, its window class is the
command the desktop entry starts and names, and File, Exit ends the program with exit code 0."""

import os
import re

from harness import check, run

DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                             "org.example.NbQuadportSetup.desktop")

BOARD_W, BOARD_H = 600, 384
WHITE = (255, 255, 255)


def is_white(p):
    return all(c >= 250 for c in p)


def client_top(shot, x, y0, y1):
    """First row of the white client area below the menu bar, or None while it is not drawn."""
    for y in range(y0, y1):
        if is_white(shot.pixel(x, y)) and is_white(shot.pixel(x, y + 1)) and is_white(shot.pixel(x, y + 2)):
            return y
    return None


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
        # The window manager may still be placing the window: measure it each time.
        x, y, w, h = s.geometry(wid)
        left, right, top, bottom = s.frame_extents(wid)
        outer_w, outer_h = w + left + right, h + top + bottom
        if w < sw * 0.9 or h < sh * 0.8:
            return False
        shot = s.screenshot("main_window")
        cy = client_top(shot, x + 3, y, y + 80)
        # A compositing window manager shows a newly mapped window a frame or more later.
        if cy is None:
            return False
        bx = x + (outer_w - BOARD_W) // 2
        by = cy + (outer_h - BOARD_H) // 2
        inside = [(bx + 2, by + 2), (bx + BOARD_W - 3, by + 2), (bx + 2, by + BOARD_H - 3),
                  (bx + BOARD_W - 3, by + BOARD_H - 3)]
        outside = [(bx - 3, by + 2), (bx + BOARD_W + 2, by + 2), (bx + 2, by + BOARD_H + 2),
                   (bx + BOARD_W - 3, by - 3)]
        return all(not is_white(shot.pixel(px, py)) for px, py in inside) and all(
            is_white(shot.pixel(px, py)) for px, py in outside)

    s.settle(board_in_place, timeout=40, message="the photograph is not where the centring puts it")

    s.menu_command(wid, "alt+f", "e")
    check(s.wait_exit() == 0, "File, Exit did not end the program with exit code 0")


run(scenario)
