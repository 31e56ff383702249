#!/usr/bin/env python3
"""Prints the include arrows between the source folders as a Graphviz graph.

An arrow A -> B means a file in folder A includes a file in folder B; its label
counts the include lines. Read from the sources themselves, so the picture
cannot drift from the code:

    python3 scripts/include_graph.py [--tests] | dot -Tpng -o docs/layers.png

Without --tests it draws the programs' folders and the benchmark's hook
fillers; --tests adds the test folders. With --check it prints instead every
arrow that runs against the layers and fails if there is one.
"""
import argparse
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = (".cpp", ".h", ".c", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# Which program each folder belongs to; a folder not named here stands alone.
GROUPS = [
    ("Velmora.scr (the host)", lambda f: f.startswith("host/")),
    ("Velmora.dll (the renderer)", lambda f: f == "effect"),
    ("Uninstall.exe (the launcher)", lambda f: f == "uninstall"),
    ("the tests", lambda f: f.startswith("tests/")),
]
PRODUCT = ("common", "effect", "host/", "uninstall", "bench")


def within(*prefixes):
    return lambda folder: any(folder == p or folder.startswith(p + "/") for p in prefixes)


# Arrows that must not exist: (from, to, why).
FORBIDDEN = [
    (within("common"), lambda f: f != "common", "common/ is shared by every program and includes none of them"),
    (within("effect"), within("host"), "the renderer includes nothing of the host"),
    (within("uninstall"), within("host"), "the launcher includes nothing of the host"),
    (within("host/toolkit"), within("host"), "the toolkit includes nothing of the host"),
    (within("common", "effect", "host", "uninstall", "bench"), within("host/startup"),
     "nothing of the programs includes the host's start-up"),
    (within("common", "effect", "host", "uninstall"), within("bench"), "shipped code never includes the benchmark"),
]


def folder_of(path):
    return path.parent.relative_to(ROOT).as_posix()


def resolve(source, name):
    """The included file, looked for beside the source first, then from the root."""
    for base in (source.parent, ROOT):
        candidate = (base / name).resolve()
        if candidate.is_file() and ROOT in candidate.parents:
            return candidate
    return None  # a system header or a generated one


def arrows(with_tests):
    def wanted(folder):
        return folder.startswith(PRODUCT) or (with_tests and folder.startswith("tests/"))

    counts = collections.Counter()
    folders = set()
    for source in sorted(ROOT.rglob("*")):
        if source.suffix not in SOURCES or "build" in source.relative_to(ROOT).parts[:1]:
            continue
        origin = folder_of(source)
        if not wanted(origin):
            continue
        folders.add(origin)
        for line in source.read_text(encoding="utf-8", errors="replace").splitlines():
            match = INCLUDE.match(line)
            target = match and resolve(source, match.group(1))
            if target and wanted(folder_of(target)) and folder_of(target) != origin:
                counts[(origin, folder_of(target))] += 1
    return folders, counts


def against_layers(counts):
    return [f"{origin} -> {target}: {why}" for (origin, target) in sorted(counts)
            for leaves, reaches, why in FORBIDDEN
            if leaves(origin) and reaches(target)]


def dot(folders, counts):
    lines = ["digraph layers {",
             '  rankdir=BT; fontname="Helvetica"; node [shape=box, fontname="Helvetica"];'
             ' edge [fontname="Helvetica", fontsize=10];']
    placed = set()
    for index, (title, member) in enumerate(GROUPS):
        inside = sorted(f for f in folders if member(f))
        if not inside:
            continue
        lines.append(f'  subgraph cluster_{index} {{ label="{title}"; style=rounded;')
        lines.extend(f'    "{f}";' for f in inside)
        lines.append("  }")
        placed.update(inside)
    lines.extend(f'  "{f}";' for f in sorted(folders - placed))
    for (origin, target), count in sorted(counts.items()):
        lines.append(f'  "{origin}" -> "{target}" [label="{count}"];')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tests", action="store_true", help="add the test folders")
    parser.add_argument("--check", action="store_true", help="fail on an arrow against the layers")
    args = parser.parse_args()
    folders, counts = arrows(args.tests)
    if not args.check:
        sys.stdout.write(dot(folders, counts))
        return 0
    wrong = against_layers(counts)
    print("\n".join(wrong) if wrong else f"layers: {len(counts)} arrows, none against them")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
