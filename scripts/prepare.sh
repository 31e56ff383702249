# Sourced, not run, by the commands that set up and build before their work
# (scripts/show.sh, scripts/test.sh, bench/run.sh, bench/soak.sh): stops at
# the first failure, goes to the tree's root, installs what is missing and
# builds every tree. "source scripts/prepare.sh --quiet" keeps the build's
# output back.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
if [ "${1:-}" = --quiet ]; then
  bash scripts/build.sh >/dev/null
else
  bash scripts/build.sh
fi
