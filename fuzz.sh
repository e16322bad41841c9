#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14 with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS seconds (default 20), starting from the committed seed corpora in
# fuzz/corpus/<target>. New inputs go to build/fuzz/corpus/<target>; a crashing input is saved
# as build/fuzz/artifacts/<target>-crash-* and the script fails. The decoders' own warnings on
# standard output and error are dropped (libFuzzer's reports still appear in the log).
#   ./fuzz.sh [SECONDS] [TARGET...]        targets: settings picture sound
# FUZZ_SEED=N fixes libFuzzer's random seed (CI uses it so a run can be repeated).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings picture sound)
build=$root/build/fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

failed=0
summary=()
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  mkdir -p "$work" "$build/artifacts"
  log=$build/fuzz_$target.log
  echo "== fuzz_$target for ${seconds}s (log: $log)"
  if ! "$build/fuzz_$target" ${FUZZ_SEED:+-seed="$FUZZ_SEED"} -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -max_len=65536 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    failed=1
    tail -n 40 "$log"
    summary+=("fuzz_$target: FAILED, see $log and $build/artifacts/")
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  corpus=$(find "$work" "$root/fuzz/corpus/$target" -type f | wc -l)
  summary+=("fuzz_$target: ${runs:-?} executions, ${cov:-?} coverage edges, ${features:-?} features, $corpus corpus files")
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
