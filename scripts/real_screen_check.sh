#!/usr/bin/env bash
# What a real X server (Xvfb) shows in the game's window after a sequence of frames must equal
# the same frame drawn whole as it comes. The harness plays a seeded random game in an X window
# with software drawing (frames drawn straight into the window's pixels, only the changed parts
# sent to the screen) and stops itself at a chosen frame; the window is read back from the
# server and compared, pixel for pixel, with that frame of the same game played headless with
# the frame machinery off (--plain-frames). A rectangle missing from an update would leave
# stale pixels on the screen that no offscreen picture shows.
#   scripts/real_screen_check.sh HARNESS
# HARNESS is the built lumivesk-harness. Needs xvfb-run, xwininfo and ImageMagick.
set -euo pipefail
harness=$(realpath "${1:?usage: $0 HARNESS}")
cd "$(dirname "$0")/.."

# The whole check runs inside one X server of the window's size.
if [ "${LUMIVESK_REAL_SCREEN_INSIDE:-}" != 1 ]; then
  LUMIVESK_REAL_SCREEN_INSIDE=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$harness"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lumivesk-screen-XXXXXX")
keep=
trap '[ -n "$keep" ] || rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
failures=0

fail() {
  echo "real screen check: $*" >&2
  failures=$((failures + 1))
  keep=1
}

# check NAME STOP OPTION...: the game of OPTION... seen on the screen at step STOP.
check() {
  local name=$1 stop=$2 dir=$work/$1 pid state window
  shift 2
  local game=(--seed 5 --frames $((stop + 30)) --log-stderr "$@")
  mkdir -p "$dir/x11" "$dir/plain"
  SDL_VIDEODRIVER=offscreen "$harness" "${game[@]}" --exe-dir "$dir/plain" --plain-frames \
    --shot "$stop:$dir/plain.png" >"$dir/plain.log" 2>&1 || {
    fail "$name: the plain game failed: $(tail -3 "$dir/plain.log")"
    return
  }
  SDL_VIDEODRIVER=x11 SDL_FRAMEBUFFER_ACCELERATION=0 "$harness" "${game[@]}" --exe-dir "$dir/x11" \
    --stop-at "$stop" >"$dir/x11.log" 2>&1 &
  pid=$!
  state=
  for _ in $(seq 1200); do
    state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
    [[ -z $state || $state == T* ]] && break
    sleep 0.1
  done
  if [[ $state != T* ]]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    fail "$name: the game never stopped at step $stop: $(tail -3 "$dir/x11.log")"
    return
  fi
  window=$(xwininfo -root -tree | awk '/"Lumivesk/ && / 1024x768\+/ {print $1; exit}')
  if [ -z "$window" ]; then
    fail "$name: no 1024 x 768 game window: $(xwininfo -root -tree | head -20)"
  else
    import -window "$window" "$dir/shown.png"
  fi
  kill -CONT "$pid"
  wait "$pid" || fail "$name: the game in the X window ended with status $?"
  grep -q "software drawing into the window's pixels" "$dir/x11.log" ||
    fail "$name: not drawn straight into the window's pixels: $(grep started: "$dir/x11.log")"
  [ -f "$dir/shown.png" ] || return 0
  convert "$dir/shown.png" -depth 8 "rgb:$dir/shown.rgb"
  convert "$dir/plain.png" -depth 8 "rgb:$dir/plain.rgb"
  if ! cmp -s "$dir/shown.rgb" "$dir/plain.rgb"; then
    fail "$name: the screen at step $stop differs from plain drawing" \
      "($(compare -metric AE "$dir/shown.png" "$dir/plain.png" null: 2>&1 || true) pixels);" \
      "compare $dir/shown.png and $dir/plain.png"
  fi
}

check title 150
# Seed 5 plays on past step 900 without ending the game.
check random 900 --random-input 5 --jitter 5
check reset 850 --random-input 5 --jitter 5 --device-reset 700

if [ "$failures" -gt 0 ]; then
  echo "real screen check: $failures failure(s); the pictures are in $work" >&2
  exit 1
fi
echo "real screen check: the screen showed plain drawing at every stop"
