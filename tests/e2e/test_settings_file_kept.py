"""A save never loses what it did not change, and the status line says what really happened, in
a real window: a settings file with the view, all four channels, the ports and comments keeps
every line but the changed channel's; a line that is no setting added while the program runs
stops the next save (the file stays byte for byte, the program asks, the status line read off
the screen says the change is kept and names the line); a folder put at the file's name is said
the same way, also after the next change and after Ctrl+Z (the question is not asked again for
the same problem once answered), and no earlier "Plan saved" stays."""

import os
import shutil

from harness import check, run
from status_reading import StatusLine

HELP = "Instructions for Settings utility"
QUESTION = "Save Channel Plan"
WHOLE = ("; kept by hand\n"
         "[View]\n"
         "FitToWindow=false\n"
         "Zoom=1\n"
         "\n"
         "[ChannelPlan]\n"
         "A=rs232\n"
         "B=rs485-2w\n"
         "C=rs485-4w-term\n"
         "D=off\n"
         "\n"
         "[ChannelPorts]\n"
         "A=\n"
         "B=\n"
         "C=\n"
         "D=\n")


def scenario(s):
    folder = os.path.join(s.config, "NbQuadportSetup")
    path = os.path.join(folder, "Settings.ini")
    os.makedirs(folder)
    with open(path, "w", encoding="utf-8") as f:
        f.write(WHOLE)

    def file_text():
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    s.start()
    main = s.wait_window("Setup")
    s.wait_window(HELP, timeout=30)
    s.dismiss(HELP)
    status = StatusLine(s, main, "settings_kept_status")

    # Channel A to its next mode, from the keyboard in the plan window: only its line changes.
    plan = s.open_channel_plan(main)
    s.activate(plan)
    s.key("Down")
    saved = s.settle(lambda: file_text() if "A=rs232" not in file_text() and file_text() else None,
                     message="channel A's change was not saved")
    a_line = next(line for line in saved.splitlines() if line.startswith("A=") and "rs" in line)
    check(saved == WHOLE.replace("A=rs232", a_line, 1),
          f"the save did not keep every other line of the file; it holds:\n{saved}")

    # A hand-typed line that is no setting, then another change: nothing is written, the
    # program asks, and the status line says the change is kept and where the file is wrong.
    bad = saved.replace("Zoom=1\n", "Zoom=1\nZoom 2\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(bad)
    s.activate(plan)
    s.key("Down")
    s.wait_window(QUESTION)
    check(file_text() == bad, "the file was written although one of its lines is no setting")
    s.dismiss(QUESTION, "Escape")
    s.dismiss("Channel Plan", "Escape")
    status.shows("Change kept, not saved", "line 5", "Zoom 2", absent=("Plan saved",))
    check(file_text() == bad, "keeping the change unsaved wrote the file")

    # A folder at the file's name: the change is kept, and so it is said after the next change
    # and after Ctrl+Z; never the earlier "Plan saved".
    os.remove(path)
    os.mkdir(path)
    try:
        for step in ("change", "next change", "undo"):
            if step == "undo":
                s.activate(main)
                s.key("ctrl+z")
            else:
                plan = s.open_channel_plan(main)
                s.activate(plan)
                s.key("Down")
            if step == "change":
                # Asked once; Keep Unsaved (Esc) is the answer for this problem from now on.
                s.wait_window(QUESTION)
                s.dismiss(QUESTION, "Escape")
            if step != "undo":
                s.dismiss("Channel Plan", "Escape")
            status.shows("not saved", "it is a folder", absent=("Plan saved",))
            check(os.path.isdir(path), f"{step}: the folder at the file's name was replaced")
    finally:
        shutil.rmtree(path, ignore_errors=True)


run(scenario)
