#!/usr/bin/env bash
# Installs the game from a build folder into a temporary prefix, checks what was installed,
# and runs the installed program from another folder with an empty per-user folder: it must
# find its data, write Game.ini in the per-user folder and write nothing into the prefix.
#   scripts/install_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
cd "$(dirname "$0")/.."

work=$(mktemp -d "${TMPDIR:-/tmp}/lumivesk-install-XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# What an installed game needs around it.
for file in bin/lumivesk share/lumivesk/image/card.png share/lumivesk/sound/hana.mid \
  share/applications/io.github.lumivesk.Lumivesk.desktop \
  share/metainfo/io.github.lumivesk.Lumivesk.metainfo.xml \
  share/icons/hicolor/scalable/apps/lumivesk.svg share/man/man6/lumivesk.6.gz \
  share/doc/lumivesk/copyright share/doc/lumivesk/changelog.Debian.gz \
  share/doc/lumivesk/CREDITS.md; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/lumivesk.png" ] ||
    fail "no ${size}x${size} icon"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.lumivesk.Lumivesk.metainfo.xml"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/io.github.lumivesk.Lumivesk.desktop"
fi
man -l --warnings "$prefix/share/man/man6/lumivesk.6.gz" >/dev/null 2>"$work/man.txt" || true
[ ! -s "$work/man.txt" ] || fail "the man page has problems: $(cat "$work/man.txt")"

# Run it from elsewhere, with an empty per-user folder, for a few frames.
listing() { find "$prefix" -printf '%p %s %T@ %m\n' | sort; }
listing >"$work/before.txt"
mkdir -p "$work/elsewhere" "$work/data-home"
(
  cd "$work/elsewhere"
  export XDG_DATA_HOME="$work/data-home" HOME="$work/elsewhere"
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
  exec "$prefix/bin/lumivesk" --log --windowed
) 2>"$work/game.txt" &
pid=$!
for _ in $(seq 600); do  # a minute at most
  grep -q '^log: started: ' "$work/game.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^log: started: ' "$work/game.txt" || fail "the game did not start: $(cat "$work/game.txt")"
sleep 1  # a few frames
kill -TERM "$pid"  # SDL turns it into a quit request: a normal end
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.txt")"

grep -q "^log: pictures and sounds: $prefix/share/lumivesk/$" "$work/game.txt" ||
  fail "the installed data was not used: $(cat "$work/game.txt")"
[ -f "$work/data-home/lumivesk/Game.ini" ] || fail "no Game.ini in the per-user folder"
grep -q '^HighScore=0' "$work/data-home/lumivesk/Game.ini" || fail "Game.ini lacks the defaults"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the current folder: $(ls -A "$work/elsewhere")"
listing >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" >&2 || fail "the game wrote into the prefix"
echo "install check: installed into a temporary prefix; the game ran from another folder," \
  "read $prefix/share/lumivesk/ and kept Game.ini in the per-user folder"
