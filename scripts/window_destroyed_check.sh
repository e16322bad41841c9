#!/usr/bin/env bash
# The game's window destroyed by another program while the game runs, on a real X server
# (Xvfb): the game must end as if the player had closed the window (exit status 0, no X error)
# and keep the settings and best score it had. The window is destroyed with software and with
# hardware drawing: many times within the first few milliseconds after it appears (the game
# still making its renderer: the races live there), once while the game loads, and once at
# the title.
#   scripts/window_destroyed_check.sh GAME DESTROY_TOOL [ROUNDS]
# GAME is the built lumivesk, DESTROY_TOOL the built lumivesk-destroy-window; ROUNDS (3 by
# default) is how often each early moment is tried.
set -euo pipefail
game=$(realpath "${1:?usage: $0 GAME DESTROY_TOOL [ROUNDS]}")
destroy=$(realpath "${2:?usage: $0 GAME DESTROY_TOOL [ROUNDS]}")
rounds=${3:-3}
cd "$(dirname "$0")/.."
root=$PWD

work=$(mktemp -d "${TMPDIR:-/tmp}/lumivesk-destroyed-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One X server for every case; each case runs in it as below.
# case.sh DRAW AFTER_MS: the game with drawing method DRAW (1 hardware, 0 software) and stored
# settings, the tool destroying its window AFTER_MS after it appeared; then the game has ten
# seconds to end by itself. Prints a line that says what went wrong, or nothing.
cat >"$work/case.sh" <<EOF
#!/usr/bin/env bash
draw=\$1 after_ms=\$2
when="drawing method \$draw, destroyed \$after_ms ms after it appeared"
config="$work/config-\$draw-\$after_ms"
rm -rf "\$config" && mkdir -p "\$config"
printf '[Game]\r\nHighScore=4321\r\n[Sound]\r\nSeVolume=200\r\nBgmVolume=100\r\n' >"\$config/Game.ini"
printf '[Window]\r\nFullScreen=0\r\n[Draw]\r\nHardware=%s\r\nFpsControl=0\r\n' "\$draw" >>"\$config/Game.ini"
cp "\$config/Game.ini" "\$config/before.ini"
# Mesa's OpenGL driver keeps 240 bytes at any exit of a sanitizer build (it is unloaded before
# the leak report, so no suppression can name it): leaks are not judged with it.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
[ "\$draw" = 1 ] && export ASAN_OPTIONS="\${ASAN_OPTIONS:-}:detect_leaks=0"
"$game" --windowed --data-dir "$root/Resource" --config-dir "\$config" \\
  >"\$config/game.out" 2>"\$config/game.err" &
game_pid=\$!
if ! "$destroy" Lumivesk 20 "\$after_ms" >"\$config/destroy.out" 2>&1; then
  kill -KILL \$game_pid
  echo "\$when: the window never appeared: \$(cat "\$config/destroy.out")"
  exit 0
fi
for _ in \$(seq 100); do
  kill -0 \$game_pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 \$game_pid 2>/dev/null; then
  kill -KILL \$game_pid
  echo "\$when: the game still ran ten seconds later"
  exit 0
fi
status=0
wait \$game_pid || status=\$?
if [ \$status != 0 ]; then
  echo "\$when: the game ended with status \$status: \$(tail -5 "\$config/game.err")"
elif grep -q "X Error\|BadWindow\|BadDrawable" "\$config/game.err"; then
  echo "\$when: the game reported an X error: \$(grep -m1 -A3 "X Error" "\$config/game.err")"
elif ! cmp -s "\$config/before.ini" "\$config/Game.ini"; then
  echo "\$when: Game.ini changed: \$(cat -A "\$config/Game.ini")"
fi
rm -rf "\$config"
EOF
chmod +x "$work/case.sh"

# run.sh: every case, inside the X server; the early moments round after round.
{
  echo '#!/usr/bin/env bash'
  for _ in $(seq "$rounds"); do
    for after_ms in 0 1 2 5 10 20 50; do
      for draw in 0 1; do echo "'$work/case.sh' $draw $after_ms"; done
    done
  done
  for after_ms in 300 3000; do
    for draw in 0 1; do echo "'$work/case.sh' $draw $after_ms"; done
  done
} >"$work/run.sh"
chmod +x "$work/run.sh"

cases=$(($(grep -c case.sh "$work/run.sh")))
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$work/run.sh" >"$work/failures.txt"
if [ -s "$work/failures.txt" ]; then
  echo "window destroyed check: $(wc -l <"$work/failures.txt") of $cases cases failed:" >&2
  cat "$work/failures.txt" >&2
  exit 1
fi
echo "window destroyed check: in all $cases cases the game ended normally and kept its settings"
