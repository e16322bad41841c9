#!/usr/bin/env bash
# Soak: lumivesk-harness (AddressSanitizer + UndefinedBehaviorSanitizer build) plays FRAMES
# frames of seeded random keys through every screen: menus, settings changes, many games,
# Escape and the title's quit, each followed by a fresh start in the same process (--restart).
# Passes when the run ends cleanly (no sanitizer report, no leak), the resident size at the
# end is within 5 % of the size after the first 10,000 frames, and Game.ini kept its other lines.
#   scripts/soak.sh [--frames N] [--seed S] [--harness PATH]
# Defaults: 200000 frames, a new seed (printed, so a failure can be replayed with --seed), the
# harness of the sanitizer build in build/debug (built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

frames=200000
seed=$(( (RANDOM << 15 | RANDOM) ))
harness=
while [ $# -gt 0 ]; do
  case $1 in
    --frames) frames=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --harness) harness=$2; shift 2 ;;
    *) echo "usage: scripts/soak.sh [--frames N] [--seed S] [--harness PATH]" >&2; exit 2 ;;
  esac
done
if [ -z "$harness" ]; then
  cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_SANITIZE=ON >/dev/null
  cmake --build build/debug --target lumivesk-harness
  harness=$root/build/debug/lumivesk-harness
fi
harness=$(realpath "$harness")
first_sample=10000
[ "$frames" -gt "$first_sample" ] || { echo "soak: --frames must exceed $first_sample" >&2; exit 2; }

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
# AddressSanitizer holds freed memory back (256 MB by default) before reusing it, which would
# look like growth; a small quarantine lets the resident size follow the game's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:quarantine_size_mb=16"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Lines the game must never lose while it rewrites the file.
printf '; kept by the soak\n[Game]\nHighScore=0\n[Extra]\nUnknownKey=kept\n' >"$work/Game.ini"
log=${SOAK_LOG:-$root/build/soak.log}
mkdir -p "$(dirname "$log")"

echo "soak: $frames frames, seed $seed (replay: scripts/soak.sh --frames $frames --seed $seed)"
status=0
"$harness" --frames "$frames" --random-input "$seed" --restart --rss-every "$first_sample" \
  --exe-dir "$work" >"$log" 2>&1 || status=$?

fail() { echo "soak: FAILED: $*  (seed $seed, log $log)"; exit 1; }
[ "$status" -eq 0 ] || { tail -n 30 "$log"; fail "exit status $status"; }
if grep -E -q 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
  grep -E -m 5 'ERROR|runtime error' "$log"
  fail "sanitizer report"
fi
start_kb=$(awk -v f="$first_sample" '$2 == "frame" && $3 == f && $4 == "rss" { print $5 }' "$log")
end_kb=$(awk '$2 == "frame" && $4 == "rss" { kb = $5 } END { print kb }' "$log")
[ -n "$start_kb" ] && [ -n "$end_kb" ] || fail "no memory figures in the log"
games=$(( $(grep -c 'starting again' "$log" || true) + 1 ))
growth=$(awk -v a="$start_kb" -v b="$end_kb" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
echo "soak: $frames frames, $games games (restarts after quitting), resident $start_kb KB at" \
  "frame $first_sample, $end_kb KB at the end ($growth %)"
echo "soak: Game.ini afterwards: $(tr '\n' ' ' <"$work/Game.ini")"
awk -v a="$start_kb" -v b="$end_kb" 'BEGIN { exit !(b <= a * 1.05 && b >= a * 0.95) }' ||
  fail "resident size moved by $growth %"
grep -q '^; kept by the soak$' "$work/Game.ini" && grep -q '^UnknownKey=kept$' "$work/Game.ini" ||
  fail "Game.ini lost a line"
echo "soak: passed"
