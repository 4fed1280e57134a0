"""At 200 % (QT_SCALE_FACTOR=2) the jumper drawings are drawn in screen pixels: a crop of a
jumper in the tour's popup shows only the drawing's own colours, with no blended pixels at its
edges, and its outline is two screen pixels wide."""

import os

from harness import check, run

HELP = "Instructions for Settings utility"
MODE = "Mode Settings"
SCALE = 2
# Colours of a jumper drawing: black outline, grey base, dark red cap, yellow pins.
DRAWING = {(0, 0, 0), (128, 128, 128), (128, 0, 0), (255, 255, 0)}


def scenario(s):
    s.start(extra_env={"QT_SCALE_FACTOR": str(SCALE)})
    main = s.wait_window("Setup")
    s.settle(lambda: "MAXIMIZED_VERT" in s.window_state(main), message="main window not maximised")
    s.wait_window(HELP, timeout=30)
    s.dismiss(HELP, "Escape")
    tour = s.wait_window(MODE)

    # The first two-pin jumper of the mode panel ("RS485 Mode TX", at 48, 56 in the panel,
    # 34 x 18) and the three-pin jumper (48, 16, 43 x 18), in screen pixels.
    jumpers = {"two-pin": (48, 56, 34, 18), "three-pin": (48, 16, 43, 18)}

    def shown():
        # The popup may still be moved to its place beside the frame while it is first shown: a
        # screenshot counts only when the window stood still around it.
        place = s.geometry(tour)
        shot = s.screenshot("scaled_0_tour")
        if s.geometry(tour) != place:
            return None
        x, y, w, h = jumpers["two-pin"]
        # The centre of its left pin (11, 9 in the drawing) is yellow.
        pin = shot.pixel(place[0] + SCALE * (x + 11), place[1] + SCALE * (y + 9))
        return (place, shot) if pin == (255, 255, 0) else None

    (tx, ty, tw, th), shot = s.settle(shown, message="no jumper drawing in the tour's popup")
    for name, (x, y, w, h) in jumpers.items():
        left, top, width, height = tx + SCALE * x, ty + SCALE * y, SCALE * w, SCALE * h
        background = shot.pixel(left - 2, top + height // 2)
        colours = {}
        for py in range(top, top + height):
            for px in range(left, left + width):
                colours[shot.pixel(px, py)] = colours.get(shot.pixel(px, py), 0) + 1
        foreign = {c: n for c, n in colours.items() if c not in DRAWING and c != background}
        check(not foreign, f"the {name} jumper shows blended colours {sorted(foreign.items())[:6]}")
        check({(0, 0, 0), (255, 255, 0)} <= set(colours), f"the {name} jumper lacks its outline or its pins")
        # Along the middle row from the left edge: the outline is two screen pixels, then the fill.
        row = [shot.pixel(left + i, top + height // 2) for i in range(8)]
        first = row.index((0, 0, 0)) if (0, 0, 0) in row else None
        check(first is not None and first <= 2 and row[first + 1] == (0, 0, 0) and row[first + 2] != (0, 0, 0),
              f"the {name} jumper's outline at 200 % is not two pixels wide: {row}")
        subprocess_crop(s, name, left, top, width, height)


def subprocess_crop(s, name, left, top, width, height):
    """Keeps an enlarged crop of the jumper beside the screenshots, for people to look at."""
    import subprocess
    source = os.path.join(s.shots, "scaled_0_tour.png")
    target = os.path.join(s.shots, f"scaled_jumper_{name}.png")
    subprocess.run(["convert", source, "-crop", f"{width + 8}x{height + 8}+{left - 4}+{top - 4}", "+repage",
                    "-scale", "800%", target], check=True, timeout=60)


run(scenario, screen="1920x1080x24")
