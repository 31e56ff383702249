#!/usr/bin/env bash
# Sets up, builds and runs every test: the include arrows between the folders,
# native unit tests (plain and under sanitizers, the threaded ones under
# ThreadSanitizer too), short fuzz runs of
# the bitmap reader, the number readings, the command line and the settings
# load, the release, the end-to-end tests under Wine (some on both
# architectures), and a short soak.
source "$(dirname "$0")/prepare.sh"

echo "== the layers: no include against them"
/usr/bin/python3 scripts/include_graph.py --check

echo "== unit tests"
(cd build/native && ctest --output-on-failure)

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure)

echo "== the tests that run several threads at once, under ThreadSanitizer"
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L threads --no-tests=error)

# Each target starts from its seed corpus, in a copy, so runs add nothing to the
# tree. They run at once, as many as there are cores (each takes one), and
# are told in order.
fuzz() {  # target, seconds, seed folder, output file
  local corpus status=0
  corpus=$(mktemp -d)
  cp "$3"/* "$corpus"/
  build/fuzz/bin/$1 -max_total_time="$2" -seed=1 -print_final_stats=0 "$corpus" > "$4" 2>&1 || status=$?
  rm -rf "$corpus"
  return $status
}
fuzz_out=$(mktemp -d)
trap 'rm -rf "$fuzz_out"' EXIT
targets=("bitmap_fuzz 30 tests/fuzz/corpus" "numbers_fuzz 15 tests/fuzz/corpus-numbers"
         "command_line_fuzz 15 tests/fuzz/corpus-command-line" "settings_fuzz 15 tests/fuzz/corpus-settings")
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 0.2; done
  read -r name seconds seeds <<< "$target"
  fuzz "$name" "$seconds" "$seeds" "$fuzz_out/$name" &
  pids+=($!)
done
fuzz_failed=0
for i in "${!targets[@]}"; do
  read -r name seconds _ <<< "${targets[$i]}"
  echo "== fuzzing: $name ($seconds s)"
  if wait "${pids[$i]}"; then
    tail -n 2 "$fuzz_out/$name"
  else
    tail -n 30 "$fuzz_out/$name"
    fuzz_failed=1
  fi
done
[ $fuzz_failed -eq 0 ]

echo "== the release (dist/), which the end-to-end tests install"
bash scripts/release.sh >/dev/null

# Side by side, one at a time for each core that other programs leave idle
# (PYTEST_XDIST_AUTO_NUM_WORKERS sets the number), each on screens and in a
# prefix of its own; then, alone, those that measure time or processor use.
# The tests marked win32 run on the 32-bit programs too, under the 32-bit Wine
# (skipped, saying why, where the kernel runs no i386 code). The summaries name
# every test that failed or was skipped, and why.
e2e=(/usr/bin/python3 -m pytest tests/e2e -q -p no:cacheprovider -rfEs)
workers=${PYTEST_XDIST_AUTO_NUM_WORKERS:-$(cd tests/e2e && /usr/bin/python3 -c 'import conftest; print(conftest.spare_cores())')}
echo "== end-to-end tests under Wine, $workers side by side"
e2e_failed=0
"${e2e[@]}" -n "$workers" --dist loadgroup -m "not alone" || e2e_failed=1
echo "== end-to-end tests that measure time or processor use, one at a time"
"${e2e[@]}" -m alone || e2e_failed=1
[ $e2e_failed -eq 0 ]

echo "== soak: a 2-minute saver run with music, then 10 saver runs back to back"
/usr/bin/python3 bench/soak.py 2 10
