"""A zoomed board in a real window at 1024 x 768: Zoom In past the window's size brings scroll
bars, the wheel reaches the board's far corner, the header stays clear of the photograph, and
Actual Size takes the scroll bars away. A popup hovered on a zoomed board opens beside its
circle and on the screen, never over the circle under the mouse."""

import time

from harness import check, run

WHITE = (255, 255, 255)


def greenish(p):
    return p[1] > p[0] + 25 and p[1] > p[2] + 15


def board_rect(shot, sw, sh):
    """The photograph's rectangle: the run of non-white pixels through the middle row, and down
    its left edge below the header."""
    y = sh // 2
    xs = [x for x in range(sw) if shot.pixel(x, y) != WHITE]
    check(xs, "no board in the middle of the window")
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


def scenario(s):
    s.start()
    main = s.wait_window("Setup")
    s.wait_window("Instructions for Settings utility")
    s.dismiss("Instructions for Settings utility")
    sw, sh = s.screen_size()
    s.activate(main)
    s.move(sw - 3, sh // 2)
    time.sleep(1)
    shot = s.screenshot("zoom_scroll_actual_size")
    bx, by, bw, bh = board_rect(shot, sw, sh)
    check((bw, bh) == (600, 384), f"the board at actual size is {bw} x {bh}")
    check(not column_is_bar(shot, sw - 6, by, by + bh), "a scroll bar shows at actual size")

    # Zoom In five times: 200 %, larger than the window both ways.
    for _ in range(5):
        s.key("ctrl+equal")
        time.sleep(0.2)
    s.move(sw // 2, sh // 2)

    def bars():
        shot = s.screenshot("zoom_scroll_200")
        return shot if column_is_bar(shot, sw - 6, 120, sh - 120) else None
    s.settle(bars, message="no vertical scroll bar at 200 %")

    # The wheel takes the view to the top left: the header's band is white with black text,
    # with no photograph under it; the photograph starts below it.
    wheel(s, 4, 25)
    wheel(s, 6, 25)
    time.sleep(0.5)
    shot = s.screenshot("zoom_scroll_top_left")
    header_rows = [y for y in range(20, 120) if any(shot.pixel(x, y) == (0, 0, 0) for x in range(300, 724))]
    check(header_rows, "the header is not in sight at the top of the scrolled page")
    band = [(x, y) for y in range(min(header_rows), max(header_rows) + 1) for x in range(0, sw - 20, 3)]
    check(not any(greenish(shot.pixel(x, y)) for x, y in band), "the header lies over the photograph")
    check(any(greenish(shot.pixel(x, max(header_rows) + 40)) for x in range(0, sw - 20, 5)),
          "no photograph under the header")

    # To the far corner: the photograph reaches the bottom right of the view, by the scroll bars.
    wheel(s, 5, 40)
    wheel(s, 7, 40)
    time.sleep(0.5)
    shot = s.screenshot("zoom_scroll_far_corner")
    bar_x = next(x for x in range(sw - 1, sw - 40, -1) if not column_is_bar(shot, x, 120, sh - 120))
    check(shot.pixel(bar_x, sh // 2) != WHITE, "the view's right edge shows no photograph at the far corner")

    # Actual Size: the whole board again, in the middle, and no scroll bar.
    s.key("ctrl+0")
    time.sleep(1)
    shot = s.screenshot("zoom_scroll_back")
    check(board_rect(shot, sw, sh) == (bx, by, bw, bh), "Actual Size does not bring the board back to its place")
    check(not column_is_bar(shot, sw - 6, by, by + bh), "a scroll bar stays after Actual Size")

    # 125 %: the USB circle's popup opens beside the circle, on the screen.
    s.key("ctrl+equal")
    time.sleep(0.2)
    s.key("ctrl+equal")
    s.move(sw - 3, sh // 2)
    time.sleep(1)
    shot = s.screenshot("zoom_scroll_125")
    x0, y0, w, h = board_rect(shot, sw, sh)
    check((w, h) == (750, 480), f"the board at 125 % is {w} x {h}")
    circle = (x0 + 32 * w // 600, y0 + 312 * h // 384, 65 * w // 600, 57 * h // 384)
    cx, cy = circle[0] + circle[2] // 2, circle[1] + circle[3] // 2
    s.move(cx, cy)
    popup = s.wait_window("USB Connector")
    s.settle(lambda: s.frame_extents(popup) != (0, 0, 0, 0), message="the popup got no frame")
    time.sleep(0.5)
    px, py, pw, ph = s.geometry(popup)
    left, right, top, bottom = s.frame_extents(popup)
    outer = (px - left, py - top, pw + left + right, ph + top + bottom)
    s.screenshot("zoom_scroll_usb_popup")
    overlaps = not (outer[0] >= circle[0] + circle[2] or outer[0] + outer[2] <= circle[0] or
                    outer[1] >= circle[1] + circle[3] or outer[1] + outer[3] <= circle[1])
    check(not overlaps, f"the popup {outer} lies over its circle {circle}")
    check(outer[0] >= 0 and outer[1] >= 0 and outer[0] + outer[2] <= sw and outer[1] + outer[3] <= sh,
          f"the popup {outer} is not wholly on the screen")


run(scenario, screen="1024x768x24")
