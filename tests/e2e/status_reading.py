"""Reading the main window's status line off the screen, for the real-window tests that check
what it says."""

from harness import check

# The status bar's rows at the bottom of the main window's client area, with some room above.
STATUS_ROWS = 32


def squeezed(text):
    """Spaces are not compared: the reader does not always tell one space from none."""
    return "".join(text.split())


def reads_in_order(text, parts):
    at = 0
    line = squeezed(text)
    for part in parts:
        at = line.find(squeezed(part), at)
        if at < 0:
            return False
        at += len(squeezed(part))
    return True


class StatusLine:
    def __init__(self, session, main, name):
        self.s = session
        self.main = main
        self.name = name
        self.count = 0

    def readings(self):
        x, y, w, h = self.s.geometry(self.main)
        self.count += 1
        return self.s.read_text(f"{self.name}_{self.count}", x, y + h - STATUS_ROWS, w, STATUS_ROWS)

    def shows(self, *parts, absent=()):
        """Waits until the status line reads every part, in this order, and none of ABSENT;
        returns what it read."""
        seen = []

        def read():
            readings = self.readings()
            seen.append(" | ".join(readings))
            return next((text for text in readings
                         if reads_in_order(text, parts) and not any(squeezed(a) in squeezed(text) for a in absent)),
                        None)
        try:
            return self.s.settle(read, timeout=20)
        except Exception:
            check(False, f"the status line does not read {' ... '.join(parts)!r}"
                         f"{' without ' + repr(absent) if absent else ''}; it read {seen[-1] if seen else ''!r}")
