#!/usr/bin/env bash
# Builds SDL2, FreeType, SDL2_ttf, SDL2_image and SDL2_mixer for the browser with Debian's
# emscripten, from Debian's own source packages, into a cache folder outside the clone.
#
# The folder is named after a hash of the emscripten version, the source package versions and
# this script, so a second run (or another clone) finds it and takes seconds. Prints the
# install prefix on its last line.
#
#   LUMIVESK_DEPS_CACHE  where the cache lives (default: ~/.cache/lumivesk-deps)
#   LUMIVESK_JOBS        parallel compile jobs (default: 2)
set -euo pipefail

cache_root=${LUMIVESK_DEPS_CACHE:-$HOME/.cache/lumivesk-deps}
jobs=${LUMIVESK_JOBS:-2}
packages=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer)

log() { echo "web-deps: $*" >&2; }

# Source package versions as the archive lists them (deb-src must be enabled: setup does it).
versions=()
for p in "${packages[@]}"; do
  v=$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')
  if [ -z "$v" ]; then
    log "no source package '$p' is known to apt: enable deb-src and run apt-get update"
    exit 1
  fi
  versions+=("$p=$v")
done
emcc_version=$(emcc --version 2>/dev/null | head -n1)
key=$(printf '%s\n' "$emcc_version" "${versions[@]}" | cat - "${BASH_SOURCE[0]}" |
  sha256sum | cut -c1-16)
prefix="$cache_root/web-$key"

if [ -f "$prefix/.complete" ]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
log "building into $prefix (${versions[*]})"

(cd "$work/src" && apt-get source --download-only "${versions[@]}" >/dev/null 2>&1) || {
  log "apt-get source failed for ${versions[*]}"
  exit 1
}
for dsc in "$work"/src/*.dsc; do
  (cd "$work/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
done
srcdir() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

# emcc's optimiser runs acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Static libraries only, size-optimised, tests and samples off: the CPU is shared. Each
# library logs how long it took.
build() {
  local name=$1 src=$2 begun=$SECONDS
  shift 2
  log "$name"
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  local configured=$SECONDS
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  log "$name: configured in $((configured - begun)) s, built in $((SECONDS - configured)) s"
}

# together NAME...: waits for the builds started in the background (their PIDs in the
# variables NAME), failing when any failed.
together() {
  local failed=0 name
  for name in "$@"; do wait "${!name}" || failed=1; done
  if [ $failed != 0 ]; then
    log "a library failed to build (its log is above)"
    exit 1
  fi
}

# The configure steps run their checks one compile and link at a time, so libraries that do not
# need each other are built at once: SDL2 beside FreeType, then the three SDL2 libraries.
build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  -DSDL_THREADS=OFF -DSDL_HIDAPI=OFF &
sdl2=$!
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
freetype=$!
together sdl2 freetype
build sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF &
ttf=$!
build sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF &
image=$!
build sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_TIMIDITY=ON \
  -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_MIDI_NATIVE=OFF -DSDL2MIXER_WAVE=ON &
mixer=$!
together ttf image mixer

printf '%s\n' "$emcc_version" "${versions[@]}" >"$prefix/.complete"
rm -rf "$work"
log "done: $prefix"
echo "$prefix"
