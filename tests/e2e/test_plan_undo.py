"""The features together in a real window: the Mode Settings popup (opened by the tour) stays
below the export dialog and the Channel Plan window; Alt+S in the plan window opens the
Settings menu and leaves the plan alone; Same as A, Ctrl+Z and Ctrl+Shift+Z change and restore
the plan file and the jumpers the plan window draws; the zoom keys work from the plan window."""

import os
import re

from drawn_jumpers import PLACEMENTS, channel_placements
from harness import check, run


def settings_text(s):
    path = os.path.join(s.config, "NbQuadportSetup", "Settings.ini")
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def modes(s):
    """Each channel's mode in the plan file's [ChannelPlan] section; one never saved is the
    factory's RS-232."""
    plan = {c: "rs232" for c in "ABCD"}
    section = None
    for line in settings_text(s).splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line
        elif section == "[ChannelPlan]" and "=" in line:
            key, value = line.split("=", 1)
            if key.strip() in plan:
                plan[key.strip()] = value.strip()
    return plan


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
    s.menu_command(main, "alt+f", "x")
    dialog = s.wait_window("Export Jumper Card")
    s.settle(lambda: above(s, dialog, popup), message="the export dialog is not above the Mode Settings popup")
    s.screenshot("plan_undo_dialog_over_popup")
    s.dismiss("Export Jumper Card", key="Escape")

    # Where the Settings menu opens from the main window's menu bar.
    settings_menu = s.geometry(s.open_menu(main, "alt+s"))
    s.close_menu()

    # Settings, Channel Plan...: above the popup too.
    plan = s.open_channel_plan(main)
    s.settle(lambda: above(s, plan, popup), message="the Channel Plan window is not above the popup")
    s.screenshot("plan_undo_plan_over_popup")

    def drawn():
        return channel_placements(s.screenshot("plan_undo_jumpers"), *s.geometry(plan))

    def shows(plan, message):
        """Waits until the plan file holds PLAN (a mode for each channel) and the plan window
        draws each channel's jumpers as its mode places them."""
        wanted = (plan, {c: PLACEMENTS[mode] for c, mode in plan.items()})
        s.wait_until(lambda: (modes(s), drawn()), lambda seen: seen == wanted, message=message)

    factory = {c: "rs232" for c in "ABCD"}
    shows(factory, "the plan window does not show the factory plan")

    # Channel A two modes on, from the keyboard in its list: to RS-485 two-wire, which puts a
    # cap on four of the five two-pin jumpers.
    s.activate(plan)
    s.key("Down")
    shows(dict(factory, A="rs422"), "channel A's change was not saved and drawn")
    s.key("Down")
    two_wire = dict(factory, A="rs485-2w")
    shows(two_wire, "channel A's second change was not saved and drawn")

    # Alt+S opens the main window's Settings menu, where it opens from the menu bar; the plan
    # stays as it is.
    menu = s.open_menu(plan, "alt+s")
    check(s.geometry(menu) == settings_menu,
          f"Alt+S in the plan window opened a menu at {s.geometry(menu)}, not the Settings menu at {settings_menu}")
    s.close_menu()
    check(modes(s) == two_wire, f"Alt+S changed the plan file: {modes(s)}")
    check(drawn() == {c: PLACEMENTS[mode] for c, mode in two_wire.items()},
          f"Alt+S changed the drawn jumpers: {drawn()}")

    # Same as A for all (Alt+A), then Ctrl+Z brings B to D back, two more channel A's steps,
    # and Ctrl+Shift+Z makes the last of them again.
    s.activate(plan)
    s.key("alt+a")
    shows({c: "rs485-2w" for c in "ABCD"}, "Same as A for all was not saved and drawn")
    s.key("ctrl+z")
    shows(two_wire, "Ctrl+Z did not restore channels B to D")
    s.key("ctrl+z")
    shows(dict(factory, A="rs422"), "a second Ctrl+Z did not take channel A one step back")
    s.key("ctrl+z")
    shows(factory, "a third Ctrl+Z did not restore channel A")
    s.key("ctrl+shift+z")
    shows(dict(factory, A="rs422"), "Ctrl+Shift+Z did not make the change again")

    # The zoom keys work from the plan window: the zoom is remembered a moment later.
    s.key("ctrl+equal")
    s.settle(lambda: re.search(r"^Zoom=1\.1\b", settings_text(s), re.M), message="Ctrl++ in the plan window did not zoom")
    s.key("ctrl+0")
    s.settle(lambda: re.search(r"^Zoom=1\b", settings_text(s), re.M), message="Ctrl+0 in the plan window did not zoom back")


run(scenario)
