#!/usr/bin/env bash
# Soak: lumivesk-harness plays FRAMES frames of seeded random keys through every screen:
# menus, settings changes, many games, Escape and the title's quit, each followed by a fresh
# start in the same process (--restart). Two runs of the same seed, side by side:
#  - the AddressSanitizer + UndefinedBehaviorSanitizer build: it must end cleanly (no sanitizer
#    report, no leak) and Game.ini must keep its other lines;
#  - a build without sanitizers: its resident size at the end must be within 5 % of the size
#    after the first 10,000 frames. (The sanitizer's allocator keeps freed memory in its own
#    pools and grows in steps when the game restarts, so its resident size says little about
#    the game's.) With --memory-harness same, the memory check uses the sanitizer run alone.
#   scripts/soak.sh [--frames N] [--seed S] [--harness PATH] [--memory-harness PATH|same]
# Defaults: 200000 frames, a new seed (printed, so a failure can be replayed with --seed), the
# harness of the sanitizer build in build/debug and one without sanitizers in build/soak-plain
# (built when missing).
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

frames=200000
seed=$(( (RANDOM << 15 | RANDOM) ))
harness=
memory_harness=
parse_options "usage: scripts/soak.sh [--frames N] [--seed S] [--harness PATH] [--memory-harness PATH|same]" \
  frames seed harness memory-harness -- "$@"
[ -n "$harness" ] || harness=$(sanitizer_harness)
harness=$(realpath "$harness")
[ -n "$memory_harness" ] || memory_harness=$(plain_harness "$root/build/soak-plain")
[ "$memory_harness" = same ] || memory_harness=$(realpath "$memory_harness")
first_sample=10000
[ "$frames" -gt "$first_sample" ] || { echo "soak: --frames must exceed $first_sample" >&2; exit 2; }

headless
sanitizer_options
# A small quarantine of freed memory (256 MB by default) keeps the sanitizer run's size sane.
export ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=${SOAK_LOG:-$root/build/soak.log}
mkdir -p "$(dirname "$log")"
memory_log=${log%.log}-memory.log

# play HARNESS DIR LOG: one run in its own executable directory; its exit status.
play() {
  mkdir -p "$2"
  # Lines the game must never lose while it rewrites the file.
  printf '; kept by the soak\n[Game]\nHighScore=0\n[Extra]\nUnknownKey=kept\n' >"$2/Game.ini"
  local status=0
  "$1" --frames "$frames" --seed "$seed" --random-input "$seed" --restart \
    --rss-every "$first_sample" \
    --exe-dir "$2" >"$3" 2>&1 || status=$?
  return "$status"
}
# rss LOG first|last: the resident size (KB) after the first sample or at the end.
rss() {
  if [ "$2" = first ]; then
    awk -v f="$first_sample" '$2 == "frame" && $3 == f && $4 == "rss" { print $5 }' "$1"
  else
    awk '$2 == "frame" && $4 == "rss" { kb = $5 } END { print kb }' "$1"
  fi
}
fail() { echo "soak: FAILED: $*  (seed $seed, log $log)"; exit 1; }

echo "soak: $frames frames, seed $seed (replay: scripts/soak.sh --frames $frames --seed $seed)"
memory_status=0
if [ "$memory_harness" != same ]; then
  play "$memory_harness" "$work/plain" "$memory_log" &
  memory_pid=$!
fi
status=0
play "$harness" "$work/sanitized" "$log" || status=$?
if [ "$memory_harness" != same ]; then
  wait "$memory_pid" || memory_status=$?
else
  memory_log=$log
fi

[ "$status" -eq 0 ] || { tail -n 30 "$log"; fail "exit status $status"; }
if grep -E -q 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
  grep -E -m 5 'ERROR|runtime error' "$log"
  fail "sanitizer report"
fi
[ "$memory_status" -eq 0 ] || { tail -n 30 "$memory_log"; fail "memory run exit status $memory_status"; }
games=$(( $(grep -c 'starting again' "$log" || true) + 1 ))
echo "soak: $games games (a fresh start after each quit), Game.ini afterwards:" \
  "$(tr '\n' ' ' <"$work/sanitized/Game.ini")"
grep -q '^; kept by the soak$' "$work/sanitized/Game.ini" &&
  grep -q '^UnknownKey=kept$' "$work/sanitized/Game.ini" || fail "Game.ini lost a line"
echo "soak: sanitizer run resident $(rss "$log" first) KB at frame $first_sample," \
  "$(rss "$log" last) KB at the end"
start_kb=$(rss "$memory_log" first)
end_kb=$(rss "$memory_log" last)
[ -n "$start_kb" ] && [ -n "$end_kb" ] || fail "no memory figures in $memory_log"
growth=$(awk -v a="$start_kb" -v b="$end_kb" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
echo "soak: memory run ($( [ "$memory_log" = "$log" ] && echo sanitizer || echo no sanitizer) build)" \
  "resident $start_kb KB at frame $first_sample, $end_kb KB at the end ($growth %)"
awk -v a="$start_kb" -v b="$end_kb" 'BEGIN { exit !(b <= a * 1.05 && b >= a * 0.95) }' ||
  fail "resident size moved by $growth %"
echo "soak: passed"
