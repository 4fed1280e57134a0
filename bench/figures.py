#!/usr/bin/env python3
"""Runs the window programs several times side by side with their baselines and prints one
table of medians: start-up to the first complete paint (at device pixel ratio 1, at ratio 2,
and with Fit to Window on a 1920 x 1080 screen), peak resident memory of a start-paint-exit
run, the help window's delay after the first idle moment, the first and later hovers of the
"Mode Settings" circle, a zoom step's repaint, a zoom step and a scroll step of a board zoomed
to 400 % on a 1920 x 1080 screen (against a stock scroll area), and the ring drawing at ratios 1 and 2 (from
ring_bench's JSON). Then the start-up and the hovers again on a real X server under each
window manager named (openbox and mutter by default, each on an Xvfb of its own; see
desktop.py), so that a figure that holds only under one of them shows.

Usage: figures.py BUILD_DIR [--runs N] [--enters N] [--ring-json FILE] [--desktops openbox,mutter|none]
"""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

from desktop import SCREEN, Desktop, DesktopError, missing_programs

BENCH_PREFIX = "BENCH "
GIVE_UP_SECONDS = 60
RING_PIXELS = 3 * 281 * 81  # three looks of the 281 x 81 circle, as ring_bench counts them
FIT_SCREEN = (1920, 1080)


class Run:
    """One finished process: its BENCH values (a list per name) and its peak RSS."""

    def __init__(self, values, max_rss_kib, status):
        self.values = values
        self.max_rss_kib = max_rss_kib
        self.status = status

    def first(self, name):
        found = self.values.get(name)
        return found[0] if found else None


def launch(program, args, env):
    """Starts the program with the launch time in its environment, waits for it and keeps the
    kernel's account of its peak resident memory."""
    with tempfile.TemporaryFile() as out, open(os.devnull, "wb") as null:
        actions = [
            (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
            (os.POSIX_SPAWN_DUP2, null.fileno(), 2),
        ]
        child_env = dict(env)
        # Taken as late as possible: everything after it (exec, loading the libraries) is
        # part of the program's start-up.
        child_env["SETUP_BENCH_LAUNCH_NS"] = str(time.monotonic_ns())
        pid = os.posix_spawn(program, [program] + args, child_env, file_actions=actions)
        deadline = time.monotonic() + GIVE_UP_SECONDS
        while True:
            done, status, usage = os.wait4(pid, os.WNOHANG)
            if done == pid:
                break
            if time.monotonic() > deadline:
                os.kill(pid, 9)
                done, status, usage = os.wait4(pid, 0)
                break
            time.sleep(0.01)
        out.seek(0)
        values = {}
        for line in out.read().decode(errors="replace").splitlines():
            if not line.startswith(BENCH_PREFIX) or "=" not in line:
                continue
            name, value = line[len(BENCH_PREFIX):].split("=", 1)
            try:
                values.setdefault(name, []).append(float(value))
            except ValueError:
                pass
        return Run(values, usage.ru_maxrss, status)


def median(values):
    values = [v for v in values if v is not None and v >= 0]
    return statistics.median(values) if values else None


def ring_figures(path, suffix=""):
    """Processor time per pixel of DrawRing and of the plain reference loop: the median of
    the repetitions where ring_bench wrote aggregates, else the best single run. The suffix
    "2x" picks the circle on a screen of ratio 2, with four times the pixels."""
    if not path or not os.path.exists(path):
        return None, None
    pixels = RING_PIXELS * (4 if suffix == "2x" else 1)
    with open(path) as f:
        data = json.load(f)
    found = {}
    for entry in data.get("benchmarks", []):
        # The benchmarks count the whole process's processor time, which adds this to the name.
        name = entry.get("run_name", entry.get("name", "")).removesuffix("/process_time")
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
            continue
        unit = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}.get(entry.get("time_unit", "ns"), 1.0)
        per_pixel = entry["cpu_time"] * unit / pixels
        if entry.get("run_type") == "aggregate" or name not in found:
            found[name] = per_pixel
        else:
            found[name] = min(found[name], per_pixel)
    return found.get("BM_DrawRing" + suffix), found.get("BM_ReferenceRing" + suffix)


