"""The Channel Plan window on a small screen at a large scale (1024 x 768 at 200 %): the
window, its title bar and its button row lie whole on the screen; the four rows scroll inside
it instead of pushing the buttons off the screen."""

from harness import check, run

HELP = "Instructions for Settings utility"


def scenario(s):
    s.start(extra_env={"QT_SCALE_FACTOR": "2"})
    main = s.wait_window("Setup")
    s.wait_window(HELP, timeout=30)
    s.dismiss(HELP, "Escape")

    plan = s.open_channel_plan(main)
    sw, sh = s.screen_size()

    def whole_on_screen():
        x, y, w, h = s.geometry(plan)
        left, right, top, bottom = s.frame_extents(plan)
        frame = (x - left, y - top, x + w + right, y + h + bottom)
        return frame if frame[0] >= 0 and frame[1] >= 0 and frame[2] <= sw and frame[3] <= sh else None
    s.settle(whole_on_screen, message="the Channel Plan window does not lie whole on the screen")
    s.screenshot("plan_small_screen")

    # The button row answers and the window closes with it.
    s.key("alt+c", window=plan)
    s.wait_no_window("Channel Plan")
    check(not s.find_windows("Channel Plan"), "Close left the Channel Plan window open")


run(scenario, screen="1024x768x24")
