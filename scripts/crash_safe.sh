#!/usr/bin/env bash
# Crash-safe settings: the game (lumivesk-harness) is killed with SIGKILL at random moments
# while it rewrites Game.ini over and over, KILLS times (default 50), and Game.ini is checked
# after each kill; then a read-only directory, a full disk, a Game.ini that is a directory and
# dangling links. Runs the ReliabilitySettings tests of the sanitizer build in build/debug.
#   scripts/crash_safe.sh [KILLS]
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
kills=${1:-50}
build_dir=${LUMIVESK_BUILD:-build/debug}
if [ "$build_dir" = build/debug ]; then
  build build/debug lumivesk-e2e-tests -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_SANITIZE=ON
else
  cmake --build "$build_dir" --target lumivesk-e2e-tests
fi
headless
sanitizer_options
LUMIVESK_KILLS=$kills "$build_dir/tests/lumivesk-e2e-tests" --gtest_filter='ReliabilitySettings*'
