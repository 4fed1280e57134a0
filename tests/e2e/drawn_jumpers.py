"""The jumper drawings of the Channel Plan window as a person sees them on the screen: where the
yellow pins are, and on which of them a red cap sits."""

YELLOW = (255, 255, 0)
CAP = (128, 0, 0)

# What each mode's jumper block shows, as `placement` reads it: the three-pin family jumper's
# cap on the left (RS232 side), on the right or nowhere, then each two-pin jumper closed (1) or
# open (0), from RS485 Mode TX down to TxRx-.
PLACEMENTS = {
    "rs232": "L00000",
    "rs422": "R00000",
    "rs485-2w": "R11011",
    "rs485-2w-term": "R11111",
    "rs485-4w": "R10000",
    "rs485-4w-term": "R10100",
    "off": "O00000",
}


def pin_rows(shot, x0, y0, x1, y1):
    """Rows of yellow pins in a rectangle: (y, [x, ...]) from the top, one entry per drawing."""
    rows = {}
    for y in range(y0, y1):
        xs = [x for x in range(x0, x1) if shot.pixel(x, y) == YELLOW]
        if xs:
            rows[y] = xs
    # Each pin is a few rows tall: keep the middle row of each run of rows.
    drawings, run_rows = [], []
    for y in sorted(rows) + [None]:
        if run_rows and (y is None or y != run_rows[-1] + 1):
            middle = run_rows[len(run_rows) // 2]
            drawings.append((middle, rows[middle]))
            run_rows = []
        if y is not None:
            run_rows.append(y)
    return drawings


def pins(xs):
    """The runs of neighbouring columns in a row of yellow pixels: one run per pin."""
    runs = []
    for x in xs:
        if runs and x == runs[-1][-1] + 1:
            runs[-1].append(x)
        else:
            runs.append([x])
    return runs


def drawn_state(shot, y, xs):
    """One drawing's state through its pins' middle row: a two-pin jumper's cap covers the gap
    between its pins; a three-pin jumper's cap covers the gap after the first pin (left) or
    before the last (right)."""
    runs = pins(xs)
    left = shot.pixel(runs[0][-1] + 1, y) == CAP
    right = shot.pixel(runs[-1][0] - 1, y) == CAP
    if len(runs) == 2:
        return "1" if left else "0"
    if len(runs) == 3:
        return "L" if left else "R" if right else "O"
    return "?"


def channel_placements(shot, x, y, w, h):
    """The four channels' blocks as the plan window at (x, y, w, h) draws them, A to D (A and B
    side by side above C and D), each as `PLACEMENTS` writes a placement; None while not every
    block shows its six drawings."""
    halves = []
    for x0, x1 in ((x, x + w // 2), (x + w // 2, x + w)):
        drawings = pin_rows(shot, x0, y, x1, y + h)
        if len(drawings) != 12:
            return None
        states = "".join(drawn_state(shot, row, xs) for row, xs in drawings)
        halves.append((states[:6], states[6:]))
    (a, c), (b, d) = halves
    return {"A": a, "B": b, "C": c, "D": d}
