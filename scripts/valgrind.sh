#!/usr/bin/env bash
# Runs a short game of lumivesk-harness (a build without sanitizers) under Valgrind's memcheck:
# loading, the title, the settings menu with a change stored, a game with picks, back to the
# title and quitting. Fails on any memcheck error or definite leak. tests/valgrind.supp holds
# the documented suppressions, for system libraries only.
#   scripts/valgrind.sh [--harness PATH]
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

harness=
parse_options "usage: scripts/valgrind.sh [--harness PATH]" harness -- "$@"
[ -n "$harness" ] || harness=$(plain_harness "$root/build/valgrind")
harness=$(realpath "$harness")
headless

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Title -> settings (one volume step, BACK) -> title -> play (a few picks) -> Escape.
cat >"$work/input.txt" <<'SCRIPT'
100 down
104 -
120 z
124 -
200 left
204 -
220 z
224 -
240 z
244 -
360 z
364 -
600 z
604 -
640 right
644 -
660 z
664 -
700 up
704 -
720 z
724 -
800 esc
SCRIPT
log=$root/build/valgrind.log
mkdir -p "$(dirname "$log")"
status=0
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --suppressions="$root/tests/valgrind.supp" --gen-suppressions=all --num-callers=30 \
  --log-file="$log" \
  "$harness" --frames 900 --seed 5 --input "$work/input.txt" --exe-dir "$work" || status=$?
grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "valgrind: FAILED (exit status $status), see $log"
  exit 1
fi
echo "valgrind: no errors (log: $log)"
