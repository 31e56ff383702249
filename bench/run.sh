#!/usr/bin/env bash
# Builds, then measures the renderer's start-up, frame rate and rest under Wine.
# --rest measures only the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
exec /usr/bin/python3 bench/run_bench.py "$@"