def fmt(value, digits):
    return "-" if value is None else f"{value:.{digits}f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--enters", type=int, default=11, help="enters per hover run (the first creates the popup)")
    parser.add_argument("--ring-json")
    parser.add_argument("--desktops", default=os.environ.get("BENCH_DESKTOPS", "openbox,mutter"),
                        help="window managers on Xvfb for the rows on X, comma-separated, or 'none'")
    options = parser.parse_args()
    desktops = [d for d in options.desktops.split(",") if d and d != "none"]

    bench = os.path.join(options.build, "bench")
    product = os.path.join(bench, "product_window")
    baseline = os.path.join(bench, "baseline_window")
    for program in (product, baseline):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the bench programs first")

    env = dict(os.environ)
    # On an X server when there is one (popups and their frames then cost what they cost a user),
    # else offscreen; SETUP_BENCH_PLATFORM chooses either way.
    platform = env.get("SETUP_BENCH_PLATFORM") or ("xcb" if env.get("DISPLAY") else "offscreen")
    env["QT_QPA_PLATFORM"] = platform
    env.setdefault("QT_QPA_FONTDIR", "/usr/share/fonts")
    scratch = tempfile.mkdtemp(prefix="bench-figures-")
    # Remembered state of the product's own: none for the plain runs, Fit to Window for the
    # fitted ones; never the user's.
    plain_config = os.path.join(scratch, "plain")
    fit_config = os.path.join(scratch, "fit")
    os.makedirs(os.path.join(fit_config, "NbQuadportSetup"))
    with open(os.path.join(fit_config, "NbQuadportSetup", "Settings.ini"), "w") as f:
        f.write("[View]\nFitToWindow=true\n")
    zoom_config = os.path.join(scratch, "zoom")
    env["XDG_CONFIG_HOME"] = plain_config
    # At 200 % a 1920 x 1080 screen is 960 x 540 to the program: room for the board at 100 %.
    scaled_env = dict(env, QT_SCALE_FACTOR="2")
    fit_env = dict(env, XDG_CONFIG_HOME=fit_config)
    # The zoom runs remember each step; they keep that to themselves.
    zoom_env = dict(env, XDG_CONFIG_HOME=zoom_config)
    if platform == "offscreen":
        screen = os.path.join(scratch, "screen.json")
        with open(screen, "w") as f:
            json.dump({"screens": [{"name": "fhd", "x": 0, "y": 0, "width": FIT_SCREEN[0], "height": FIT_SCREEN[1],
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}, f)
        fit_env["QT_QPA_PLATFORM"] = f"offscreen:configfile={screen}"
        scaled_env["QT_QPA_PLATFORM"] = f"offscreen:configfile={screen}"
        zoom_env["QT_QPA_PLATFORM"] = f"offscreen:configfile={screen}"

    runs = {key: [] for key in ("product", "baseline", "help", "product_hover", "baseline_hover", "product_2x",
                                "baseline_2x", "product_fit", "baseline_fit", "zoom", "product_zoom4",
                                "baseline_zoom4")}
    hover = f"--hover={options.enters}"
    for index in range(options.runs):
        # Alternating the order evens out whatever a shared machine does in between.
        order = (lambda pair: pair) if index % 2 == 0 else (lambda pair: list(reversed(pair)))
        for key, program, args, run_env in order([("product", product, [], env), ("baseline", baseline, [], env)]):
            runs[key].append(launch(program, args, run_env))
        for key, program, args, run_env in order([("product_2x", product, [], scaled_env),
                                                  ("baseline_2x", baseline, [], scaled_env)]):
            runs[key].append(launch(program, args, run_env))
        # The baseline draws the photograph at the size the product's fitting gave the board.
        fitted = launch(product, [], fit_env)
        runs["product_fit"].append(fitted)
        size = [fitted.first("board_width"), fitted.first("board_height")]
        board = [f"--board={int(size[0])}x{int(size[1])}"] if None not in size else []
        runs["baseline_fit"].append(launch(baseline, board, fit_env))
        runs["help"].append(launch(product, ["--help-window"], env))
        runs["product_hover"].append(launch(product, [hover], env))
        runs["baseline_hover"].append(launch(baseline, [hover], env))
        shutil.rmtree(zoom_config, ignore_errors=True)
        runs["zoom"].append(launch(product, ["--zoom-steps=5"], zoom_env))
        for key, program in order([("product_zoom4", product), ("baseline_zoom4", baseline)]):
            shutil.rmtree(zoom_config, ignore_errors=True)
            runs[key].append(launch(program, ["--zoom-pan=3"], zoom_env))
        print(f"  run {index + 1} of {options.runs} done", file=sys.stderr)

    # The start-up and the hovers on a real X server, under each window manager.
    desktop_notes = []
    for name in desktops:
        lacking = missing_programs(name)
        if lacking:
            desktop_notes.append(f"{name}: not run, missing {', '.join(lacking)}")
            continue
        for key in ("product", "baseline", "product_hover", "baseline_hover"):
            runs[f"{name}_{key}"] = []
        try:
            with Desktop(name) as desktop:
                x_env = desktop.env(env)
                for index in range(options.runs):
                    order = (lambda pair: pair) if index % 2 == 0 else (lambda pair: list(reversed(pair)))
                    for key, program, args in order([("product", product, []), ("baseline", baseline, [])]):
                        runs[f"{name}_{key}"].append(launch(program, args, x_env))
                    for key, program in order([("product_hover", product), ("baseline_hover", baseline)]):
                        runs[f"{name}_{key}"].append(launch(program, [hover], x_env))
                    print(f"  {name}: run {index + 1} of {options.runs} done", file=sys.stderr)
        except DesktopError as error:
            desktop_notes.append(f"{name}: {error}")
    shutil.rmtree(scratch, ignore_errors=True)

    failed = [key for key, done in runs.items() for run in done if run.status != 0]

    def per_run(key, name):
        return median([run.first(name) for run in runs[key]])

    def later(key):
        # The median of each run's later enters, then the median over the runs.
        return median([median(run.values.get("hover_later_ms", [])) for run in runs[key]])

    def paired(name, product_key="product", baseline_key="baseline"):
        # Each product run against the baseline run next to it: on a shared machine the
        # load changes between runs far more than between two neighbours.
        return median([p.first(name) / b.first(name) for p, b in zip(runs[product_key], runs[baseline_key])
                       if p.first(name) is not None and b.first(name)])

    def every(key, name):
        return [value for run in runs[key] for value in run.values.get(name, [])]

    start_p, start_b = per_run("product", "first_paint_ms"), per_run("baseline", "first_paint_ms")
    cpu_p, cpu_b = per_run("product", "first_paint_cpu_ms"), per_run("baseline", "first_paint_cpu_ms")
    for run in runs["product"] + runs["baseline"]:
        run.values["max_rss_mib"] = [run.max_rss_kib / 1024]
    rss_p, rss_b = per_run("product", "max_rss_mib"), per_run("baseline", "max_rss_mib")
    start_r, cpu_r, rss_r = paired("first_paint_ms"), paired("first_paint_cpu_ms"), paired("max_rss_mib")
    help_p = per_run("help", "help_after_idle_ms")
    build_p = per_run("help", "first_idle_handler_ms")
    first_p, first_b = per_run("product_hover", "hover_first_ms"), per_run("baseline_hover", "hover_first_ms")
    later_p, later_b = later("product_hover"), later("baseline_hover")
    ring_p, ring_b = ring_figures(options.ring_json)
    ring2_p, ring2_b = ring_figures(options.ring_json, "2x")
    start2_p, start2_b = per_run("product_2x", "first_paint_ms"), per_run("baseline_2x", "first_paint_ms")
    start2_r = paired("first_paint_ms", "product_2x", "baseline_2x")
    cpu2_r = paired("first_paint_cpu_ms", "product_2x", "baseline_2x")
    startf_p, startf_b = per_run("product_fit", "first_paint_ms"), per_run("baseline_fit", "first_paint_ms")
    startf_r = paired("first_paint_ms", "product_fit", "baseline_fit")
    cpuf_r = paired("first_paint_cpu_ms", "product_fit", "baseline_fit")
    fit_width = per_run("product_fit", "board_width")
    zoom_ms, zoom_cpu = median(every("zoom", "zoom_step_ms")), median(every("zoom", "zoom_step_cpu_ms"))
    zoom_worst = max(every("zoom", "zoom_step_ms"), default=None)
    zoom4_p, zoom4_b = median(every("product_zoom4", "zoom4_step_ms")), median(every("baseline_zoom4", "zoom4_step_ms"))
    zoom4_cp, zoom4_cb = (median(every("product_zoom4", "zoom4_step_cpu_ms")),
                          median(every("baseline_zoom4", "zoom4_step_cpu_ms")))
    pan_p, pan_b = median(every("product_zoom4", "pan_step_ms")), median(every("baseline_zoom4", "pan_step_ms"))
    pan_cp, pan_cb = median(every("product_zoom4", "pan_step_cpu_ms")), median(every("baseline_zoom4", "pan_step_cpu_ms"))
    zoom4_worst = max(every("product_zoom4", "zoom4_step_ms") + every("product_zoom4", "pan_step_ms"), default=None)

    def ratio(p, b):
        return None if p is None or not b else p / b

    def met(ok):
        return "-" if ok is None else ("yes" if ok else "NO")

    rows = [
        ("Start-up to first complete paint (ms)", start_p, start_b, 1, start_r, "ratio <= 1.05",
         None if start_r is None else start_r <= 1.05),
        ("  processor time until then (ms)", cpu_p, cpu_b, 1, cpu_r, "(for reading the above)", None),
        ("Start-up at device pixel ratio 2 (ms)", start2_p, start2_b, 1, start2_r, "ratio <= 1.2",
         None if start2_r is None else start2_r <= 1.2),
        ("  processor time until then, ratio (-)", None, None, 1, cpu2_r, "(for reading the above)", None),
        (f"Start-up, Fit to Window on {FIT_SCREEN[0]}x{FIT_SCREEN[1]} (ms)", startf_p, startf_b, 1, startf_r,
         "ratio <= 1.1", None if startf_r is None else startf_r <= 1.1),
        ("  processor time until then, ratio (-)", None, None, 1, cpuf_r, "(for reading the above)", None),
        ("  fitted board width (pixels)", fit_width, None, 0, None, ">= 1200 (reported)", None),
        ("Peak resident memory, start-paint-exit (MiB)", rss_p, rss_b, 1, rss_r, "ratio <= 1.05",
         None if rss_r is None else rss_r <= 1.05),
        ("Help window after first idle moment (ms)", help_p, None, 1, None, "about 100 (reported)", None),
        ("  of which the idle handler building it (ms)", build_p, None, 1, None, "(for reading the above)", None),
        ("First hover, popup created (ms)", first_p, first_b, 2, ratio(first_p, first_b), "<= 16 ms",
         None if first_p is None else first_p <= 16),
        ("Later hover, popup shown again (ms)", later_p, later_b, 2, ratio(later_p, later_b), "<= stock popup's",
         None if ratio(later_p, later_b) is None else ratio(later_p, later_b) <= 1),
        ("Zoom step, until repainted (ms)", zoom_ms, None, 2, None, "<= 16 ms",
         None if zoom_ms is None else zoom_ms <= 16),
        ("  processor time of a step (ms)", zoom_cpu, None, 2, None, "(for reading the above)", None),
        ("  slowest step (ms)", zoom_worst, None, 2, None, "(reported)", None),
        (f"Zoom step at 400 % on {FIT_SCREEN[0]}x{FIT_SCREEN[1]} (ms)", zoom4_p, zoom4_b, 2, ratio(zoom4_p, zoom4_b),
         "<= 16 ms", None if zoom4_p is None else zoom4_p <= 16),
        ("  processor time of a step (ms)", zoom4_cp, zoom4_cb, 2, ratio(zoom4_cp, zoom4_cb), "(for reading the above)",
         None),
        ("Scroll step at 400 %, one wheel notch (ms)", pan_p, pan_b, 2, ratio(pan_p, pan_b), "<= 16 ms",
         None if pan_p is None else pan_p <= 16),
        ("  processor time of a step (ms)", pan_cp, pan_cb, 2, ratio(pan_cp, pan_cb), "(for reading the above)", None),
        ("  slowest zoom or scroll step at 400 % (ms)", zoom4_worst, None, 2, None, "(reported)", None),
        ("Ring, three looks of 281x81 (ns/pixel, CPU)", ring_p, ring_b, 3, ratio(ring_p, ring_b),
         "ratio < 1 (vs plain loop)", None if ratio(ring_p, ring_b) is None else ratio(ring_p, ring_b) < 1),
        ("Ring at ratio 2, looks of 562x162 (ns/pixel)", ring2_p, ring2_b, 3, ratio(ring2_p, ring2_b),
         "ratio <= 0.33 (3x faster)", None if ratio(ring2_p, ring2_b) is None else ratio(ring2_p, ring2_b) <= 1 / 3),
    ]
    for name in desktops:
        if f"{name}_product" not in runs or not runs[f"{name}_product"]:
            continue
        sp, sb = per_run(f"{name}_product", "first_paint_ms"), per_run(f"{name}_baseline", "first_paint_ms")
        sr = paired("first_paint_ms", f"{name}_product", f"{name}_baseline")
        fp = per_run(f"{name}_product_hover", "hover_first_ms")
        fb = per_run(f"{name}_baseline_hover", "hover_first_ms")
        lp, lb = later(f"{name}_product_hover"), later(f"{name}_baseline_hover")
        rows += [
            (f"Start-up on X, {name} (ms)", sp, sb, 1, sr, "ratio <= 1.05", None if sr is None else sr <= 1.05),
            (f"First hover on X, {name} (ms)", fp, fb, 2, ratio(fp, fb), "<= 16 ms",
             None if fp is None else fp <= 16),
            (f"Later hover on X, {name} (ms)", lp, lb, 2, ratio(lp, lb), "<= stock popup's",
             None if ratio(lp, lb) is None else ratio(lp, lb) <= 1),
        ]

    print()
    print(f"Window figures: Qt platform '{platform}', medians of {options.runs} runs "
          f"({options.enters - 1} later enters per hover run); ratios of start-up and memory are "
          "medians of neighbouring product/baseline pairs")
    print("Baselines: bare Qt window with the same menus and photograph (at the same size and ratio); "
          "stock Qt popup; a label in a stock scroll area for the steps at 400 %; plain ring loop")
    if desktops:
        print(f"Rows 'on X': platform xcb on an Xvfb of {SCREEN} under the window manager named, "
              f"{options.runs} runs each")
    header = ("Figure", "Product", "Baseline", "Ratio", "Target", "Met?")
    widths = (46, 9, 9, 6, 26, 4)
    line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-" * len(line))
    for name, p, b, digits, r, target, ok in rows:
        cells = (name, fmt(p, digits), fmt(b, digits), fmt(r, 2), target, met(ok))
        print("  ".join(c.ljust(w) for c, w in zip(cells, widths)))
    unfinished = sorted({key for key, done in runs.items() for run in done if run.values.get("unfinished_step")})
    if unfinished:
        print(f"Runs with steps that never repainted (left out of the figures): {', '.join(unfinished)}")
    if failed:
        print(f"Runs that did not end cleanly: {', '.join(sorted(set(failed)))}")
    for note in desktop_notes:
        print(f"Rows on X left out: {note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
