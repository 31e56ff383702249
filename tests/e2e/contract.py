"""The names the programs' measuring builds share with the benchmark and the
tests, read from their one list, common/contract_names.h: the steps on the way
to the first frame, the other lines of a benchmark build's report, and the
benchmark builds' environment variables.

Each name the Python reads is looked up here once, where its module is
loaded: step("context_done"), key("fps"), variable("VELMORA_BENCH_LOG") give
the name back, or raise ContractError naming it when the list has no such name,
before any program has run."""

import re
from pathlib import Path

LIST = Path(__file__).resolve().parents[2] / "common/contract_names.h"
# The list's own kinds, each a namespace of constants, one a line:
# `constexpr Step kMain{"main"};` or `constexpr char kFps[] = "fps";`.
KINDS = {"step": "step", "report": "report key", "bench_variable": "benchmark variable"}
NAMESPACE = re.compile(r"^namespace (\w+) \{")
CONSTANT = re.compile(r'^constexpr \w+ k\w+(?:\[\] = |\{)"([^"]+)"')


class ContractError(LookupError):
    pass


def read(path=LIST):
    """{kind: set of names} of the list."""
    names, kind = {kind: set() for kind in KINDS}, None
    for line in path.read_text().splitlines():
        if NAMESPACE.match(line):
            kind = NAMESPACE.match(line).group(1)
        elif CONSTANT.match(line) and kind in names:
            names[kind].add(CONSTANT.match(line).group(1))
    empty = [kind for kind, found in names.items() if not found]
    if empty:
        raise ContractError(f"{path} lists no {', '.join(KINDS[kind] for kind in empty)}: has its form changed?")
    return names


NAMES = read()


def named(kind, name, also=()):
    if name not in NAMES[kind] and not any(name in NAMES[other] for other in also):
        raise ContractError(f"the {KINDS[kind]} {name!r} is not in {LIST.relative_to(LIST.parents[1])}")
    return name


def step(name):
    """A step's name (hooks::StepReached in the programs)."""
    return named("step", name)


def key(name):
    """A line of a benchmark build's report; every step is one too."""
    return named("report", name, also=("step",))


def variable(name):
    """An environment variable of the benchmark builds."""
    return named("bench_variable", name)
