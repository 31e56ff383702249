#!/usr/bin/env bash
# Builds, then soaks a saver run under Wine: bench/soak.sh [MINUTES [RUNS]].
source "$(dirname "$0")/../scripts/prepare.sh" --quiet
exec /usr/bin/python3 bench/soak.py "$@"
