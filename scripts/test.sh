#!/usr/bin/env bash
# Sets up, builds and runs every test with the sanitizer build, then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
cmake --preset test
cmake --build --preset test --parallel "$(scripts/jobs.sh)"
ctest --preset test --parallel "$(nproc)"
scripts/fuzz.sh 3
