#!/usr/bin/env python3
"""Writes the manual page of the program's command from its own --help text, so the page lists
exactly the options of the program's command-line table and names the command as its usage
line does.

Usage: make_man_page.py PROGRAM VERSION OUTPUT
"""

import os
import re
import subprocess
import sys


def roff(text):
    """Text as roff reads it literally: backslashes, hyphens and leading dots escaped."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return ("\\&" + text) if text.startswith((".", "'")) else text


def options(help_text):
    """(names, description) for each option line of the usage text, continuations joined."""
    found = []
    section = False
    for line in help_text.splitlines():
        if line.rstrip().endswith("Options:") or line.startswith("Options:"):
            section = True
            continue
        if not section:
            continue
        if not line.strip():
            section = False
            continue
        m = re.match(r"^\s{1,4}(-\S.*?)(?:\s{2,}(.*))?$", line)
        if m:
            found.append([m.group(1).strip(), (m.group(2) or "").strip()])
        elif found:
            found[-1][1] = (found[-1][1] + " " + line.strip()).strip()
    return found


def main():
    program, version, output = sys.argv[1:4]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([program, "--help"], env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"make_man_page: {program} --help ended with {result.returncode}: {result.stderr}")
    text = result.stdout
    lines = text.splitlines()
    usage = re.match(r"Usage: (\S+) ", lines[0] if lines else "")
    if not usage:
        sys.exit("make_man_page: the --help text does not begin with the usage line")
    command = usage.group(1)
    description = lines[1].strip() if len(lines) > 1 and lines[1].strip() else ""
    found = options(text)
    if not found:
        sys.exit("make_man_page: no options found in the --help text")
    tail = [l.strip() for l in lines if l.strip() and not l.startswith(" ") and "toolkit" in l]
    page = [
        f'.TH {roff(command.upper())} 1 "" "{roff(command)} {version}" "User Commands"',
        ".SH NAME",
        f"{roff(command)} \\- set up the jumpers of the NB\\-QUADPORT serial card",
        ".SH SYNOPSIS",
        f".B {roff(command)}",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        roff(description),
        ".PP",
        "Without options the program opens its window: a photograph of the card with highlight",
        "circles over the places that matter. Hovering a circle explains the place; the channel",
        "popup shows the jumper placement of each mode.",
        ".SH OPTIONS",
    ]
    for names, text_ in found:
        page += [".TP", "\\fB" + roff(names) + "\\fR", roff(text_)]
    for line in tail:
        page += [".PP", roff(line)]
    page += [
        ".SH FILES",
        ".TP",
        ".I ~/.config/NbQuadportSetup/Settings.ini",
        "The remembered view, the channel plan and the channels' ports (under \\fB$XDG_CONFIG_HOME\\fR when",
        "it is set).",
        ".TP",
        ".I /etc/nb\\-quadport\\-setup/plan.ini",
        "The system plan: the channels' modes and ports that are set whenever a port of the card",
        "appears, at boot and when an adapter is plugged in. Written by File, Apply at Every Start... or",
        "by \\fB\\-\\-install\\-plan\\fR as root.",
        ".TP",
        ".I /usr/lib/udev/rules.d/60\\-nb\\-quadport\\-setup.rules",
        "The rule that runs \\fB\\-\\-apply\\-ports \\-\\-plan\\fR with the system plan for each serial",
        "port that appears, while there is a system plan.",
        ".SH EXIT STATUS",
        ".TP",
        ".B 0",
        "The window was closed, or the card was written, or the help or version was printed; the ports",
        "were listed (also when there are none); every assigned port took its state; the port test",
        "passed.",
        ".TP",
        ".B 1",
        "The card could not be written, or no display could be opened; a port did not take its state;",
        "the plan could not be read or names a channel that is not set; there is no saved plan to use;",
        "the port test failed, its line went away, or a port could not be opened or is held by another",
        "program.",
        ".TP",
        ".B 2",
        "The command line was wrong.",
        "",
    ]
    with open(output, "w") as f:
        f.write("\n".join(page))


if __name__ == "__main__":
    main()
