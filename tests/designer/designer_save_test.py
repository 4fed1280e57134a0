#!/usr/bin/env python3
"""The form designer on a real X server opens a page made of the component set through the
plugin and saves it untouched: the file it writes is byte for byte the one it opened. So
nothing of the designer's own state (design mode, anchors) is saved with a page, link names
and the picture file keep their untranslated marks, and the board's stored size stands
although its picture file is not there.

Usage: designer_save_test.py DESIGNER PLUGIN_ROOT PAGE_UI [SAVED_COPY]. The page is the one
that designer_saved_page_test builds with uic and loads with QUiLoader. With SAVED_COPY the
designer's output is also written there, for a person to compare after a change.
"""

import difflib
import os
import shutil
import subprocess
import sys
import tempfile

import harness
from harness import check


def scenario(session, plugin_root, page_ui, saved_copy):
    home = tempfile.mkdtemp(prefix="designer-save-")
    # The page's picture file is named relative to the working folder, where it is missing.
    work = os.path.join(home, "page")
    os.makedirs(work)
    page = os.path.join(work, os.path.basename(page_ui))
    shutil.copyfile(page_ui, page)
    before = open(page_ui, "rb").read()
    os.utime(page, (0, 0))
    env = dict(session.env, QT_PLUGIN_PATH=plugin_root, HOME=home, XDG_CONFIG_HOME=home)
    log_path = os.path.join(home, "designer.log")
    with open(log_path, "w") as log:
        designer = subprocess.Popen([session.program, page], env=env, cwd=work, stdout=log,
                                    stderr=subprocess.STDOUT)
        session.procs.append(designer)
        main = session.wait_window("Qt Designer", 60)
        # Until the designer has opened the page there is no form to save, and the key does
        # nothing; it is pressed again until the file is written.
        def saved():
            session.activate(main)
            session.key("ctrl+s")
            return session._poll(lambda: os.stat(page).st_mtime > 0 or None, 5)

        session.settle(saved, 60, "the designer did not save the page")
        session.screenshot("designer_saved")
    after = open(page, "rb").read()
    if saved_copy:
        shutil.copyfile(page, saved_copy)
    log = open(log_path, errors="replace").read()
    check("is not supported" not in log, "the designer cannot edit a property of the components:\n" + log[-3000:])
    diff = "".join(difflib.unified_diff(before.decode().splitlines(True), after.decode().splitlines(True),
                                        "opened", "saved"))
    check(after == before, "saving the page untouched changed it:\n" + diff)


def main():
    designer, plugin_root, page_ui = sys.argv[1:4]
    saved_copy = sys.argv[4] if len(sys.argv) > 4 else None
    sys.argv = [sys.argv[0], designer]
    harness.run(lambda session: scenario(session, plugin_root, page_ui, saved_copy))


if __name__ == "__main__":
    main()
