"""The channel plan in a real window: Settings, "Channel Plan..." opens it; a mouse click on
channel C's termination jumper changes C and marks C's block on the board; the plan is saved;
File, "Export Jumper Card..." writes the card through its file dialog; the buttons answer
their mnemonics and Esc closes the window, taking the mark with it."""

import os

from drawn_jumpers import CAP, pin_rows
from harness import check, run

MARK = (0, 160, 255)


def near(p, q, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def settings_text(s):
    path = os.path.join(s.config, "NbQuadportSetup", "Settings.ini")
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def mark_pixels(shot, area, outside):
    x0, y0, x1, y1 = area
    ox, oy, ow, oh = outside
    count = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            if ox <= x < ox + ow and oy <= y < oy + oh:
                continue
            if near(shot.pixel(x, y), MARK, 12):
                count += 1
    return count


def scenario(s):
    s.start()
    main = s.wait_window("Setup")
    s.wait_window("Instructions for Settings utility")
    s.dismiss("Instructions for Settings utility")

    # Settings, Channel Plan... (the Settings menu appears once the circles have painted).
    plan = s.open_channel_plan(main)
    px, py, pw, ph = s.geometry(plan)
    sw, sh = s.screen_size()

    # Channel C is the lower left row: its jumper drawings are the yellow pins found there.
    def c_drawings():
        shot = s.screenshot("channel_plan_open")
        rows = pin_rows(shot, px, py + ph // 2, px + pw // 2, py + ph)
        return rows if len(rows) == 6 else None
    rows = s.settle(c_drawings, message="channel C's six jumper drawings are not in sight")
    term_y, term_pins = rows[3]  # family jumper, then TX, RX, TERM, TxRx+, TxRx-
    term_x = (min(term_pins) + max(term_pins)) // 2
    s.click(term_x, term_y)

    s.settle(lambda: "C=rs485-4w-term" in settings_text(s), message="channel C's change was not saved")
    # A compositing window manager shows the window's new pixels a frame or more later.
    def changed_shown():
        shot = s.screenshot("channel_plan_changed_c")
        return shot if near(shot.pixel(term_x, term_y), CAP) and near(shot.pixel(term_x, rows[1][0]), CAP) else None
    shot = s.settle(changed_shown, timeout=30,
                    message="channel C's termination or RS485 Mode TX shows no cap after the click")
    # A save writes only the channel that changed, so channel A keeps whatever the file (or
    # another program) has for it: here nothing, the factory mode.
    check("A=" not in settings_text(s), "channel A was written although only C changed")
    whole = (0, 0, sw, sh)
    check(mark_pixels(shot, whole, (px - 10, py - 40, pw + 20, ph + 50)) > 20,
          "channel C's block is not marked on the board")

    # File, Export Jumper Card...: the dialog takes a typed file name.
    card = os.path.join(s.config, "card.txt")
    s.menu_command(main, "alt+f", "x")
    dialog = s.wait_window("Export Jumper Card")
    s.activate(dialog)
    s.key("ctrl+a")
    s.type_text(card)
    s.key("Return")
    s.settle(lambda: os.path.exists(card), message="the export dialog wrote no card")
    with open(card, encoding="utf-8") as f:
        text = f.read()
    check("Channel C: RS 485 Four Wire Mode-TERM\n" in text, "the card does not show channel C's new mode")
    check("Channel A: RS 232 Mode\n" in text, "the card does not show channel A")

    # A name typed without its extension gets the chosen type's (PDF) before the question
    # whether to replace: card.pdf exists, so the program asks, and No (the default) keeps it.
    old_pdf = os.path.join(s.config, "card.pdf")
    with open(old_pdf, "wb") as f:
        f.write(b"an earlier card")
    s.menu_command(main, "alt+f", "x")
    dialog = s.wait_window("Export Jumper Card")
    s.activate(dialog)
    s.key("ctrl+a")
    s.type_text(os.path.join(s.config, "card"))
    s.key("Return")
    question = s.settle(lambda: [w for w in s.find_windows("Export Jumper Card") if w != dialog] or None,
                        message="no question before replacing card.pdf")[0]
    s.activate(question)
    s.key("Return")
    s.wait_no_window("Export Jumper Card")
    with open(old_pdf, "rb") as f:
        check(f.read() == b"an earlier card", "card.pdf was replaced although the answer was No")
    check(not os.path.exists(os.path.join(s.config, "card")), "a file without extension was written")

    # Back in the plan window: Alt+R resets every channel, Esc closes it and the mark goes.
    s.activate(plan)
    s.key("alt+r")
    s.settle(lambda: "C=rs232" in settings_text(s), message="Alt+R did not reset the plan")
    s.key("Escape")
    s.wait_no_window("Channel Plan")
    # The main window repaints the board after the plan window went, not with it.
    s.wait_until(lambda: mark_pixels(s.screenshot("channel_plan_closed"), whole, (0, 0, 0, 0)), lambda n: n == 0,
                 message="the board is still marked after the window closed (marked pixels)")


run(scenario)
