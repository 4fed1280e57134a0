"""Fit to Window on a 1920 x 1080 screen: the board grows to fill the client area under the
header and above the status line, its circles lie over their places on the photograph, and
hovering a circle at its zoomed place opens the right popup beside the circle, on the screen."""

from harness import check, run

HELP = "Instructions for Settings utility"
MODE = "Mode Settings"
USB = "USB Connector"
WHITE = (255, 255, 255)


def board_rect(shot, left, top, right, bottom):
    """The part of the client area that is not the white page: the board, as a rectangle. The
    column measured runs near the board's left edge, clear of the centred header."""
    mid_y = (top + bottom) // 2
    xs = [x for x in range(left, right) if shot.pixel(x, mid_y) != WHITE]
    ys = [y for y in range(top, bottom) if shot.pixel(xs[0] + 3, y) != WHITE]
    return xs[0], ys[0], xs[-1] - xs[0] + 1, ys[-1] - ys[0] + 1


def near_white(shot, x, y):
    """A white pixel within one pixel of (x, y): the glint look's ring centre line, white on the
    line itself and turning to the ring's yellow within a few pixels (so blue may have begun to
    fall), where the board's green has no red to speak of."""
    def white(p):
        return p[0] >= 240 and p[1] >= 240 and p[2] >= 180
    return any(white(shot.pixel(x + dx, y + dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def popup_place(s, popup):
    px, py, pw, ph = s.geometry(popup)
    pl, pr, pt, pb = s.frame_extents(popup)
    return px - pl, py - pt, pw + pl + pr, ph + pt + pb


def check_beside(s, title, popup, circle):
    """The popup lies wholly on the screen and clear of its circle's rectangle (x, y, w, h)."""
    x, y, w, h = popup_place(s, popup)
    sw, sh = s.screen_size()
    check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh, f"{title} popup {(x, y, w, h)} is not on the screen")
    cx, cy, cw, ch = circle
    clear = x >= cx + cw or x + w <= cx or y >= cy + ch or y + h <= cy
    check(clear, f"{title} popup {(x, y, w, h)} lies over its circle {tuple(round(v) for v in circle)}")


def scenario(s):
    s.start()
    main = s.wait_window("Setup")
    s.settle(lambda: "MAXIMIZED_VERT" in s.window_state(main), message="main window not maximised")
    # The help window opens by itself over the board; it is closed while the board is measured.
    s.wait_window(HELP, timeout=30)
    s.dismiss(HELP)

    mx, my, mw, mh = s.geometry(main)
    left, right, top, bottom = s.frame_extents(main)
    client_top = s.settle(lambda: next((y for y in range(my, my + 80) if s.screenshot("fit_0").pixel(mx + 3, y) ==
                                        WHITE), None), message="no client area")
    # The status line closes the client area at the bottom.
    shot = s.screenshot("fit_0")
    client_bottom = 1 + max(y for y in range(my + mh - 80, my + mh) if shot.pixel(mx + 3, y) == WHITE)

    # View, Fit to Window, from the keyboard.
    s.menu_command(main, "alt+v", "f")

    # The board is measured once two screenshots in a row agree: a shot taken while the menu
    # that gave the command was still going, or while the board was being painted, measured
    # the menu or half a paint with it.
    seen = []

    def grown():
        rect = board_rect(s.screenshot("fit_1"), mx, client_top, mx + mw, client_bottom)
        seen.append(rect)
        return rect if rect[2] > 600 and seen[-2:-1] == [rect] else None

    bx, by, bw, bh = s.settle(grown, message="the board did not grow with Fit to Window")
    check(bw >= 1200, f"the fitted board is {bw} wide, expected at least 1200")
    check(by + bh <= client_bottom, "the fitted board runs past the bottom of the client area")
    zoom = bw / 600
    check(abs(bh - 384 * zoom) <= 1, f"the board is {bw} x {bh}: not the photograph's proportions")
    # The board stays centred on the window's outer size.
    outer_w, outer_h = mw + left + right, mh + top + bottom
    board_x, board_y = bx - mx, by - client_top
    check(abs(board_x - (outer_w - bw) // 2) <= 1, f"board left {board_x}, expected {(outer_w - bw) // 2}")
    check(abs(board_y - (outer_h - bh) // 2) <= 1, f"board top {board_y}, expected {(outer_h - bh) // 2}")

    # Help, How to use this program, then its Start (Esc) opens the mode circle's popup, pinned,
    # beside the zoomed circle.
    s.menu_command(main, "alt+h", "o")
    s.wait_window(HELP)
    s.dismiss(HELP, "Escape")
    tour = s.wait_window(MODE)
    check_beside(s, MODE, tour, (bx + zoom * 264, by + zoom * 24, zoom * 281, zoom * 81))

    # While its popup is active the circle shows its glint look: a white line along the ring's
    # centre, at 0.875 of the way from the circle's centre to its edge, over its zoomed place.
    shot = s.screenshot("fit_2_tour")
    half_w, half_h = zoom * 281 / 2, zoom * 81 / 2
    centre_x, centre_y = bx + zoom * 264 + half_w, by + zoom * 24 + half_h
    points = [(centre_x - 0.875 * half_w, centre_y), (centre_x + 0.875 * half_w, centre_y),
              (centre_x, centre_y + 0.875 * half_h)]
    lit = [near_white(shot, round(x), round(y)) for x, y in points]
    check(all(lit), f"the ring's white centre line is not where the zoomed circle lies: {lit}")
    tx, ty, tw, th = s.geometry(tour)
    s.click(tx + tw - 64 + 29, ty + th - 44 + 12)
    s.wait_no_window(MODE)

    # Hovering the USB circle at its zoomed place opens its popup beside it.
    s.move(bx + round(zoom * (32 + 32)), by + round(zoom * (312 + 28)))
    usb = s.wait_window(USB)
    check_beside(s, USB, usb, (bx + zoom * 32, by + zoom * 312, zoom * 65, zoom * 57))
    s.screenshot("fit_3_hover")
    s.move(mx + mw - 40, client_top + 200)
    s.wait_no_window(USB)


run(scenario, screen="1920x1080x24")
