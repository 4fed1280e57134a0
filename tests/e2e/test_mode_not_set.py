"""A channel saved as a typo (A=rs999) is not RS 232 anywhere, in a real window: the tour's Mode
Settings popup shows no cap on any drawn jumper (the selector left bare) and its list says "Not
set", and the status line read off the screen says "Mode Settings: channel A, Not set" with no
"RS 232" in it."""

import os
import subprocess

from harness import check, run
from status_reading import StatusLine, squeezed

HELP = "Instructions for Settings utility"
# The dark red of a jumper's cap.
CAP = (128, 0, 0)


def near(p, q, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def scenario(s):
    folder = os.path.join(s.config, "NbQuadportSetup")
    os.makedirs(folder)
    with open(os.path.join(folder, "Settings.ini"), "w", encoding="utf-8") as f:
        f.write("[ChannelPlan]\nA=rs999\nB=rs422\n")

    s.start()
    main = s.wait_window("Setup")
    help_window = s.wait_window(HELP, timeout=30)
    s.settle(lambda: s.frame_extents(help_window) != (0, 0, 0, 0), message="the help window got no frame")
    s.activate(help_window)
    s.key("Return")
    popup = s.wait_window("Mode Settings")
    status = StatusLine(s, main, "not_set_status")
    status.shows("Mode Settings: channel A, Not set", absent=("RS 232", "RS232"))

    # No cap anywhere in the popup: the drawings show the selector left bare.
    x, y, w, h = s.geometry(popup)

    def caps():
        shot = s.screenshot("not_set_popup")
        return sum(1 for py in range(y, y + h) for px in range(x, x + w) if near(shot.pixel(px, py), CAP, 12))
    check(caps() == 0, "the Mode Settings popup draws jumper caps for a channel that is not set")

    # The list says "Not set" (read off the screen, sparse text over the whole popup).
    part = os.path.join(s.shots, "not_set_popup_text.png")
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env,
                          stdout=subprocess.PIPE, check=True).stdout
    subprocess.run(["convert", "ppm:-", "-crop", f"{w}x{h}+{x}+{y}", "+repage", part], input=data, check=True)
    readings = []
    for times in (3, 4):
        enlarged = subprocess.run(["convert", part, "-filter", "Lanczos", "-resize", f"{times * 100}%", "png:-"],
                                  stdout=subprocess.PIPE, check=True).stdout
        out = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "11"], input=enlarged,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, timeout=60)
        readings.append(out.stdout.decode(errors="replace"))
    check(any("Notset" in squeezed(r) for r in readings), f"the popup's list does not say Not set: {readings!r}")
    check(not any("RS232Mode" in squeezed(r) for r in readings), f"the popup shows RS 232 Mode: {readings!r}")


run(scenario)
