#!/usr/bin/env bash
# Sets up, builds a Release build and starts Lumivesk from the repository root.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh play
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVESK_TESTS=OFF -DLUMIVESK_BENCH=OFF
cmake --build build/release --target lumivesk
exec ./build/release/lumivesk "$@"
