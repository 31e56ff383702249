#!/usr/bin/env bash
# Sets up, builds and shows Velmora under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec /usr/bin/python3 scripts/show.py
