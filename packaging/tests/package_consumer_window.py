#!/usr/bin/env python3
"""The consumer's page, built against the installed packages, on a real X server: the window
comes up and the board shows its photograph (many colours where an empty board is one face
colour). The screenshot is kept under E2E_SHOTS.

Usage: package_consumer_window.py CONSUMER_PROGRAM (run in the folder that holds board.jpg)
"""

import os
import subprocess
import sys

import harness
from harness import check

TITLE = "Relay Card Setup"
# The board's place on the page (consumer_page.ui): at 10, 10, 300 by 200.
BOARD = (10, 10, 300, 200)
# The photograph has hundreds of colours; an empty board is its face and the dashes of
# nothing else.
MIN_COLOURS = 50


def colours(image, x, y, w, h):
    return len({image.pixel(x + i, y + j) for j in range(0, h, 2) for i in range(0, w, 2)})


def scenario(session):
    page = subprocess.Popen([session.program, "--show"], env=session.env, cwd=os.getcwd(),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    session.procs.append(page)
    wid = session.wait_window(TITLE, 60)
    x, y, _, _ = session.geometry(wid)
    bx, by, bw, bh = BOARD

    def board_shown():
        return colours(session.screenshot("package_consumer_page"), x + bx, y + by, bw, bh) >= MIN_COLOURS or None

    session.settle(board_shown, 30, "the board's photograph does not show in the consumer's window")
    session.dismiss(TITLE)
    try:
        code = page.wait(20)
    except subprocess.TimeoutExpired:
        raise harness.Failure("the consumer's page did not end when its window closed")
    check(code == 0, f"the consumer's page ended with {code}: {page.stdout.read()}")


if __name__ == "__main__":
    harness.run(scenario)
