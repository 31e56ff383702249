#!/usr/bin/env bash
# Sets up, builds and runs every test: the include arrows between the folders,
# native unit tests (plain and under sanitizers, the threaded ones under
# ThreadSanitizer too), short fuzz runs of
# the bitmap reader, the number readings, the command line and the settings
# load, the release, the end-to-end tests under Wine (some on both
# architectures), and a short soak.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

echo "== the layers: no include against them"
/usr/bin/python3 scripts/include_graph.py --check

echo "== unit tests"
(cd build/native && ctest --output-on-failure)

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure)

echo "== the tests that run several threads at once, under ThreadSanitizer"
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -R Threads)

# Each target starts from its seed corpus, in a copy, so runs add nothing to the tree.
fuzz() {  # target, seconds, seed folder
  echo "== fuzzing: $1 ($2 s)"
  local corpus
  corpus=$(mktemp -d)
  cp "$3"/* "$corpus"/
  build/fuzz/bin/$1 -max_total_time="$2" -seed=1 -print_final_stats=0 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
}
fuzz bitmap_fuzz 30 tests/fuzz/corpus
fuzz numbers_fuzz 15 tests/fuzz/corpus-numbers
fuzz command_line_fuzz 15 tests/fuzz/corpus-command-line
fuzz settings_fuzz 15 tests/fuzz/corpus-settings

echo "== the release (dist/), which the end-to-end tests install"
bash scripts/release.sh >/dev/null

# The tests marked win32 run on the 32-bit programs too, under the 32-bit Wine
# (skipped, saying why, where the kernel runs no i386 code).
echo "== end-to-end tests under Wine"
/usr/bin/python3 -m pytest tests/e2e -q -p no:cacheprovider

echo "== soak: a 2-minute saver run with music, then 10 saver runs back to back"
/usr/bin/python3 bench/soak.py 2 10
