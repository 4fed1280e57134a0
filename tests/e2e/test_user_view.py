"""What a new user sees and does, at three screen sizes: the help window opens on the first
line of its text, centred over the main window; Alt and a menu letter reach the main menus
from the help window and from a popup; Esc closes a popup; the mode list's edit field always
ends on a mode name; minimising a popup through the window manager leaves the main window
on the screen; and restoring the main window keeps its title bar reachable."""

import re

from harness import Session, check, run

HELP = "Instructions for Settings utility"
MODE = "Mode Settings"
SIZES = ["1024x768x24", "1280x1024x24", "1920x1080x24"]
DARK_RED = (128, 0, 0)
GREY = (128, 128, 128)


def near(p, q, tol=6):
    return all(abs(a - b) <= tol for a, b in zip(p, q))


def region(shot, x, y, w, h):
    return [shot.pixel(px, py) for py in range(y, y + h) for px in range(x, x + w)]


def outer(s, wid):
    x, y, w, h = s.geometry(wid)
    left, right, top, bottom = s.frame_extents(wid)
    return x - left, y - top, w + left + right, h + top + bottom


def work_area(s):
    out = s._out(["xprop", "-root", "_NET_WORKAREA"])
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    if not m:
        sw, sh = s.screen_size()
        return 0, 0, sw, sh
    return tuple(int(v) for v in m.groups())


def viewable(s, wid):
    info = s._out(["xwininfo", "-id", str(wid)])
    return "IsViewable" in info and "_NET_WM_STATE_HIDDEN" not in s.window_state(wid)


def help_window_checks(s, main, tag):
    help_window = s.wait_window(HELP, timeout=30)

    def centred():
        hx, hy, hw, hh = outer(s, help_window)
        mx, my, mw, mh = outer(s, main)
        return (abs(hx - (mx + (mw - hw) // 2)) <= 2 and abs(hy - (my + (mh - hh) // 2)) <= 2
                and s.frame_extents(help_window) != (0, 0, 0, 0))

    try:
        s.settle(centred, timeout=20)
    except Exception:
        check(False, f"{tag}: help window at {outer(s, help_window)} is not centred over {outer(s, main)}")

    # The text area as it opened, against the same area after Ctrl+Home: the same pixels
    # mean the window opened on the first line of its text. The area is taken from where
    # the window is at each look, inside the text area, clear of its frame and scroll bar:
    # below the heading, above the Start button.
    # A look counts only when the window sat still around its screenshot: on a slow machine the
    # window manager may still be settling the window's place, and an area cut from where the
    # window was a moment before would never match again.
    def text_area(name):
        for _ in range(20):
            place = s.geometry(help_window)
            shot = s.screenshot(name)
            if s.geometry(help_window) == place:
                hx, hy, hw, hh = place
                return region(shot, hx + 8, hy + hh // 4, hw // 2, hh // 4)
        check(False, f"{tag}: the help window kept moving")

    before = text_area(f"user_{tag}_help")
    check(len(set(before)) > 2, f"{tag}: no text in the help window's text area")
    s.activate(help_window)
    s.key("Tab")
    s.key("ctrl+Home")
    try:
        s.settle(lambda: text_area(f"user_{tag}_help_home") == before, timeout=5)
    except Exception:
        check(False, f"{tag}: the help window did not open on the first line of its text")
    s.key("shift+Tab")

    # Alt+H from the help window opens the main window's Help menu; T its Technical Support.
    s.menu_command(help_window, "alt+h", "t")
    s.wait_window("Technical Support")
    s.screenshot(f"user_{tag}_support")
    s.dismiss("Technical Support", "Escape")


def popup_checks(s, main, tag):
    # Esc in the help window starts the tour: the first circle's popup opens, pinned.
    s.dismiss(HELP, "Escape")
    popup = s.wait_window(MODE)
    s.settle(lambda: s.frame_extents(popup) != (0, 0, 0, 0), message=f"{tag}: popup never framed")
    s.activate(popup)
    px, py, pw, ph = s.geometry(popup)
    combo = (px + 16 + 3, py + 160 + 3, 120, 15)

    # The focus starts in the mode list; Tab moves it to the first jumper.
    s.key("Tab")
    shown = region(s.screenshot(f"user_{tag}_popup"), *combo)

    # Typed text that names an entry, in other letters' case, selects it when the list
    # loses the focus.
    s.key("shift+Tab")
    s.key("ctrl+a")
    s.key("c", "h", "a", "n", "n", "e", "l", "space", "d", "i", "s", "a", "b", "l", "e", "d")
    s.key("Tab")

    def disabled():
        shot = s.screenshot(f"user_{tag}_disabled")
        return (near(shot.pixel(px + 48 + 4, py + 16 + 9), GREY) and near(shot.pixel(px + 48 + 39, py + 16 + 9), GREY)
                and region(shot, *combo) != shown)

    s.settle(disabled, message=f"{tag}: typing a mode's name and Tab did not select it")
    chosen = region(s.screenshot(f"user_{tag}_disabled"), *combo)

    # Other text gives way to the mode that is set.
    s.key("shift+Tab")
    s.key("ctrl+a")
    s.key("x", "y", "z")
    s.key("Tab")
    s.settle(lambda: region(s.screenshot(f"user_{tag}_restored"), *combo) == chosen,
             message=f"{tag}: the edit field kept text that names no mode")

    # Alt+O from the popup opens the main window's Options menu; Return its first entry.
    s.menu_command(popup, "alt+o", "Return")
    s.wait_window("LED info")
    s.screenshot(f"user_{tag}_led")

    # Esc in a popup acts as Done.
    s.dismiss("LED info", "Escape")

    # The window manager minimises the popup: it closes, and the main window stays.
    s.activate(popup)
    s._out(["xdotool", "windowminimize", str(popup)])
    s.wait_no_window(MODE)
    s.settle(lambda: viewable(s, main), message=f"{tag}: minimising a popup took the main window along")
    s.screenshot(f"user_{tag}_after_minimise")


def restore_checks(s, main, tag):
    # A double click on the title bar restores the maximised window.
    mx, my, mw, mh = outer(s, main)
    s.move(mx + mw // 2, my + 6)
    s._out(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
    s.settle(lambda: "MAXIMIZED" not in s.window_state(main), message=f"{tag}: the main window stayed maximised")
    wx, wy, ww, wh = work_area(s)

    def inside():
        x, y, w, h = outer(s, main)
        return x >= wx and y >= wy and x + w <= wx + ww and y + h <= wy + wh and w >= min(640, ww) and h >= min(
            480, wh)

    try:
        s.settle(inside, timeout=10)
    except Exception:
        check(False, f"{tag}: restored frame {outer(s, main)} is not inside the work area {(wx, wy, ww, wh)}")
    s.screenshot(f"user_{tag}_restored_window")


def scenario_at(program, screen):
    s = Session(program, screen)
    tag = screen.split("x24")[0]
    try:
        s.start()
        main = s.wait_window("Setup")
        s.settle(lambda: "MAXIMIZED_VERT" in s.window_state(main), message=f"{tag}: main window not maximised")
        help_window_checks(s, main, tag)
        popup_checks(s, main, tag)
        restore_checks(s, main, tag)
    finally:
        s.close()


def scenario(first):
    # The harness starts one session; the other sizes get their own.
    first.close()
    for screen in SIZES:
        scenario_at(first.program, screen)


run(scenario)
