#!/usr/bin/env python3
"""Prints the include arrows between the source folders as a Graphviz graph.

An arrow A -> B means a file in folder A includes a file in folder B; its label
counts the include lines. Read from the sources themselves, so the picture
cannot drift from the code:

    python3 scripts/include_graph.py [--tests] | dot -Tpng -o docs/layers.png

Without --tests it draws the programs' folders and the benchmark's hook
fillers; --tests adds the test folders. With --check it prints instead every
arrow of any folder, the tests' included, that runs against the layers (RULES)
and fails if there is one. An include counts wherever it names a file of the
repository, in quotes or angle brackets alike.
"""
import argparse
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = (".cpp", ".h", ".c", ".rc")
# Quotes or angle brackets alike: what counts is where the file is.
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# Which program each folder belongs to; a folder not named here stands alone.
GROUPS = [
    ("Velmora.scr (the host)", lambda f: f == "host" or f.startswith("host/")),
    ("Velmora.dll (the renderer)", lambda f: f == "effect"),
    ("Uninstall.exe (the launcher)", lambda f: f == "uninstall"),
    ("the tests", lambda f: f.startswith("tests/")),
]
PRODUCT = ("common", "effect", "host", "uninstall", "bench")
TESTS = ("tests",)


def within(*prefixes):
    return lambda folder: any(folder == p or folder.startswith(p + "/") for p in prefixes)


def anything_but(*prefixes):
    return lambda folder: not within(*prefixes)(folder)


# What a folder may include besides itself, by the first rule whose origin
# is it: (origin, what it may reach, the rule). Nothing shipped includes the
# tests or the benchmark, and nothing the host's start-up.
RULES = [
    (within("common"), within("common"), "common/ is shared by every program and includes none of them"),
    (within("effect"), within("common"), "the renderer includes only common/"),
    (within("uninstall"), within("common"), "the launcher includes only common/"),
    (within("host/toolkit"), within("common"), "the toolkit includes nothing of the host"),
    (within("host/startup"), within("common", "host"), "the host includes only common/ and itself"),
    (within("host"), lambda f: within("common", "host")(f) and not within("host/startup")(f),
     "the host includes only common/ and itself, and nothing of it its start-up"),
    (within("bench"), within("common", "effect"), "bench/ includes only common/ and the renderer's hook points"),
    # Their window-free command line is tested and fuzzed as it is.
    (within("tests/unit", "tests/fuzz"), lambda f: True, ""),
    (within("tests"), anything_but("host/startup"), "nothing but its own unit tests includes the host's start-up"),
]


def broken_rule(origin, target):
    """The rule an arrow runs against; None when it keeps to the layers."""
    for leaves, reaches, why in RULES:
        if leaves(origin):
            return None if reaches(target) else why
    return f"{origin}/ is in no layer"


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
    """Every include arrow between the folders; the test folders' only with_tests."""
    def wanted(folder):
        return within(*PRODUCT)(folder) or (with_tests and within(*TESTS)(folder))

    counts = collections.Counter()
    folders = set()
    for source in sorted(ROOT.rglob("*")):
        parts = source.relative_to(ROOT).parts
        if source.suffix not in SOURCES or parts[0] == "build" or parts[0].startswith("."):
            continue
        origin = folder_of(source)
        if not wanted(origin):
            continue
        folders.add(origin)
        for line in source.read_text(encoding="utf-8", errors="replace").splitlines():
            match = INCLUDE.match(line)
            target = match and resolve(source, match.group(1))
            if target and folder_of(target) != origin:
                counts[(origin, folder_of(target))] += 1
                folders.add(folder_of(target))
    return folders, counts


def against_layers(counts):
    return [f"{origin} -> {target}: {why}" for (origin, target) in sorted(counts)
            if (why := broken_rule(origin, target))]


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
    if not args.check:
        sys.stdout.write(dot(*arrows(args.tests)))
        return 0
    # Every folder is checked, the tests' too: a test helper may break a rule.
    folders, counts = arrows(True)
    wrong = against_layers(counts)
    print("\n".join(wrong) if wrong else f"layers: {len(counts)} arrows, none against them")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
