#!/usr/bin/env python3
"""Draws the layers and their components from the code's own includes, and checks them.

A component is a file pair (`board_image.h` with `board_image.cpp`) or a source file of its
own. Component A depends on B when a file of A includes B's header. Each folder (a layer or a
subsystem of one, RULES below) may include only itself and the folders named for it.

    tools/include_map.py [ROOT]           prints the map (the diagram in docs/architecture.md)
    tools/include_map.py --check [ROOT]   fails on an upward include or an include circle
"""

import re
import sys
from pathlib import Path

# The folders, bottom up, each with the folders below it that it may include (itself always).
# The component set (BoardSetup/) is a stack of its own: the platform layer, the driver
# binding, then the components in three subsystems over a common base. The serial ports stand
# beside it. The program's folders each build on the ones listed before them. The designer
# plugin links the component set and so may include its components and platform only.
_LIB = ["BoardSetup/platform", "BoardSetup/driver", "BoardSetup/setupctrls/common",
        "BoardSetup/setupctrls/panels", "BoardSetup/setupctrls/board", "BoardSetup/setupctrls/supporter"]
_APP = ["app/files", "app/plan", "app/ports", "app/view", "app/page", "app/startup"]
RULES = [
    ("BoardSetup/platform", []),
    ("BoardSetup/driver", ["BoardSetup/platform"]),
    ("BoardSetup/setupctrls/common", ["BoardSetup/platform"]),
    ("BoardSetup/setupctrls/panels", ["BoardSetup/setupctrls/common", "BoardSetup/platform"]),
    ("BoardSetup/setupctrls/board",
     ["BoardSetup/setupctrls/panels", "BoardSetup/setupctrls/common", "BoardSetup/platform"]),
    ("BoardSetup/setupctrls/supporter",
     ["BoardSetup/setupctrls/board", "BoardSetup/setupctrls/panels", "BoardSetup/setupctrls/common",
      "BoardSetup/driver", "BoardSetup/platform"]),
    ("serial", []),
] + [(folder, _LIB + ["serial"] + _APP[:i]) for i, folder in enumerate(_APP)] + [
    ("designer", [f for f in _LIB if f != "BoardSetup/driver"]),
]
FOLDERS = [folder for folder, _ in RULES]
ALLOWED = {folder: {folder, *below} for folder, below in RULES}

# Include circles let through by the check, each a set of components in one folder. There are
# none: a file that must reach a partner above it does so through a small interface its own
# header declares (the board's TBoardOverlay, the popup's TPopupOwner, the jumpers'
# TJumperHost), so any circle fails the check.
KNOWN_CIRCLES = []

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def component_name(stem):
    """A library-private header (`picture_enlarging_p.h`) belongs to its source's component."""
    return stem.removesuffix("_p")


def components(root):
    """Maps each component ("folder/name") to the project headers its files include."""
    deps = {}
    for folder in FOLDERS:
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            name = f"{folder}/{component_name(path.stem)}"
            included = deps.setdefault(name, set())
            for header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                target = component_name(str(Path(header).with_suffix("")))
                if target.rsplit("/", 1)[0] in FOLDERS and target != name:
                    included.add(target)
    return deps


def circles(deps):
    """The strongly connected components of more than one component (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(deps.get(node, ())):
            if nxt not in deps:
                continue
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(group)

    sys.setrecursionlimit(10000)
    for node in sorted(deps):
        if node not in index:
            visit(node)
    return found


def upward(deps):
    """Includes that reach a folder the including folder may not use."""
    return sorted(
        (name, target)
        for name, targets in deps.items()
        for target in targets
        if target.rsplit("/", 1)[0] not in ALLOWED[name.rsplit("/", 1)[0]]
    )


def problems(deps):
    found = [f"{a} includes {b}: {a.rsplit('/', 1)[0]} may not include {b.rsplit('/', 1)[0]}" for a, b in upward(deps)]
    for group in circles(deps):
        if not any(group <= known for known in KNOWN_CIRCLES):
            found.append("include circle: " + " -> ".join(sorted(group)))
    for target in sorted({t for targets in deps.values() for t in targets if t not in deps}):
        found.append(f"included but not found: {target}.h")
    return found


def draw(deps):
    """The map as text: the layers top down, each with its components, what it includes
    from the layers below, and the circles inside it."""
    lines = []
    groups = circles(deps)
    for folder in FOLDERS[::-1]:
        names = sorted(n for n in deps if n.rsplit("/", 1)[0] == folder)
        if not names:
            continue
        below = {}
        for name in names:
            for target in deps[name]:
                other = target.rsplit("/", 1)[0]
                if other != folder:
                    below[other] = below.get(other, 0) + 1
        uses = ", ".join(f"{layer} ({count})" for layer, count in sorted(below.items(), key=lambda i: FOLDERS.index(i[0])))
        count = f"{len(names)} component" + ("" if len(names) == 1 else "s")
        lines.append(f"{folder}/  {count}" + (f"  -> {uses}" if uses else ""))
        stems = [n.rsplit("/", 1)[1] for n in names]
        row = "    "
        for stem in stems:
            if len(row) + len(stem) + 1 > 96:
                lines.append(row.rstrip())
                row = "    "
            row += stem + " "
        lines.append(row.rstrip())
        for group in groups:
            if next(iter(group)).rsplit("/", 1)[0] == folder:
                lines.append("    circle: " + " <-> ".join(n.rsplit("/", 1)[1] for n in sorted(group)))
        if folder != FOLDERS[0]:
            lines.append("      |")
    return "\n".join(lines)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = Path(args[0]) if args else Path(__file__).resolve().parent.parent
    deps = components(root)
    if not check:
        print(draw(deps))
        return 0
    found = problems(deps)
    for line in found:
        print(line)
    if not found:
        print(f"layering: {len(deps)} components, no upward include, no include circle")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
