#!/usr/bin/env bash
# Builds, then measures the renderer's start-up, frame rate, memory and rest under Wine,
# on screens of several sizes and on a desk of two monitors.
# --sizes, --desk, --rest, --pacing and --architectures measure only those parts (bench/sizes.py and the
# others beside it); --rounds N sets the rounds (3).
source "$(dirname "$0")/../scripts/prepare.sh" --quiet
exec /usr/bin/python3 bench/run_bench.py "$@"
