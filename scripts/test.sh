#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests, a short fuzz run of
# the bitmap reader, the release, and the end-to-end tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

echo "== unit tests"
(cd build/native && ctest --output-on-failure)

echo "== fuzzing the bitmap reader (30 s)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/corpus/* "$corpus"/
build/fuzz/bin/bitmap_fuzz -max_total_time=30 -seed=1 -print_final_stats=0 "$corpus" 2>&1 | tail -n 2

echo "== the release (dist/), which the end-to-end tests install"
bash scripts/release.sh >/dev/null

echo "== end-to-end tests under Wine"
/usr/bin/python3 -m pytest tests/e2e -q -p no:cacheprovider
