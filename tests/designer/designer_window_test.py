#!/usr/bin/env python3
"""The form designer on a real X server, with the build's plugin folder on its plugin path,
loads the component set's plugin, opens the minimal example's page with the components on
it, and shows the components' group in its widget box.

Usage: designer_window_test.py DESIGNER PLUGIN_ROOT PAGE_UI. The screenshot is kept under
E2E_SHOTS. The plugin draws each component's icon as a tile with a pale yellow face
(255, 255, 160), a colour the designer itself does not use, so the group's entries can be
found in the widget box on the left of the screen.
"""

import os
import subprocess
import sys
import tempfile

import harness
from harness import check

ICON_FACE = (255, 255, 160)
# Enough face pixels for two icons; one icon tile has about 200.
MIN_ICON_PIXELS = 300


def icon_pixels(image, left, right):
    return sum(1 for y in range(image.height) for x in range(left, right) if image.pixel(x, y) == ICON_FACE)


def scenario(session, plugin_root, page_ui):
    config = tempfile.mkdtemp(prefix="designer-home-")
    log_path = os.path.join(config, "designer.log")
    # A fresh configuration, so the window and its docks are where a first start puts them.
    env = dict(session.env, QT_PLUGIN_PATH=plugin_root, HOME=config, XDG_CONFIG_HOME=config,
               QT_DEBUG_PLUGINS="1")
    with open(log_path, "w") as log:
        designer = subprocess.Popen([session.program, page_ui], env=env, stdout=log, stderr=subprocess.STDOUT)
        session.procs.append(designer)
        main = session.wait_window("Qt Designer", 60)
        width, _ = session.screen_size()
        # The page opens inside the designer's window; once it has, the object inspector on
        # the right lists its components with their icons.
        session.settle(lambda: icon_pixels(session.screenshot("designer_page"), width // 2, width) >= MIN_ICON_PIXELS,
                       60, "the page's components do not show in the object inspector")
        session.activate(main)
        x, y, _, _ = session.geometry(main)
        # The widget box's filter field is at the top of the box, on the left, under the
        # menu bar and the tool bar; typing there leaves only the matching components.
        session.click(x + 127, y + 90)
        subprocess.run(["xdotool", "type", "--delay", "30", "Board"], env=session.env, check=True)
        session.settle(lambda: icon_pixels(session.screenshot("designer_widget_box"), 0, width // 4) >= MIN_ICON_PIXELS,
                       30, "the components' group does not show in the widget box")
    text = open(log_path, errors="replace").read()
    check("boardsetupctrls_designer.so\" loaded library" in text,
          "the designer did not load the plugin:\n" + text[-3000:])


def main():
    designer, plugin_root, page_ui = sys.argv[1:4]
    sys.argv = [sys.argv[0], designer]
    harness.run(lambda session: scenario(session, plugin_root, page_ui))


if __name__ == "__main__":
    main()
