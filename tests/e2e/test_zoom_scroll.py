"""A zoomed board in a real window at 1024 x 768: Zoom In past the window's size brings scroll
bars, the wheel reaches the board's far corner, the header stays clear of the photograph, and
Actual Size takes the scroll bars away. A popup hovered on a zoomed board opens beside its
circle and on the screen, never over the circle under the mouse."""

import os
import re

from harness import run

WHITE = (255, 255, 255)


def greenish(p):
    return p[1] > p[0] + 25 and p[1] > p[2] + 15


def board_rect(shot, sw, sh):
    """The photograph's rectangle: the run of non-white pixels through the middle row, and down
    its left edge below the header; None when the middle row is all white."""
    y = sh // 2
    xs = [x for x in range(sw) if shot.pixel(x, y) != WHITE]
    if not xs:
        return None
    x0, x1 = min(xs), max(xs)
    x = x0 + 3
    ys = [yy for yy in range(60, sh - 40) if shot.pixel(x, yy) != WHITE]
    return x0, min(ys), x1 - x0 + 1, max(ys) - min(ys) + 1


def column_is_bar(shot, x, y0, y1):
    """A scroll bar's trough: one colour that is neither the page's white nor the board's."""
    colours = {shot.pixel(x, y) for y in range(y0, y1, 4)}
    return len(colours) <= 3 and WHITE not in colours and not any(greenish(c) for c in colours)


def wheel(s, button, times):
    for _ in range(times):
        s._ok(["xdotool", "click", str(button)])


def remembered_zoom(s):
    """The zoom the program last wrote to its settings file, as written."""
    try:
        with open(os.path.join(s.config, "NbQuadportSetup", "Settings.ini"), encoding="utf-8") as f:
            m = re.search(r"^Zoom=(\S+)", f.read(), re.M)
    except OSError:
        return None
    return m.group(1) if m else None


def scenario(s):
    s.start()
    main = s.wait_window("Setup")
    s.wait_window("Instructions for Settings utility")
    s.dismiss("Instructions for Settings utility")
    sw, sh = s.screen_size()
    s.activate(main)
    s.move(sw - 3, sh // 2)

    def look(name):
        """The board's rectangle and whether a vertical scroll bar runs along it (or along the
        middle of the screen, when no board is in sight). The bar's arrow buttons at its ends,
        which the board's top may reach where the window manager's title bar is taller, are
        left out: only its trough is one colour."""
        shot = s.screenshot(name)
        rect = board_rect(shot, sw, sh)
        y0, y1 = (rect[1], rect[1] + rect[3]) if rect else (120, sh - 120)
        return rect, column_is_bar(shot, sw - 6, y0 + 24, y1 - 24)

    rect, _ = s.wait_until(lambda: look("zoom_scroll_actual_size"),
                           lambda seen: seen[0] and seen[0][2:] == (600, 384) and not seen[1],
                           message="the board at actual size is not 600 x 384 without a scroll bar")
    bx, by, bw, bh = rect

    # Zoom In five times: 200 %, larger than the window both ways.
    for _ in range(5):
        s.key("ctrl+equal")
    s.wait_until(lambda: remembered_zoom(s), lambda zoom: zoom == "2", message="five Zoom In did not reach 200 %")
    s.move(sw // 2, sh // 2)
    s.wait_until(lambda: look("zoom_scroll_200")[1], bool, message="no vertical scroll bar at 200 %")

    # The wheel takes the view to the top left: the header's band is white with black text,
    # with no photograph under it; the photograph starts below it.
    def top_left():
        shot = s.screenshot("zoom_scroll_top_left")
        header_rows = [y for y in range(20, 120) if any(shot.pixel(x, y) == (0, 0, 0) for x in range(300, 724))]
        if not header_rows:
            return "the header is not in sight at the top of the scrolled page"
        band = [(x, y) for y in range(min(header_rows), max(header_rows) + 1) for x in range(0, sw - 20, 3)]
        if any(greenish(shot.pixel(x, y)) for x, y in band):
            return "the header lies over the photograph"
        if not any(greenish(shot.pixel(x, max(header_rows) + 40)) for x in range(0, sw - 20, 5)):
            return "no photograph under the header"
        return "top left"

    wheel(s, 4, 25)
    wheel(s, 6, 25)
    s.wait_until(top_left, lambda seen: seen == "top left", message="the wheel did not bring the page's top left")

    # To the far corner: the photograph's own right end, its dark surround after the board's
    # green, comes into the view by the scroll bar; a page cut short of it shows green there.
    def far_corner():
        shot = s.screenshot("zoom_scroll_far_corner")
        bar_x = next(x for x in range(sw - 1, sw - 40, -1) if not column_is_bar(shot, x, 120, sh - 120))
        edge = shot.pixel(bar_x, sh // 2)
        return (edge != WHITE and not greenish(edge) and
                any(greenish(shot.pixel(x, sh // 2)) for x in range(bar_x - 60, bar_x)))

    wheel(s, 5, 40)
    wheel(s, 7, 40)
    s.wait_until(far_corner, bool,
                 message="the view's right edge does not show the photograph's right end at the far corner")

    # Actual Size: the whole board again, in the middle, and no scroll bar.
    s.key("ctrl+0")
    s.wait_until(lambda: look("zoom_scroll_back"), lambda seen: seen == ((bx, by, bw, bh), False),
                 message=f"Actual Size does not bring the board back to {(bx, by, bw, bh)} without a scroll bar")

    # 125 %: the USB circle's popup opens beside the circle, on the screen.
    s.key("ctrl+equal")
    s.key("ctrl+equal")
    s.wait_until(lambda: remembered_zoom(s), lambda zoom: zoom == "1.25", message="two Zoom In did not reach 125 %")
    s.move(sw - 3, sh // 2)
    x0, y0, w, h = s.wait_until(lambda: look("zoom_scroll_125")[0], lambda rect: rect and rect[2:] == (750, 480),
                                message="the board at 125 % is not 750 x 480")
    circle = (x0 + 32 * w // 600, y0 + 312 * h // 384, 65 * w // 600, 57 * h // 384)
    cx, cy = circle[0] + circle[2] // 2, circle[1] + circle[3] // 2
    s.move(cx, cy)
    popup = s.wait_window("USB Connector")

    def placed():
        px, py, pw, ph = s.geometry(popup)
        left, right, top, bottom = s.frame_extents(popup)
        return (px - left, py - top, pw + left + right, ph + top + bottom) if top else None

    def beside(outer):
        clear = (outer[0] >= circle[0] + circle[2] or outer[0] + outer[2] <= circle[0] or
                 outer[1] >= circle[1] + circle[3] or outer[1] + outer[3] <= circle[1])
        on_screen = outer[0] >= 0 and outer[1] >= 0 and outer[0] + outer[2] <= sw and outer[1] + outer[3] <= sh
        return clear and on_screen

    s.wait_until(placed, lambda outer: outer and beside(outer),
                 message=f"the framed popup does not lie wholly on the screen beside its circle {circle}")
    s.screenshot("zoom_scroll_usb_popup")


run(scenario, screen="1024x768x24")
