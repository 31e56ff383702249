#!/usr/bin/env bash
# Builds, then measures the renderer's start-up, frame rate, memory and rest under Wine,
# on screens of several sizes and on a desk of two monitors.
# --sizes, --desk and --rest measure only those parts; --rounds N sets the rounds (3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
exec /usr/bin/python3 bench/run_bench.py "$@"
