"""Each popup's title bar shows its whole caption, as the window manager draws it, at two
screen sizes: the caption's text in the popup's title bar is the same as in the same popup made
far wider than any caption needs. A caption that the frame cuts short is drawn shorter (with an
ellipsis in place of letters). The popups keep at least their designed outer width."""

import subprocess

from harness import Failure, Session, check, run

HELP = "Instructions for Settings utility"
SIZES = ["1280x1024x24", "1920x1080x24"]
WIDE = 480
# Where the hover goes on the board at actual size: the circles' centres, in board pixels.
CIRCLES = {"LED info": (32 + 116, 0 + 40), "USB Connector": (32 + 32, 312 + 28)}
# Popups narrower than their documented outer width would be a fault of their own.
MIN_OUTER_WIDTH = 194


def outer(s, wid):
    x, y, w, h = s.geometry(wid)
    left, right, top, bottom = s.frame_extents(wid)
    return x - left, y - top, w + left + right, h + top + bottom, top


def light(p):
    return sum(p) > 600


def caption_ink(s, wid, name):
    """The columns of the caption's text in the title bar: the run of light columns around the
    bar's middle (the title is centred), as a list of column bitmaps; empty while the title bar
    shows no caption. Icon and buttons lie further apart than the letters of a caption."""
    for _ in range(20):
        place = outer(s, wid)
        shot = s.screenshot(name)
        if outer(s, wid) == place:
            break
    else:
        check(False, f"{name}: the popup kept moving")
    x0, y0, w, _, top = place
    rows = range(y0 + top // 4, y0 + top - 3)
    columns = {x: tuple(light(shot.pixel(x, y)) for y in rows) for x in range(x0 + 2, x0 + w - 2)}
    inked = sorted(x for x, column in columns.items() if any(column))
    if not inked:
        return []
    middle = x0 + w // 2
    start = min(inked, key=lambda x: abs(x - middle))
    left = right = start
    for x in reversed([x for x in inked if x < start]):
        if left - x > 7:
            break
        left = x
    for x in [x for x in inked if x > start]:
        if x - right > 7:
            break
        right = x
    return [columns[x] for x in range(left, right + 1)]


def check_title(s, wid, title, tag):
    # The popup framed where the window manager leaves it, and its caption as drawn there
    # once two looks in a row agree: a title bar is drawn after the frame is set up.
    shown = s.steady(lambda: outer(s, wid) if s.frame_extents(wid) != (0, 0, 0, 0) else None,
                     message=f"{tag}: {title} got no frame")
    check(shown[2] >= MIN_OUTER_WIDTH, f"{tag}: {title} is {shown[2]} wide, below {MIN_OUTER_WIDTH}")
    ink = s.steady(lambda: caption_ink(s, wid, f"title_{tag}_{title}") or None,
                   message=f"{tag}: no caption in the title bar of {title}")
    s.activate(wid)
    subprocess.run(["xdotool", "windowsize", str(wid), str(WIDE), str(s.geometry(wid)[3])], env=s.env, check=True)
    s.settle(lambda: s.geometry(wid)[2] == WIDE, message=f"{tag}: {title} did not widen")
    # The widened title bar is drawn again after the resize: its caption is waited for until it
    # reads as the narrow one did; one that never does was cut short in the narrow popup.
    whole = []
    try:
        s.wait_until(lambda: whole.append(caption_ink(s, wid, f"title_{tag}_{title}_wide")) or whole[-1],
                     lambda seen: seen == ink, timeout=10)
    except Failure:
        check(False, f"{tag}: the title bar of {title}, {shown[2]} wide, does not show the whole caption "
              f"({len(ink)} columns of text where the whole caption takes {len(whole[-1])})")


def scenario_at(program, screen):
    s = Session(program, screen)
    tag = screen.split("x24")[0]
    try:
        s.start()
        main = s.wait_window("Setup")
        s.settle(lambda: "MAXIMIZED_VERT" in s.window_state(main), message=f"{tag}: main window not maximised")
        s.wait_window(HELP, timeout=30)
        s.dismiss(HELP, "Escape")
        # The tour's popup first, then each information circle's, hovered on the board.
        tour = s.wait_window("Mode Settings")
        check_title(s, tour, "Mode Settings", tag)
        s.dismiss("Mode Settings", "Escape")
        mx, my, mw, mh = s.geometry(main)
        left, right, top, bottom = s.frame_extents(main)
        board_x, board_y = mx + (mw + left + right - 600) // 2, (mh + top + bottom - 384) // 2
        client_top = s.settle(lambda: next((y for y in range(my, my + 80) if s.screenshot(f"title_{tag}").pixel(
            mx + 3, y) == (255, 255, 255)), None), message=f"{tag}: no client area")
        for title, (cx, cy) in CIRCLES.items():
            s.move(board_x + cx, client_top + board_y + cy)
            popup = s.wait_window(title)
            s.click()
            check_title(s, popup, title, tag)
            s.dismiss(title, "Escape")
    finally:
        s.close()


def scenario(first):
    # The harness starts one session; each size gets its own.
    first.close()
    for screen in SIZES:
        scenario_at(first.program, screen)


run(scenario)
