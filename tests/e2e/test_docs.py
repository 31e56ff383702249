"""What the README and the docs promise, held to the sources: the oldest
Windows they name is the one the build asks for, every link they hold
leads somewhere (a file of the repository, and a heading where it names one),
and the design's ways a run ends are the ones the tests show."""

import importlib
import re

import pytest

from test_host import HOW_A_RUN_ENDS
from test_packaging import WINDOWS_MINIMUM
from wine_driver import ROOT

DOCS = [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]
# What users read about where the programs run: the README, the read-me that
# ships with them, and the release's files.
PROMISES = [ROOT / "README.md", ROOT / "installer" / "README.txt", ROOT / "docs" / "release.md"]
# The names of the Windows versions that a program's header can ask for.
WINDOWS_NAMES = {(6, 1): "7", (6, 2): "8", (6, 3): "8.1", (10, 0): "10"}
# "Windows 10 and 11", "Windows 8.1, 10 and 11": a list of the versions it runs on.
VERSION = r"\d+(?:\.\d+)?"
WINDOWS_LIST = re.compile(rf"Windows ({VERSION}(?:(?:, | and ){VERSION})+)")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^```.*?^```", re.M | re.S)


def as_number(name):
    return tuple(int(part) for part in name.split("."))


@pytest.mark.parametrize("path", PROMISES, ids=lambda p: str(p.relative_to(ROOT)))
def test_the_oldest_windows_named_is_the_builds_one_minimum(path):
    oldest = WINDOWS_NAMES[WINDOWS_MINIMUM]
    lists = [re.split(r", | and ", m.group(1)) for m in WINDOWS_LIST.finditer(path.read_text(encoding="utf-8"))]
    assert lists, "names no Windows it runs on"
    for names in lists:
        assert min(names, key=as_number) == oldest, \
            f"names Windows {', '.join(names)}; the programs' headers ask for Windows {oldest}"


def anchors(path):
    """The anchors of a Markdown file's headings, as the repository's pages make them."""
    made, seen = set(), {}
    for heading in re.findall(r"^#+\s+(.*?)\s*$", FENCE.sub("", path.read_text(encoding="utf-8")), re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        made.add(slug if count == 0 else f"{slug}-{count}")
    return made


def links(path):
    return LINK.findall(FENCE.sub("", path.read_text(encoding="utf-8")))


@pytest.mark.parametrize("path", DOCS, ids=lambda p: str(p.relative_to(ROOT)))
def test_every_link_leads_to_a_file_and_heading_that_are_there(path):
    broken = []
    for link in links(path):
        if re.match(r"[a-z]+:", link):
            continue  # an address on the web: the tests reach no network
        name, _, anchor = link.partition("#")
        target = (path.parent / name).resolve() if name else path
        if not target.exists():
            broken.append(f"{link}: no such file")
        elif anchor and target.suffix == ".md" and anchor not in anchors(target):
            broken.append(f"{link}: no such heading in {target.relative_to(ROOT)}")
    assert not broken, broken


def test_the_link_check_reads_the_links():
    # The README links to every page of docs/, and to a heading of the design.
    found = links(ROOT / "README.md")
    assert "docs/design.md#uninstallexe-the-launcher" in found, found
    assert "uninstallexe-the-launcher" in anchors(ROOT / "docs" / "design.md")


def table_after(path, heading):
    """The first column of the first table after the paragraph that opens with `heading`."""
    text = path.read_text(encoding="utf-8")
    start = text.index(heading)
    rows = re.search(r"^\|.*\|\n\|[-| ]+\|\n((?:\|.*\|\n)+)", text[start:], re.M)
    assert rows, f"no table after {heading!r}"
    return [line.split("|")[1].strip() for line in rows.group(1).splitlines()]


def parametrized_ids(function):
    """The row names that a test's parametrize marks give explicitly."""
    ids = set()
    for mark in getattr(function, "pytestmark", []):
        if mark.name == "parametrize" and mark.kwargs.get("ids") is not None and not callable(mark.kwargs["ids"]):
            ids.update(mark.kwargs["ids"])
    return ids


def test_the_design_tells_every_way_a_run_ends_that_the_tests_show():
    design = ROOT / "docs" / "design.md"
    rows = table_after(design, "**How a run ends.**")
    assert rows == list(HOW_A_RUN_ENDS), \
        f"docs/design.md, How a run ends: only in the table {[r for r in rows if r not in HOW_A_RUN_ENDS]}, " \
        f"only in test_host.HOW_A_RUN_ENDS {[e for e in HOW_A_RUN_ENDS if e not in rows]}, or in another order"
    missing = []
    for ending, tests in HOW_A_RUN_ENDS.items():
        if tests is None:
            assert "checked only by reading" in ending, f"{ending}: no test, and the row does not say so"
            continue
        for test in tests:
            module, _, name = test.partition("::")
            name, _, row = name.partition("[")
            function = getattr(importlib.import_module(module.removesuffix(".py")), name, None)
            if function is None or (row and row.rstrip("]") not in parametrized_ids(function)):
                missing.append(test)
    assert not missing, f"named for a way a run ends, but no such test: {missing}"
