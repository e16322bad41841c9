#!/usr/bin/env bash
# Crash-safe settings: the game (lumivesk-harness) is killed with SIGKILL at random moments
# while it rewrites Game.ini over and over, KILLS times (default 50), and Game.ini is checked
# after each kill; then a read-only directory, a full disk, a Game.ini that is a directory and
# dangling links. Runs the ReliabilitySettings tests of the sanitizer build in build/debug.
#   scripts/crash_safe.sh [KILLS]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-50}
build=${LUMIVESK_BUILD:-build/debug}
if [ "$build" = build/debug ]; then
  cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_SANITIZE=ON >/dev/null
fi
cmake --build "$build" --target lumivesk-e2e-tests
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
LUMIVESK_KILLS=$kills "$build/tests/lumivesk-e2e-tests" --gtest_filter='ReliabilitySettings*'
