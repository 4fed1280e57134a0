#!/usr/bin/env python3
"""The layering check of include_map.py over small made-up trees: what must pass, what must
fail. The check of the real tree is a test of its own (include_layering)."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import include_map  # noqa: E402


def tree(files):
    """A temporary tree of the given files ({"BoardSetup/platform/a.h": [...], ...})."""
    folder = tempfile.TemporaryDirectory()
    root = Path(folder.name)
    for name in include_map.FOLDERS:
        (root / name).mkdir(parents=True)
    for name, includes in files.items():
        (root / name).write_text("".join(f'#include "{i}"\n' for i in includes) + "#include <QWidget>\n")
    return folder, root


PLATFORM = "BoardSetup/platform"
BOARD = "BoardSetup/setupctrls/board"
PANELS = "BoardSetup/setupctrls/panels"
DRIVER = "BoardSetup/driver"

# A clean tree every case starts from: each folder uses the ones below it; on the board the
# circle reaches the board and the popup, and neither reaches back.
CLEAN = {
    f"{PLATFORM}/events.h": [],
    f"{PLATFORM}/events.cpp": [f"{PLATFORM}/events.h"],
    f"{DRIVER}/kordrv.h": [f"{PLATFORM}/events.h"],
    f"{PANELS}/radio_panel.h": [f"{PLATFORM}/events.h"],
    f"{BOARD}/board_image.h": [f"{PLATFORM}/events.h"],
    f"{BOARD}/board_image.cpp": [f"{BOARD}/board_image.h"],
    f"{BOARD}/board_highlight.h": [f"{BOARD}/board_image.h", f"{BOARD}/popup_form.h", f"{PANELS}/radio_panel.h"],
    f"{BOARD}/board_highlight.cpp": [f"{BOARD}/board_highlight.h"],
    f"{BOARD}/popup_form.h": [],
    f"{BOARD}/popup_form.cpp": [f"{BOARD}/popup_form.h"],
    "BoardSetup/setupctrls/supporter/setup_supporter.cpp": [f"{DRIVER}/kordrv.h", f"{BOARD}/board_image.h"],
    "app/plan/channel_plan.h": [f"{PANELS}/radio_panel.h"],
    "app/page/main_form.h": [f"{BOARD}/board_image.h", "app/plan/channel_plan.h"],
    "designer/plugin.cpp": [f"{BOARD}/board_image.h", f"{PLATFORM}/events.h"],
}

CASES = [
    # (name, files changed or added, the problem's words or None when the tree must pass)
    ("the clean tree", {}, None),
    ("a source file of its own reaching up within its folder",
     {f"{BOARD}/board_highlight_menus.cpp": [f"{BOARD}/board_highlight.h"]}, None),
    ("platform reaching up", {f"{PLATFORM}/events.cpp": [f"{PLATFORM}/events.h", "app/page/main_form.h"]},
     "platform/events includes app/page/main_form: BoardSetup/platform may not include app/page"),
    ("the driver reaching the components", {f"{DRIVER}/kordrv.h": [f"{BOARD}/board_image.h"]},
     "driver/kordrv includes BoardSetup/setupctrls/board/board_image"),
    ("the panels reaching the board", {f"{PANELS}/radio_panel.h": [f"{BOARD}/popup_form.h"]},
     "BoardSetup/setupctrls/panels may not include BoardSetup/setupctrls/board"),
    ("the components reaching the program", {f"{BOARD}/popup_form.h": ["app/page/main_form.h"]},
     "board/popup_form includes app/page/main_form"),
    ("a lower program folder reaching a higher one", {"app/plan/channel_plan.h": ["app/page/main_form.h"]},
     "app/plan may not include app/page"),
    ("the designer plugin reaching the driver", {"designer/plugin.cpp": [f"{DRIVER}/kordrv.h"]},
     "designer/plugin includes BoardSetup/driver/kordrv"),
    ("the designer plugin reaching the program", {"designer/plugin.cpp": ["app/page/main_form.h"]},
     "designer/plugin includes app/page/main_form"),
    ("a circle in a folder", {"app/page/a.h": ["app/page/b.h"], "app/page/b.h": ["app/page/a.h"]},
     "include circle: app/page/a -> app/page/b"),
    ("the board reaching its circles",
     {f"{BOARD}/board_image.cpp": [f"{BOARD}/board_image.h", f"{BOARD}/board_highlight.h"]},
     f"include circle: {BOARD}/board_highlight -> {BOARD}/board_image"),
    ("the popup reaching its circle through a source file",
     {f"{BOARD}/popup_form.cpp": [f"{BOARD}/popup_form.h", f"{BOARD}/board_highlight.h"]},
     f"include circle: {BOARD}/board_highlight -> {BOARD}/popup_form"),
    ("a circle through three components",
     {f"{BOARD}/popup_form.h": [f"{BOARD}/ring.h"], f"{BOARD}/ring.h": [f"{BOARD}/board_highlight.h"]},
     f"include circle: {BOARD}/board_highlight -> {BOARD}/popup_form -> {BOARD}/ring"),
    ("a header that is not there", {"app/page/main_form.h": ["app/page/gone.h"]},
     "included but not found: app/page/gone.h"),
]


class LayeringCheck(unittest.TestCase):
    def test_cases(self):
        for name, change, problem in CASES:
            with self.subTest(name):
                folder, root = tree({**CLEAN, **change})
                with folder:
                    found = include_map.problems(include_map.components(root))
                if problem is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(problem in line for line in found), found)

    def test_the_map_names_every_layer_and_the_circles(self):
        circle = {f"{BOARD}/popup_form.cpp": [f"{BOARD}/popup_form.h", f"{BOARD}/board_highlight.h"]}
        folder, root = tree({**CLEAN, **circle})
        with folder:
            text = include_map.draw(include_map.components(root))
        for heading in ("designer/", "app/page/", "app/plan/", f"{BOARD}/", f"{PANELS}/", f"{DRIVER}/", f"{PLATFORM}/"):
            self.assertIn(heading + "  ", text)
        self.assertIn("circle: board_highlight <-> popup_form", text)
        # Folders top down.
        order = ["designer/", "app/page/", "app/plan/", f"{BOARD}/", f"{PANELS}/", f"{PLATFORM}/"]
        self.assertEqual([text.index(h + "  ") for h in order], sorted(text.index(h + "  ") for h in order))


if __name__ == "__main__":
    unittest.main()
