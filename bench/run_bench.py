"""The renderer side by side with the floor, a whole saver run, a desk of
two monitors, and the renderer at rest (a benchmark, not a test).
Prints Markdown tables.

    run_bench.py [--sizes] [--desk] [--rest] [--pacing] [--architectures] [--rounds N]

With none of --sizes, --desk, --rest, --pacing and --architectures it
measures all five; with some, only those. --rounds sets how many rounds each takes (3 by default; 1 for a quick
look that the harness works, not for figures).

Each measurement is a module of its own beside this one, which says what it
measures: sizes.py, desk.py, rest.py, pacing.py and architectures.py, over
what they share in harness.py. Every name of the programs' reports and
variables they read is checked against its list (common/contract_names.h)
before the first Wine run.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/e2e"))

import contract  # noqa: E402

try:
    import architectures
    import desk
    import harness
    import pacing
    import rest
    import sizes
except ImportError as missing:
    if missing.name != "contract":
        raise
    contract.PROBLEMS.append(f"tests/e2e/contract.py has no name {missing.msg.split(chr(39))[1]}")
if contract.PROBLEMS:
    sys.exit("\n".join(f"run_bench.py: {problem}" for problem in contract.PROBLEMS) +
             "\nrun_bench.py: the benchmark reads a name the programs do not write; nothing was run")


if __name__ == "__main__":
    harness.main([sizes, desk, rest, pacing, architectures])
