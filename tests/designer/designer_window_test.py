#!/usr/bin/env python3
"""The form designer, started on a real X server with the plugin's folder on its plugin path,
loads the plugin and shows the component set's group in its widget box.

Usage: designer_window_test.py DESIGNER PLUGIN_ROOT. The screenshot is kept under E2E_SHOTS.
The plugin draws each component's icon as a tile with a pale yellow face (255, 255, 160), a
colour nothing of the designer itself uses, so the group's icons can be found on the screen.
"""

import os
import sys
import tempfile

import harness
from harness import Failure, check

ICON_FACE = (255, 255, 160)
GROUP = "Board Setup Components"


def count_icon_pixels(image, right):
    count = 0
    for y in range(image.height):
        for x in range(right):
            if image.pixel(x, y) == ICON_FACE:
                count += 1
    return count


def scenario(session, plugin_root):
    config = tempfile.mkdtemp(prefix="designer-config-")
    log_path = os.path.join(config, "designer.log")
    log = open(log_path, "w")
    env = dict(session.env, QT_PLUGIN_PATH=plugin_root, XDG_CONFIG_HOME=config, QT_DEBUG_PLUGINS="1",
               HOME=config)
    import subprocess
    designer = subprocess.Popen([session.program], env=env, stdout=log, stderr=subprocess.STDOUT)
    session.procs.append(designer)
    try:
        main = session.wait_window("Qt Widgets Designer", 60) if session.find_windows("Qt Widgets Designer") \
            else session._wait_for(lambda: (session.find_windows("Qt Designer") or [None])[0], 60,
                                   "the designer's main window did not open")
        # The start-up dialog for a new form stays out of the way of the widget box, on the left.
        session.settle(lambda: session.find_windows("New Form"), 30, "no New Form dialog")
        session.key("Escape", window=session.find_windows("New Form")[0])
        session.wait_no_window("New Form", 20)
        # The widget box filter narrows the box to the components, so the group shows whatever
        # the screen size.
        session.activate(main)
        width, height = session.screen_size()
        session.move(120, 80)
        subprocess.run(["xdotool", "type", "--delay", "20", "Board"], env=session.env, check=True)
        shot = session.settle(lambda: (lambda img: img if count_icon_pixels(img, width // 3) > 100 else None)(
            session.screenshot("designer_widget_box")), 20, "the components' icons do not show in the widget box")
        check(shot is not None, "no screenshot")
    finally:
        log.close()
    text = open(log_path, errors="replace").read()
    check("boardsetupctrls_designer" in text, "the designer did not look at the plugin:\n" + text[-2000:])
    check("Cannot load library" not in text or "boardsetupctrls_designer" not in
          "".join(l for l in text.splitlines() if "Cannot load library" in l),
          "the designer could not load the plugin:\n" + text[-2000:])


def main():
    designer, plugin_root = sys.argv[1], sys.argv[2]
    sys.argv = [sys.argv[0], designer]
    harness.run(lambda session: scenario(session, plugin_root))


if __name__ == "__main__":
    main()
