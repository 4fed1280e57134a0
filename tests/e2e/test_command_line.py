"""The program's command line as a user meets it in a terminal: --help and --version print
and end with 0, an unknown option prints one line and ends with 2, and without any display
the program says so in one line and ends with 1 instead of aborting."""

import os
import subprocess
import sys

program = sys.argv[1]
failures = []


def run(args, env_changes):
    env = dict(os.environ)
    for key, value in env_changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    r = subprocess.run([program, *args], env=env, capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout, r.stderr


NO_DISPLAY = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None, "XDG_SESSION_TYPE": None}
CASES = [
    # args, environment, exit code, text on stdout, text on stderr, stderr lines
    (["--help"], NO_DISPLAY, 0, "Usage: nb-quadport-setup [options]", "", 0),
    (["--version"], NO_DISPLAY, 0, "nb-quadport-setup ", "", 0),
    (["--no-such-option"], NO_DISPLAY, 2, "", "unknown option '--no-such-option'", 1),
    ([], NO_DISPLAY, 1, "", "needs a graphical session", 1),
    ([], dict(NO_DISPLAY, DISPLAY=":5999"), 1, "", "\":5999\"", 1),
    (["-display", ":5998"], NO_DISPLAY, 1, "", "\":5998\"", 1),
]

for args, env, code, out, err, err_lines in CASES:
    got_code, got_out, got_err = run(args, env)
    label = " ".join(args) or "(no arguments)"
    if got_code != code:
        failures.append(f"{label}: exit code {got_code}, expected {code} (stderr: {got_err!r})")
    if out and out not in got_out:
        failures.append(f"{label}: stdout {got_out!r} lacks {out!r}")
    if not out and got_out:
        failures.append(f"{label}: unexpected stdout {got_out!r}")
    if err and err not in got_err:
        failures.append(f"{label}: stderr {got_err!r} lacks {err!r}")
    if len(got_err.splitlines()) != err_lines:
        failures.append(f"{label}: stderr has {len(got_err.splitlines())} lines, expected {err_lines}: {got_err!r}")

if failures:
    print("FAILED: " + "; ".join(failures))
    sys.exit(1)
print("PASSED")
