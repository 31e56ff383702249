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

from contract import ContractError  # noqa: E402

try:
    import architectures
    import desk
    import harness
    import pacing
    import rest
    import sizes
except ContractError as missing:
    sys.exit(f"run_bench.py: {missing}: the benchmark reads a name the programs do not write; nothing was run")
except ImportError as missing:
    if missing.name != "contract":
        raise
    sys.exit(f"run_bench.py: {missing}, the programs' list: the benchmark reads a name they do not write; "
             "nothing was run")


if __name__ == "__main__":
    harness.main([sizes, desk, rest, pacing, architectures])
