"""The main window's status line as a person reads it on the screen: while the tour's Mode
Settings popup is open it names the popup and the channel it edits with the channel's mode, and
the zoom, which follows View, Zoom In; with the popup closed it names the channel; after File,
"Export Jumper Card..." it tells what was saved and where. The line is read from the screen's
pixels, so a status line that is hidden, covered or cut short fails."""

import os
import shutil

from harness import check, run

HELP = "Instructions for Settings utility"
# The factory plan's mode of channel A, as the program names it.
MODE_A = "RS 232 Mode"
# The status bar's rows at the bottom of the main window's client area, with some room above.
STATUS_ROWS = 32


def scenario(s):
    s.start()
    main = s.wait_window("Setup")
    s.settle(lambda: "MAXIMIZED_VERT" in s.window_state(main), message="main window not maximised")
    s.wait_window(HELP, timeout=30)
    s.dismiss(HELP, "Escape")
    popup = s.wait_window("Mode Settings")
    shots = iter(range(1000))

    def status_line():
        x, y, w, h = s.geometry(main)
        return s.read_text(f"status_line_{next(shots)}", x, y + h - STATUS_ROWS, w, STATUS_ROWS)

    def shows(*parts):
        """Waits until the status line reads every part, in this order; returns what it read.
        Spaces are not compared: the reader does not always tell one space from none."""
        seen = []

        def reads(text):
            squeezed = "".join(text.split())
            at = 0
            for part in parts:
                part = "".join(part.split())
                at = squeezed.find(part, at)
                if at < 0:
                    return False
                at += len(part)
            return True

        def read():
            readings = status_line()
            seen.append(" | ".join(readings))
            return next((text for text in readings if reads(text)), None)
        try:
            return s.settle(read, timeout=15)
        except Exception:
            check(False, f"the status line does not read {' ... '.join(parts)!r}; it read {seen[-1] if seen else ''!r}")

    # The tour opened the Mode Settings popup on channel A.
    shows(f"Mode Settings: channel A, {MODE_A}", "Zoom 100 %")

    # View, Zoom In (Ctrl+=, from the popup as from the main window) shows the new zoom at once.
    s.activate(popup)
    s.key("ctrl+equal")
    shows(f"Mode Settings: channel A, {MODE_A}", "Zoom 110 %")
    s.key("ctrl+0")
    shows(f"Mode Settings: channel A, {MODE_A}", "Zoom 100 %")

    # The popup closed: the line names the channel without it.
    s.dismiss("Mode Settings", "Escape")
    shows(f"Channel A: {MODE_A}", "Zoom 100 %")

    # File, Export Jumper Card...: the line tells the file written, with its folder. The folder
    # has a name a person (and the reader) can tell apart letter by letter.
    folder = f"/tmp/e2e-status-{os.getpid()}"
    os.makedirs(folder, exist_ok=True)
    try:
        card = os.path.join(folder, "card.txt")
        s.menu_command(main, "alt+f", "x")
        dialog = s.wait_window("Export Jumper Card")
        s.activate(dialog)
        s.key("ctrl+a")
        s.type_text(card)
        s.key("Return")
        s.settle(lambda: os.path.exists(card), message="the export dialog wrote no card")
        s.wait_no_window("Export Jumper Card")
        shows(f"Channel A: {MODE_A}", "Zoom 100 %", f"Card exported to {card}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


run(scenario)
