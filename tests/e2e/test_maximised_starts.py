"""Five starts in a row, each drawn whole in its maximised frame.

Some window managers (GNOME's mutter) take the maximised state back and give it again while they
map the window. The program must not take that for a restore the user made: a window that then
resized itself to its restored size stayed that small inside the maximised frame, the rest of
the frame black. Under KWin, which draws no frame here, Qt at some starts measures the window's frame
as smaller than the window (1x1) and keeps that: the board photograph centred on it sat at the
window's top left for good. Each start is ended before the next, in the same X session."""

from board_place import board_centred
from harness import run

STARTS = 5


def drawn_whole(s, wid, sw, sh, tag):
    """The window fills the screen's width and most of its height, its far corners show the
    program's own pixels (the page and the status line), never the black of an undrawn frame, and
    the board photograph is centred in it."""
    if "MAXIMIZED_VERT" not in s.window_state(wid):
        return False
    x, y, w, h = s.geometry(wid)
    if w < sw * 0.95 or h < sh * 0.8:
        return False
    shot = s.screenshot(tag)
    corners = [(x + w - 6, y + h - 6), (x + w - 6, y + h // 2), (x + w // 2, y + h - 6), (x + 6, y + h - 6)]
    return all(shot.pixel(px, py) != (0, 0, 0) for px, py in corners) and board_centred(s, wid, shot)


def scenario(s):
    sw, sh = s.screen_size()
    for attempt in range(1, STARTS + 1):
        s.start()
        wid = s.wait_window("Setup", timeout=40)
        s.settle(lambda: drawn_whole(s, wid, sw, sh, f"start_{s.wm}_{attempt}"), timeout=40,
                 message=f"start {attempt}: the main window is not maximised and drawn whole "
                         f"with the board photograph centred (client {s.geometry(wid)}, "
                         f"state {s.window_state(wid).strip()})")
        s.app.terminate()
        s.wait_exit()
        s.wait_no_window("Setup")


run(scenario, screen="1280x1024x24")
