#!/usr/bin/env bash
# Builds, then soaks a saver run under Wine: bench/soak.sh [MINUTES [RUNS]].
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
exec /usr/bin/python3 bench/soak.py "$@"
