"""Where the board photograph shows in the main window: centred on the window's outer size (its
frame included), as the program places it, and nowhere else."""

BOARD_W, BOARD_H = 600, 384


def is_white(p):
    return all(c >= 250 for c in p)


def client_top(shot, x, y0, y1):
    """First row of the white client area below the menu bar, or None while it is not drawn."""
    for y in range(y0, y1):
        if is_white(shot.pixel(x, y)) and is_white(shot.pixel(x, y + 1)) and is_white(shot.pixel(x, y + 2)):
            return y
    return None


def board_centred(s, wid, shot):
    """Whether `shot` shows the photograph at the centred place of window `wid`: its corners
    inside are the photograph's, the white page just outside them. The window manager may still
    be placing the window, so the window is measured at each call."""
    x, y, w, h = s.geometry(wid)
    left, right, top, bottom = s.frame_extents(wid)
    outer_w, outer_h = w + left + right, h + top + bottom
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
