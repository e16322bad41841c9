#!/usr/bin/env bash
# Builds the Release benchmark in build/bench and prints the performance figures, one
# "NAME VALUE UNIT" line each, then the targets (see docs/performance.md). Options are passed
# to lumivesk-bench (--frames N, --runs N).
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
./scripts/setup.sh test
build build/bench lumivesk-bench -DCMAKE_BUILD_TYPE=Release -DLUMIVESK_TESTS=OFF
headless
exec build/bench/bench/lumivesk-bench "$@"
