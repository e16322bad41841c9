#!/usr/bin/env bash
# Sets up, builds the sanitizer (Debug, ASan + UBSan) build and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_SANITIZE=ON
cmake --build build/debug
# A harness without sanitizers: the soak judges the game's memory on it, since the sanitizer's
# own allocator grows in steps.
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_TESTS=OFF -DLUMIVESK_BENCH=OFF
cmake --build build/plain --target lumivesk-harness
export LUMIVESK_MEMORY_HARNESS="$PWD/build/plain/lumivesk-harness"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
ctest --test-dir build/debug --output-on-failure -j2
