#!/usr/bin/env bash
# Builds the Release benchmark in build/bench and prints the performance figures, one
# "NAME VALUE UNIT" line each, then the targets (see docs/performance.md). Options are passed
# to lumivesk-bench (--frames N, --runs N).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVESK_TESTS=OFF
cmake --build build/bench --target lumivesk-bench
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
exec build/bench/bench/lumivesk-bench "$@"
