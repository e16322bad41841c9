#!/usr/bin/env bash
# Installs what Lumivesk needs on Debian 12. Safe to run again: only missing packages are
# installed.
#   scripts/setup.sh play   what building and playing need (./play.sh)
#   scripts/setup.sh test   that, plus the test, packaging and checking tools (./test.sh, CI)
set -euo pipefail

mode=${1:-play}

# Building and playing: compiler, build tools, the SDL2 libraries, the font and the MIDI
# soundfont.
play_packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libfluidsynth-dev
  fonts-vlgothic timgm6mb-soundfont fontconfig
)
# Testing: unit tests, benchmarks, a virtual X display and its window tools, picture tools,
# clang's fuzzer and sanitizers, valgrind, and the checkers of the AppStream and desktop-entry
# files and of the Debian package.
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick x11-utils
  clang-14 libclang-rt-14-dev valgrind
  appstream desktop-file-utils lintian
)

case "$mode" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
