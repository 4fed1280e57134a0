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
    """A temporary tree of the given files ({"platform/a.h": ["platform/b.h"], ...})."""
    folder = tempfile.TemporaryDirectory()
    root = Path(folder.name)
    for name in include_map.FOLDERS:
        (root / name).mkdir()
    for name, includes in files.items():
        (root / name).write_text("".join(f'#include "{i}"\n' for i in includes) + "#include <QWidget>\n")
    return folder, root


# A clean tree every case starts from: each layer uses the one below; in setupctrls the circle
# reaches the board and the popup, and neither reaches back.
CLEAN = {
    "platform/events.h": [],
    "platform/events.cpp": ["platform/events.h"],
    "driver/kordrv.h": ["platform/events.h"],
    "setupctrls/board_image.h": ["platform/events.h"],
    "setupctrls/board_image.cpp": ["setupctrls/board_image.h"],
    "setupctrls/board_highlight.h": ["setupctrls/board_image.h", "setupctrls/popup_form.h"],
    "setupctrls/board_highlight.cpp": ["setupctrls/board_highlight.h"],
    "setupctrls/popup_form.h": [],
    "setupctrls/popup_form.cpp": ["setupctrls/popup_form.h", "driver/kordrv.h"],
    "app/main_form.h": ["setupctrls/board_image.h"],
    "designer/plugin.cpp": ["setupctrls/board_image.h", "platform/events.h"],
}

CASES = [
    # (name, files changed or added, the problem's words or None when the tree must pass)
    ("the clean tree", {}, None),
    ("a source file of its own reaching up within its layer",
     {"setupctrls/board_highlight_menus.cpp": ["setupctrls/board_highlight.h"]}, None),
    ("platform reaching up", {"platform/events.cpp": ["platform/events.h", "app/main_form.h"]},
     "platform/events includes app/main_form"),
    ("the driver reaching the components", {"driver/kordrv.h": ["setupctrls/board_image.h"]},
     "driver/kordrv includes setupctrls/board_image"),
    ("the components reaching the program", {"setupctrls/popup_form.h": ["app/main_form.h"]},
     "setupctrls/popup_form includes app/main_form"),
    ("the designer plugin reaching the driver", {"designer/plugin.cpp": ["driver/kordrv.h"]},
     "designer/plugin includes driver/kordrv"),
    ("the designer plugin reaching the program", {"designer/plugin.cpp": ["app/main_form.h"]},
     "designer/plugin includes app/main_form"),
    ("a circle in a layer", {"app/a.h": ["app/b.h"], "app/b.h": ["app/a.h"]},
     "include circle: app/a -> app/b"),
    ("the board reaching its circles",
     {"setupctrls/board_image.cpp": ["setupctrls/board_image.h", "setupctrls/board_highlight.h"]},
     "include circle: setupctrls/board_highlight -> setupctrls/board_image"),
    ("the popup reaching its circle through a source file",
     {"setupctrls/popup_form.cpp": ["setupctrls/popup_form.h", "setupctrls/board_highlight.h"]},
     "include circle: setupctrls/board_highlight -> setupctrls/popup_form"),
    ("a circle through three components",
     {"setupctrls/popup_form.h": ["setupctrls/ring.h"], "setupctrls/ring.h": ["setupctrls/board_highlight.h"]},
     "include circle: setupctrls/board_highlight -> setupctrls/popup_form -> setupctrls/ring"),
    ("a header that is not there", {"app/main_form.h": ["app/gone.h"]}, "included but not found: app/gone.h"),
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
        circle = {"setupctrls/popup_form.cpp": ["setupctrls/popup_form.h", "setupctrls/board_highlight.h"]}
        folder, root = tree({**CLEAN, **circle})
        with folder:
            text = include_map.draw(include_map.components(root))
        for heading in ("designer/", "app/", "setupctrls/", "driver/", "platform/"):
            self.assertIn(heading, text)
        self.assertIn("circle: board_highlight <-> popup_form", text)
        # Layers top down.
        self.assertLess(text.index("app/"), text.index("setupctrls/"))
        self.assertLess(text.index("setupctrls/"), text.index("platform/"))


if __name__ == "__main__":
    unittest.main()
