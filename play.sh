#!/usr/bin/env bash
# Sets up, builds a Release build and starts Lumivesk from the repository root.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh play
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVESK_TESTS=OFF -DLUMIVESK_BENCH=OFF
cmake --build build/release --target lumivesk
# Settings and the best score live in the player's own folder (as for the installed game), so
# cleaning the build loses nothing; a first start there begins from build/release/Game.ini.
exec ./build/release/lumivesk --config-dir "${XDG_DATA_HOME:-$HOME/.local/share}/lumivesk" "$@"
