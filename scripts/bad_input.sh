#!/usr/bin/env bash
# Bad-input matrix: runs lumivesk-harness (the sanitizer build) against every broken resource
# and settings case, each in a fresh copy of Resource/ and its own Game.ini, with a timeout to
# catch hangs, and writes docs/robustness.md: each case, what the player sees and the exit
# status. Fails when any case crashes, hangs or trips a sanitizer.
#   scripts/bad_input.sh [--harness PATH]
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

harness=
parse_options "usage: scripts/bad_input.sh [--harness PATH]" harness -- "$@"
[ -n "$harness" ] || harness=$(sanitizer_harness)
harness=$(realpath "$harness")
headless
sanitizer_options

frames=400           # loading, then the title for a few seconds
limit=120            # seconds before a run counts as hung
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
report=$root/docs/robustness.md
rows=()
failures=0

# ---- Ways to break a file ----
truncate_half() { local size; size=$(stat -c %s "$1"); truncate -s $((size / 2)) "$1"; }
corrupt_middle() {  # 64 bytes of 0xA5 over the middle of the file
  local size; size=$(stat -c %s "$1")
  printf '\xa5%.0s' $(seq 64) | dd of="$1" bs=1 seek=$((size / 2)) conv=notrunc status=none
}
garbage() { head -c 4096 /dev/urandom >"$1"; }
# A valid PNG header that declares 100000 x 100000 pixels, followed by a little image data.
huge_png() {
  printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00\x6d\xb6\x75\x2e' >"$1"
  head -c 2048 /dev/zero >>"$1"
}
# The same picture at a quarter of its width and height (too small for its cells).
shrink_png() { convert "$1" -resize 25% "png32:$1.small" && mv "$1.small" "$1"; }
# Bytes after a picture's end: a line of text, or zeros.
append_text() { printf 'saved by an editor\n' >>"$1"; }
append_zeros() { head -c "$2" /dev/zero >>"$1"; }
# The picture as a four-channel (CMYK) JPEG in place of the PNG.
cmyk_jpeg() { convert "$1" -colorspace CMYK "${1%.png}.jpg" && rm "$1"; }
# A named pipe in place of a file (nothing ever writes to it).
pipe_for() { rm -f "$1"; mkfifo "$1"; }
# The same MIDI file with SMPTE timing (25 frames of 40 ticks a second) in place of its own.
smpte_midi() { printf '\xe7\x28' | dd of="$1" bs=1 seek=12 conv=notrunc status=none; }
# A legal MIDI file whose one track holds nothing but its end.
empty_midi() { printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x04\x00\xff\x2f\x00' >"$1"; }
# A MIDI file whose chunks are whole but whose events do not parse (a status no file may hold).
bad_events_midi() { printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x08\x00\xf4\x3c\x40\x00\xff\x2f\x00' >"$1"; }
# A MIDI file whose track chunk claims far more data than the file holds.
broken_midi() { printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x7f\xff\xff\xff\x00\x90\x3c\x40' >"$1"; }

# The player opens Settings from the title and leaves through BACK without changing anything.
settings_visit=$'0 -\n100 down\n101 -\n120 z\n121 -\n220 z\n221 -\n240 z\n241 -\n'
# Set by settings cases: the input script and a check of Game.ini after the run.
case_input= case_check=

# run NAME DESCRIPTION SETUP...: SETUP runs in the case's directory (Resource/ copied there,
# Game.ini absent unless the setup writes one).
run() {
  local name=$1 description=$2
  shift 2
  local dir=$scratch/$name
  mkdir -p "$dir"
  cp -r Resource "$dir/Resource"
  (cd "$dir" && eval "$*")
  local input=()
  if [ -n "$case_input" ]; then
    printf '%s' "$case_input" >"$dir/input.txt"
    input=(--input "$dir/input.txt")
  fi
  local status=0
  (cd "$dir" && timeout -k 5 "$limit" "$harness" --frames "$frames" --exe-dir "$dir" \
      "${input[@]}" --log-stderr --shot "$((frames - 10)):$dir/last.png" >"$dir/out.txt" 2>&1) || status=$?
  local sees verdict=ok
  # What the player sees: an error box (the harness prints it as "TITLE: TEXT"), else the
  # screen the run ended on.
  # (the message's second line, "-> FILE", names the file)
  sees=$(awk '/^(Error|Init Error): /{print; getline; if ($0 ~ /^-> /) print; exit}' \
    "$dir/out.txt" | tr -d '\r' | paste -s -d ' ' || true)
  if [ -z "$sees" ]; then
    if [ -f "$dir/last.png" ]; then sees="no message; the title screen, the game plays"; else sees="no message"; fi
    if grep -a -q 'Game.ini: using defaults' "$dir/out.txt"; then sees="$sees (settings: defaults)"; fi
    if [ -n "$case_input" ]; then sees="no message; the player opens Settings and chooses BACK"; fi
    if grep -a -q -E 'log: Game.ini: (not written|.* is read-only|cannot)' "$dir/out.txt"; then
      sees="$sees; not saved: logged, and the settings screen says so"
    fi
  else
    sees="message box \"${sees/: /\": \"}\"; the game ends"
    sees=${sees//$'\n'/ }
  fi
  sees=${sees//|/\\|}
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then verdict="HANG"; fi
  # 129 to 254: ended by a signal; 255 is the game's own failure status (after a message box).
  if [ "$status" -gt 128 ] && [ "$status" -ne 137 ] && [ "$status" -ne 255 ]; then
    verdict="CRASH (signal $((status - 128)))"
  fi
  if grep -a -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/out.txt"; then verdict="SANITIZER REPORT"; fi
  # A message box ends the game with a failure status (255); anything else ends normally.
  local expected=0
  case $sees in "message box"*) expected=255 ;; esac
  if [ "$status" -ne "$expected" ] && [ "$verdict" = ok ]; then verdict="unexpected exit status"; fi
  if [ -n "$case_check" ] && [ "$verdict" = ok ] && ! (cd "$dir" && eval "$case_check"); then
    verdict="SETTINGS LOST"
  fi
  [ "$verdict" = ok ] || { failures=$((failures + 1)); sed 's/^/    /' "$dir/out.txt" | tail -n 20; }
  printf '%-28s %-8s %s\n' "$name" "$status" "$verdict"
  rows+=("| \`$name\` | $description | $sees | $status | $verdict |")
}

img=Resource/image
snd=Resource/sound
run picture-missing "\`card.png\` deleted" "rm $img/card.png"
run picture-truncated "\`card.png\` cut to half its size" "truncate_half $img/card.png"
run picture-corrupt "64 bytes in the middle of \`card.png\` overwritten" "corrupt_middle $img/card.png"
run picture-zero-bytes "\`card.png\` empty" ": >$img/card.png"
run picture-wrong-size "\`card.png\` a quarter of its size (too small for its 4 × 4 cells)" "shrink_png $img/card.png"
run picture-huge "\`titleBg.png\` declares 100000 × 100000 pixels" "huge_png $img/titleBg.png"
run picture-garbage "\`background.png\` 4 KB of random bytes" "garbage $img/background.png"
run picture-scrambled-garbage "\`player.png\` replaced by a \`player.img\` of random bytes" "rm $img/player.png; garbage $img/player.img"
run picture-scrambled-truncated "\`ascii8.png\` replaced by a scrambled \`ascii8.img\` cut in half" "'$(dirname "$harness")/lumivesk-scramble' $img/ascii8.png $img/ascii8.img 2>/dev/null || cp $img/ascii8.png $img/ascii8.img; rm $img/ascii8.png; truncate_half $img/ascii8.img"
run picture-text-after-end "a line of text after \`card.png\`'s end chunk" "append_text $img/card.png"
run picture-zeros-after-end "\`titleBg.png\` padded with 4 KB of zeros" "append_zeros $img/titleBg.png 4096"
run picture-cmyk-jpeg "\`card.png\` replaced by the same picture as a CMYK JPEG \`card.jpg\`" "cmyk_jpeg $img/card.png"
run picture-over-limit "\`background.png\` grown past the 64 MiB picture limit by zeros after its end" "truncate -s 67108865 $img/background.png"
run picture-named-pipe "\`card.png\` a named pipe" "pipe_for $img/card.png"
run sound-long-tail "\`bom27_a.wav\` with 16 MB of zeros after its chunks" "append_zeros $snd/bom27_a.wav 16777216"
run sound-named-pipe "\`cursor18.wav\` a named pipe" "pipe_for $snd/cursor18.wav"
run sound-as-midi "\`cursor18.wav\` replaced by a MIDI file \`cursor18.mid\` (the effect stays silent)" "rm $snd/cursor18.wav; cp $snd/hana.mid $snd/cursor18.mid"
run sound-missing "\`cursor18.wav\` deleted" "rm $snd/cursor18.wav"
run sound-truncated "\`bom27_a.wav\` cut to half its size (its data chunk claims more than the file holds)" "truncate_half $snd/bom27_a.wav"
run sound-zero-bytes "\`swing32.wav\` empty" ": >$snd/swing32.wav"
run sound-garbage "\`cursor33.wav\` 4 KB of random bytes" "garbage $snd/cursor33.wav"
run music-missing "\`hana.mid\` deleted" "rm $snd/hana.mid"
run music-truncated "\`peterwolf.mid\` cut to half its size" "truncate_half $snd/peterwolf.mid"
run music-corrupt "\`hana.mid\` whose track claims 2 GB" "broken_midi $snd/hana.mid"
run music-smpte "\`hana.mid\` with SMPTE timing (25 frames of 40 ticks a second)" "smpte_midi $snd/hana.mid"
run music-no-events "\`peterwolf.mid\` a legal file whose one track holds no events" "empty_midi $snd/peterwolf.mid"
run music-bad-events "\`hana.mid\` with whole chunks but an event that does not parse" "bad_events_midi $snd/hana.mid"
run music-named-pipe "\`hana.mid\` a named pipe" "pipe_for $snd/hana.mid"
run music-zero-bytes "\`peterwolf.mid\` empty" ": >$snd/peterwolf.mid"
run resource-missing "no \`Resource/\` directory at all" "rm -r Resource"
run ini-garbage "\`Game.ini\` 4 KB of random bytes" "garbage Game.ini"
run ini-non-utf8 "\`Game.ini\` with Shift-JIS and stray bytes (0x80-0xFF) in names and values" "printf '[Game]\nHighScore=\x82\xa0\xff12\n[\x83T\x83E\x83\x93\x83h]\nSeVolume=\x80\x81\n[Sound]\nSeVolume=\xfe64\nBgm\xe9=1\n' >Game.ini"
run ini-out-of-range "\`Game.ini\` with volumes 9999 and -5, FpsControl 77, HighScore past 2^31" "printf '[Game]\nHighScore=99999999999\n[Draw]\nFpsControl=77\n[Sound]\nSeVolume=9999\nBgmVolume=-5\n' >Game.ini"
run ini-truncated "\`Game.ini\` cut in the middle of a line" "printf '[Sound]\nSeVolume=12\n[Dra' >Game.ini"
run ini-zero-bytes "\`Game.ini\` empty" ": >Game.ini"
run ini-huge "\`Game.ini\` of 2 MB (more than the 1 MB read)" "head -c 2097152 /dev/zero | tr '\\\\0' 'x' >Game.ini"
run ini-directory "\`Game.ini\` is a directory" "mkdir Game.ini"
run ini-dangling-link "\`Game.ini\` a symbolic link to a missing file" "ln -s missing/Game.ini Game.ini"

# Settings files other editors write, and ones the game may not write: the player opens
# Settings and leaves through BACK; afterwards Game.ini must hold what it held.
utf16le() { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; }
lines() { tr '\r' '\n' <"$1" | grep -v '^$'; }
case_input=$settings_visit
case_check="grep -q 'HighScore=\"12000\"' Game.ini && grep -q 'SeVolume=64' Game.ini"
run ini-quoted "\`Game.ini\` with values in double quotes (\`HighScore=\"12000\"\`)" "printf '[Game]\r\nHighScore=\"12000\"\r\n[Sound]\r\nSeVolume=\"64\"\r\n' >Game.ini"
case_check="[ \$(lines Game.ini | grep -c '^\[Game\]') -eq 1 ] && lines Game.ini | grep -qx 'SeVolume=64' && lines Game.ini | grep -qx 'HighScore=900' && [ \$(tr -dc '\\n' <Game.ini | wc -c) -eq 0 ]"
run ini-cr-only "\`Game.ini\` with lone CR line endings" "printf '[Sound]\rSeVolume=64\rBgmVolume=16\r[Game]\rHighScore=900\r' >Game.ini"
case_check="[ \"\$(head -c 2 Game.ini | od -An -tx1 | tr -d ' ')\" = fffe ] && tail -c +3 Game.ini | iconv -f UTF-16LE -t UTF-8 | grep -q 'SeVolume=64' && tail -c +3 Game.ini | iconv -f UTF-16LE -t UTF-8 | grep -q 'HighScore=900'"
run ini-utf16le "\`Game.ini\` in UTF-16LE with its byte order mark" "printf '[Sound]\r\nSeVolume=64\r\n[Game]\r\nHighScore=900\r\n' | utf16le >Game.ini"
case_check="cmp -s Game.ini before.ini && grep -q 'is read-only' out.txt"
run ini-read-only "\`Game.ini\` without write permission (SeVolume 64, no other key)" "printf '[Sound]\r\nSeVolume=64\r\n' >Game.ini; cp Game.ini before.ini; chmod 444 Game.ini"
case_input= case_check=

{
  echo "# Robustness: broken resources and settings"
  echo
  echo "Written by \`scripts/bad_input.sh\` on $(date -u +%Y-%m-%d). Each case runs"
  echo "\`lumivesk-harness\` (AddressSanitizer and UndefinedBehaviorSanitizer build) for $frames"
  echo "frames with no input, in a fresh copy of \`Resource/\` and its own \`Game.ini\`, under a"
  echo "$limit-second timeout. \"What the player sees\" is the message box the game shows (the"
  echo "harness prints it on standard error), or the screen the run ends on. A missing or"
  echo "unreadable file stops the game with a message naming it; the player then closes the"
  echo "box and the game ends with a failure status (255). Broken settings never stop the game:"
  echo "every key that cannot be read takes its default, and a settings file the game cannot"
  echo "read in full is never rewritten. Only regular files are opened (a named pipe or a"
  echo "device is refused at once), pictures, plain or scrambled, are refused above 64 MiB"
  echo "before anything is read, and a MIDI file is read whole when it loads, so one that"
  echo "does not parse is named at the loading screen and never reaches the synthesizer. In"
  echo "the last cases the player opens Settings and leaves through BACK without changing"
  echo "anything; Game.ini must then still hold its values (in its own encoding and line"
  echo "endings), else the case counts as \"SETTINGS LOST\". A writable \`Game.ini\` in a folder"
  echo "the game cannot write is written in place; that case needs a read-only mount and is"
  echo "run by \`ReliabilitySettingsTest\` instead. The game's window destroyed by another"
  echo "program needs a real X server and is checked by \`scripts/window_destroyed_check.sh\`"
  echo "(the test \`WindowDestroyedFromOutside\`): at start-up, while loading and at the title,"
  echo "with software and hardware drawing, the game ends as a normal close (exit status 0,"
  echo "no X error) and Game.ini keeps its values."
  echo
  echo "| Case | What is broken | What the player sees | Exit status | Verdict |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
} >"$report"
echo "bad_input: ${#rows[@]} cases, $failures failures; wrote docs/robustness.md"
[ "$failures" -eq 0 ]
