#!/usr/bin/env bash
# Sets up, builds the sanitizer (Debug, ASan + UBSan) build and runs every test.
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/scripts/lib.sh"
./scripts/setup.sh test
build build/debug all -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_SANITIZE=ON
# A harness without sanitizers: the soak judges the game's memory on it, since the sanitizer's
# own allocator grows in steps.
LUMIVESK_MEMORY_HARNESS=$(plain_harness "$root/build/plain")
export LUMIVESK_MEMORY_HARNESS
headless
sanitizer_options
ctest --test-dir build/debug --output-on-failure -j2
