#!/usr/bin/env python3
"""The figures that do not move with the machine's load, for the program and the bare window side
by side (offscreen, remembered state of the run's own):

  instructions  callgrind's count of every thread from the start to the first complete paint (the
                bench programs end a part of the profile there, ProfilerMark), at ratio 1 and with
                Fit to Window on a 1920 x 1080 screen (the bare window then draws the photograph
                at the product's fitted size)
  memory        the kernel's peak resident memory (VmHWM) of a start-paint-exit run and at the
                first paint, as the programs report them
  hover         instructions of one later hover cycle (enter, paint, leave, close): a run of 21
                enters less a run of 1, divided by 20

Medians of --runs runs each (the instruction counts vary by a few hundredths of a per cent).

Usage: counts.py BUILD_DIR [--runs N] [--only instructions,memory,hover]
"""

import argparse
import glob
import json
import os
import shutil
import statistics
import subprocess
import tempfile

GIVE_UP_SECONDS = 900
FIT_SCREEN = {"name": "fhd", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
              "logicalBaseDpi": 96, "dpr": 1}
HOVER_ENTERS = 21


def bench_values(stdout):
    values = {}
    for line in stdout.splitlines():
        if line.startswith("BENCH ") and "=" in line:
            name, value = line[len("BENCH "):].split("=", 1)
            values.setdefault(name, []).append(float(value))
    return values


def total_instructions(path):
    with open(path) as f:
        for line in f:
            if line.startswith(("totals:", "summary:")):
                return int(line.split()[1])
    raise RuntimeError(f"{path} has no totals")


class Runner:
    def __init__(self, build, scratch):
        self.bench = os.path.join(build, "bench")
        self.scratch = scratch
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.env.setdefault("QT_QPA_FONTDIR", "/usr/share/fonts")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        screen = os.path.join(scratch, "screen.json")
        with open(screen, "w") as f:
            json.dump({"screens": [FIT_SCREEN]}, f)
        self.fit_platform = f"offscreen:configfile={screen}"
        self.count = 0

    def run(self, program, args=(), profile=False, fitted=False):
        """Runs one program with a settings folder of its own; returns its BENCH values and, under
        callgrind, the instruction counts of its profile parts (the first ends at the first paint)."""
        self.count += 1
        folder = os.path.join(self.scratch, f"run{self.count}")
        config = os.path.join(folder, "config")
        os.makedirs(os.path.join(config, "NbQuadportSetup"))
        env = dict(self.env, XDG_CONFIG_HOME=config)
        if fitted:
            with open(os.path.join(config, "NbQuadportSetup", "Settings.ini"), "w") as f:
                f.write("[View]\nFitToWindow=true\n")
            env["QT_QPA_PLATFORM"] = self.fit_platform
        command = [os.path.join(self.bench, program), *args]
        if profile:
            command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={folder}/profile.%p", *command]
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=GIVE_UP_SECONDS,
                              check=True)
        parts = {}
        for path in glob.glob(f"{folder}/profile.*"):
            # profile.PID.N holds the part the Nth dump ended; profile.PID the rest of the run.
            name = os.path.basename(path).split(".")
            parts[int(name[2]) if len(name) == 3 else 0] = total_instructions(path)
        return bench_values(done.stdout), parts


def report(name, product, baseline):
    p, b = statistics.median(product), statistics.median(baseline)
    print(f"{name:52s} {p:10.2f} {b:10.2f} {p / b:7.3f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", default="instructions,memory,hover")
    options = parser.parse_args()
    wanted = set(options.only.split(","))
    if not shutil.which("valgrind") and wanted & {"instructions", "hover"}:
        raise SystemExit("valgrind is missing: tools/install_deps.sh test")
    scratch = tempfile.mkdtemp(prefix="bench-counts-")
    try:
        runner = Runner(options.build, scratch)
        rows = {}

        def add(name, program, value):
            rows.setdefault(name, {}).setdefault(program, []).append(value)

        for _ in range(options.runs):
            for program in ("product_window", "baseline_window"):
                if "instructions" in wanted:
                    _, parts = runner.run(program, profile=True)
                    add("instructions to the first paint (millions)", program, parts[1] / 1e6)
                if "memory" in wanted:
                    values, _ = runner.run(program)
                    add("peak resident memory, start-paint-exit (MiB)", program, values["peak_rss_kib"][0] / 1024)
                    add("resident memory at the first paint (MiB)", program,
                        values["first_paint_rss_kib"][0] / 1024)
                if "hover" in wanted:
                    one = sum(runner.run(program, ["--hover=1"], profile=True)[1].values())
                    many = sum(runner.run(program, [f"--hover={HOVER_ENTERS}"], profile=True)[1].values())
                    add("instructions of a later hover cycle (millions)", program,
                        (many - one) / (HOVER_ENTERS - 1) / 1e6)
            if "instructions" in wanted:
                values, parts = runner.run("product_window", profile=True, fitted=True)
                add("instructions, Fit to Window 1920 x 1080 (millions)", "product_window", parts[1] / 1e6)
                board = f"--board={int(values['board_width'][0])}x{int(values['board_height'][0])}"
                _, parts = runner.run("baseline_window", [board], profile=True, fitted=True)
                add("instructions, Fit to Window 1920 x 1080 (millions)", "baseline_window", parts[1] / 1e6)

        print(f"{'figure (offscreen, medians of ' + str(options.runs) + ')':52s} {'product':>10s} "
              f"{'bare':>10s} {'ratio':>7s}")
        for name, values in rows.items():
            report(name, values["product_window"], values["baseline_window"])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
