"""The Channel Plan window on the screens where it has the least room, at a large scale
(1366 x 768 at 150 %, 1920 x 1080 at 200 %), with the tour's popup open as at a first start: the
window lies whole on the screen and leaves the block it outlines in sight, its two columns of
rows side by side and its button row readable; Close answers."""

from harness import Failure, Session, check, run

HELP = "Instructions for Settings utility"
MARK = (0, 160, 255)
SIZES = (("1366x768x24", "1.5"), ("1920x1080x24", "2"))


def near(p, q, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def outline(shot):
    """The block outline's pixels on the screen as (left, top, right, bottom) and whether its top
    and bottom edges show whole: a row of outline pixels across most of its width at each end."""
    rows = {}
    # Every second pixel each way: the outline is three pixels wide at the least.
    for y in range(0, shot.height, 2):
        xs = [x for x in range(0, shot.width, 2) if near(shot.pixel(x, y), MARK)]
        if xs:
            rows[y] = xs
    if not rows:
        return None
    top, bottom = min(rows), max(rows)
    left = min(min(xs) for xs in rows.values())
    right = max(max(xs) for xs in rows.values())
    whole = all(len(rows[y]) * 2 > (right - left) * 0.6 for y in (top, bottom))
    return (left, top, right, bottom), whole


def scenario_at(program, screen, scale):
    s = Session(program, screen)
    tag = f"{screen.split('x24')[0]}_{scale}"
    try:
        s.start(extra_env={"QT_SCALE_FACTOR": scale})
        main = s.wait_window("Setup")
        s.wait_window(HELP, timeout=30)
        s.dismiss(HELP, "Escape")
        s.wait_window("Mode Settings")
        plan = s.open_channel_plan(main)
        sw, sh = s.screen_size()

        def frame():
            x, y, w, h = s.geometry(plan)
            left, right, top, bottom = s.frame_extents(plan)
            return (x - left, y - top, x + w + right, y + h + bottom) if (left, right, top, bottom) != (0, 0, 0, 0) else None
        fx0, fy0, fx1, fy1 = s.steady(frame, message=f"{tag}: the Channel Plan window got no frame")
        check(fx0 >= 0 and fy0 >= 0 and fx1 <= sw and fy1 <= sh,
              f"{tag}: the Channel Plan window ({fx0}, {fy0}) to ({fx1}, {fy1}) leaves the {sw} x {sh} screen")

        def outlined():
            seen = outline(s.screenshot(f"plan_scaled_{tag}"))
            return seen if seen and seen[1] else None
        try:
            (ox0, oy0, ox1, oy1), _ = s.settle(outlined, timeout=20, message="")
        except Failure:
            raise Failure(f"{tag}: the outline of channel A's block is not in sight whole: {outline(s.screenshot(tag))}")
        check(ox1 < fx0 or ox0 >= fx1 or oy1 < fy0 or oy0 >= fy1,
              f"{tag}: the Channel Plan window ({fx0}, {fy0}) to ({fx1}, {fy1}) covers the outlined block "
              f"({ox0}, {oy0}) to ({ox1}, {oy1})")

        # The two columns side by side: channel B's name at the top right; the button row whole.
        x, y, w, h = s.geometry(plan)
        unit = round(float(scale) * 40)
        names = s.read_text(f"plan_scaled_{tag}_b", x + w // 2, y, w // 2, unit)
        check(any("Channel B" in r for r in names), f"{tag}: channel B's name is not in sight: {names}")
        buttons = s.read_text(f"plan_scaled_{tag}_buttons", x, y + h - unit, w, unit - 2)
        check(any("Same as" in r for r in buttons) and any("Close" in r for r in buttons),
              f"{tag}: the button row is not whole: {buttons}")

        s.key("alt+c", window=plan)
        s.wait_no_window("Channel Plan")
    finally:
        s.close()


def scenario(first):
    # The harness starts one session; each size gets its own.
    first.close()
    for screen, scale in SIZES:
        scenario_at(first.program, screen, scale)


run(scenario)
