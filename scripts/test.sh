#!/usr/bin/env bash
# Checks the folder rules of the includes and the formatting, then sets up, builds and runs every test with the sanitizer build
# (warnings are errors there), then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
python3 scripts/check-includes.py
scripts/check-format.sh
cmake --preset test
cmake --build --preset test --parallel "$(scripts/jobs.sh)"
ctest --preset test --parallel "$(nproc)"
scripts/fuzz.sh 3
