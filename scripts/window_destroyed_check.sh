#!/usr/bin/env bash
# The game's window destroyed by another program while the game runs, on a real X server
# (Xvfb): the game must end as if the player had closed the window (exit status 0, no X error)
# and keep the settings and best score it had. The window is destroyed at three moments, with
# software and with hardware drawing: as soon as it appears (the game still starting), while
# the game loads, and at the title.
#   scripts/window_destroyed_check.sh GAME DESTROY_TOOL
# GAME is the built lumivesk, DESTROY_TOOL the built lumivesk-destroy-window.
set -euo pipefail
game=$(realpath "${1:?usage: $0 GAME DESTROY_TOOL}")
destroy=$(realpath "${2:?usage: $0 GAME DESTROY_TOOL}")
cd "$(dirname "$0")/.."
root=$PWD

work=$(mktemp -d "${TMPDIR:-/tmp}/lumivesk-destroyed-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "window destroyed check: $*" >&2
  echo "--- the game's standard error:" >&2
  cat "$work/game.err" >&2 || true
  exit 1
}

# Settings another run stored, in the per-user folder given on the command line.
mkdir -p "$work/config"
# settings DRAW: Game.ini with drawing method DRAW (1 hardware, 0 software).
settings() {
  printf '[Game]\r\nHighScore=4321\r\n[Sound]\r\nSeVolume=200\r\nBgmVolume=100\r\n' >"$work/config/Game.ini"
  printf '[Window]\r\nFullScreen=0\r\n[Draw]\r\nHardware=%s\r\nFpsControl=0\r\n' "$1" >>"$work/config/Game.ini"
  cp "$work/config/Game.ini" "$work/before.ini"
}

# run.sh AFTER_MS, inside the X server: the game, and the tool destroying its window AFTER_MS
# after it appeared; then the game has ten seconds to end by itself (91 if it does not, 90 if
# the window never appeared).
cat >"$work/run.sh" <<EOF
#!/usr/bin/env bash
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"$game" --windowed --data-dir "$root/Resource" --config-dir "$work/config" \\
  >"$work/game.out" 2>"$work/game.err" &
game_pid=\$!
"$destroy" Lumivesk 20 "\$1" >"$work/destroy.out" 2>&1 || { kill -KILL \$game_pid; exit 90; }
for _ in \$(seq 100); do
  kill -0 \$game_pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 \$game_pid 2>/dev/null; then kill -KILL \$game_pid; exit 91; fi
wait \$game_pid
EOF
chmod +x "$work/run.sh"

for draw in 0 1; do
for after_ms in 0 300 3000; do
  settings "$draw"
  # Mesa's OpenGL driver keeps 240 bytes at any exit of a sanitizer build (it is unloaded
  # before the leak report, so no suppression can name it): leaks are not judged with it.
  leaks=${ASAN_OPTIONS:-}
  if [ "$draw" = 1 ]; then leaks="${ASAN_OPTIONS:-}:detect_leaks=0"; fi
  when="drawing method $draw, destroyed ${after_ms} ms after it appeared"
  status=0
  ASAN_OPTIONS=$leaks xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$work/run.sh" \
    "$after_ms" || status=$?
  case $status in
    0) ;;
    90) fail "$when: the window never appeared: $(cat "$work/destroy.out")" ;;
    91) fail "$when: the game still ran ten seconds later" ;;
    *) fail "$when: the game ended with status $status" ;;
  esac
  if grep -q "X Error\|BadWindow\|BadDrawable" "$work/game.err"; then
    fail "$when: the game reported an X error"
  fi
  cmp -s "$work/before.ini" "$work/config/Game.ini" ||
    fail "$when: Game.ini changed: $(cat -A "$work/config/Game.ini")"
  echo "window $when: the game ended normally and kept its settings"
done
done
