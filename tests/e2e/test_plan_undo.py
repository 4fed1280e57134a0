"""The features together in a real window: the Mode Settings popup (opened by the tour) stays
below the export dialog and the Channel Plan window; Alt+S in the plan window opens the
Settings menu and leaves the plan alone; Same as A and Ctrl+Z change and restore the plan file;
the zoom keys work from the plan window."""

import os
import re
import time

from harness import check, run


def settings_text(s):
    path = os.path.join(s.config, "NbQuadportSetup", "Settings.ini")
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def modes(s):
    text = settings_text(s)
    return {c: (re.search(rf"^{c}=(\S+)", text, re.M) or [None, "rs232"])[1] for c in "ABCD"}


def stacking(s):
    out = s._out(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def above(s, upper, lower):
    order = stacking(s)
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def scenario(s):
    s.start()
    main = s.wait_window("Setup")
    help_window = s.wait_window("Instructions for Settings utility")
    # The tour: Start opens the Mode Settings popup, pinned.
    s.settle(lambda: s.frame_extents(help_window) != (0, 0, 0, 0), message="the help window got no frame")
    s.activate(help_window)
    s.key("Return")
    popup = s.wait_window("Mode Settings")

    # File, Export Jumper Card...: the file dialog comes above the popup.
    s.activate(main)
    s.key("alt+f")
    time.sleep(0.3)
    s.key("x")
    dialog = s.wait_window("Export Jumper Card")
    s.settle(lambda: above(s, dialog, popup), message="the export dialog is not above the Mode Settings popup")
    s.screenshot("plan_undo_dialog_over_popup")
    s.dismiss("Export Jumper Card", key="Escape")

    # Settings, Channel Plan...: above the popup too.
    plan = s.open_channel_plan(main)
    s.settle(lambda: above(s, plan, popup), message="the Channel Plan window is not above the popup")
    s.screenshot("plan_undo_plan_over_popup")

    # Channel A to the next mode, from the keyboard in its list.
    s.activate(plan)
    s.key("Down")
    s.settle(lambda: modes(s)["A"] != "rs232", message="channel A's change was not saved")
    a_mode = modes(s)["A"]

    # Alt+S opens the Settings menu; the plan stays as it is.
    before = s.screenshot("plan_undo_before_alt_s")
    s.activate(plan)
    s.key("alt+s")
    time.sleep(0.8)
    after = s.screenshot("plan_undo_alt_s")
    s.key("Escape")
    check(modes(s) == {"A": a_mode, "B": "rs232", "C": "rs232", "D": "rs232"}, "Alt+S changed the plan")
    check(before.pixels != after.pixels, "Alt+S in the plan window opened no menu")

    # Same as A for all (Alt+A), then Ctrl+Z brings B to D back, and a second Ctrl+Z channel A.
    s.activate(plan)
    s.key("alt+a")
    s.settle(lambda: modes(s) == {c: a_mode for c in "ABCD"}, message="Same as A for all did not save")
    s.key("ctrl+z")
    s.settle(lambda: modes(s) == {"A": a_mode, "B": "rs232", "C": "rs232", "D": "rs232"},
             message="Ctrl+Z did not restore channels B to D in the plan file")
    s.key("ctrl+z")
    s.settle(lambda: modes(s)["A"] == "rs232", message="a second Ctrl+Z did not restore channel A")
    s.key("ctrl+shift+z")
    s.settle(lambda: modes(s)["A"] == a_mode, message="Ctrl+Shift+Z did not make the change again")

    # The zoom keys work from the plan window: the zoom is remembered a moment later.
    s.key("ctrl+equal")
    s.settle(lambda: re.search(r"^Zoom=1\.1\b", settings_text(s), re.M), message="Ctrl++ in the plan window did not zoom")
    s.key("ctrl+0")
    s.settle(lambda: re.search(r"^Zoom=1\b", settings_text(s), re.M), message="Ctrl+0 in the plan window did not zoom back")


run(scenario)
