#!/usr/bin/env bash
# Sets up, builds and starts the game with the release build; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --parallel "$(scripts/jobs.sh)" --target quorble
exec build/release/app/quorble "$@"
