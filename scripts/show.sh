#!/usr/bin/env bash
# Sets up, builds and shows Velmora under Wine.
source "$(dirname "$0")/prepare.sh"
exec /usr/bin/python3 scripts/show.py
