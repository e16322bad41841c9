#!/usr/bin/env bash
# Cross-builds Lumivesk for 64-bit Windows and packs build/windows/Lumivesk-win64.zip.
#
#   scripts/windows.sh            the dependencies (cached), the programs and the zip
#   scripts/windows.sh setup      only the Debian packages it needs
#   scripts/windows.sh deps       only the dependencies; prints their folder
#   scripts/windows.sh build      dependencies and programs (game, harness, scramble, tests)
#   scripts/windows.sh package    the zip from the programs built
#   scripts/windows.sh test       under Wine, headless: the Windows unit tests, then the golden
#                                 picture cases of the Linux test build (build/debug, from
#                                 ./test.sh) with the Windows harness
#
# The SDL libraries and what they need are built from Debian's own source packages with
# Debian's mingw-w64 into a cache folder outside the clone, named after the source versions
# and this recipe, so a second run finds them at once:
#   ${LUMIVESK_DEPS_CACHE:-$HOME/.cache/lumivesk-deps}/windows-<hash>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

triple=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${LUMIVESK_JOBS:-2}"
build_dir="$root/build/windows"

log() { printf 'windows: %s\n' "$*" >&2; }

# ---- Packages ----------------------------------------------------------------------------

# Debian packages the cross build and the Wine runs need. Source packages need a deb-src line.
# Only the 64-bit POSIX-threads compilers: the mingw-w64 bundle would add the 32-bit and the
# win32-threads ones, about 1 GB installed that a fresh CI machine would fetch for nothing.
install_packages() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    binutils-mingw-w64-x86-64 wine wine64 dpkg-dev cmake ninja-build pkg-config ccache zip unzip
    fonts-vlgothic freepats googletest xvfb xauth imagemagick icoutils)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  if ! grep -rqs '^\(Types: deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "adding Debian's source packages to apt"
    local suite
    suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" "$suite" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/lumivesk-deb-src.sources >/dev/null
    missing+=(--update-sources)
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    local list=()
    for p in "${missing[@]}"; do [ "$p" = --update-sources ] || list+=("$p"); done
    "${sudo_cmd[@]}" "${apt[@]}" update -qq
    if [ ${#list[@]} -gt 0 ]; then
      log "installing: ${list[*]}"
      "${sudo_cmd[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${list[@]}"
    fi
  fi
}

# ---- Dependencies ------------------------------------------------------------------------

# Debian source packages, in build order.
sources=(zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf)
# Raise when the recipe below changes in a way that changes the result.
recipe=2

# The .dsc files apt would fetch for the source packages (they name the exact versions).
source_dscs() {
  apt-get source -q --print-uris "$@" 2>/dev/null | awk '/\.dsc /{print $2}'
}

deps_key() {
  local dscs
  dscs="$(source_dscs "${sources[@]}")"
  if [ "$(printf '%s\n' "$dscs" | grep -c .)" -ne ${#sources[@]} ]; then
    log "apt knows not all of ${sources[*]} as source packages (is there a deb-src line, has apt-get update run?)"
    exit 1
  fi
  {
    echo "recipe $recipe"
    printf '%s\n' "$dscs"
    "$triple-gcc-posix" -dumpfullversion
    sha256sum "$toolchain" | cut -d' ' -f1
  } | sha256sum | cut -c1-16
}

cmake_dep() {  # cmake_dep SOURCE_DIR BUILD_DIR [options...]: configure, build, install
  local src="$1" bld="$2"
  shift 2
  # An interrupted run goes on where it stopped.
  [ -f "$bld.done" ] && return 0
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DLUMIVESK_WINDOWS_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >"$bld.configure.log" 2>&1 ||
    { tail -40 "$bld.configure.log"; return 1; }
  cmake --build "$bld" -j "$jobs" >"$bld.build.log" 2>&1 || { tail -40 "$bld.build.log"; return 1; }
  cmake --install "$bld" >"$bld.install.log" 2>&1 || { tail -20 "$bld.install.log"; return 1; }
  touch "$bld.done"
}

build_deps() {
  local work="$1"
  local src="$work/src" bld="$work/build"
  mkdir -p "$src" "$bld" "$prefix"
  (cd "$src" && for p in "${sources[@]}"; do
    [ -f "$src/$p.fetched" ] && continue
    log "fetching the source of $p"
    apt-get source -q "$p" >"$src/$p.fetch.log" 2>&1 || { cat "$src/$p.fetch.log"; exit 1; }
    touch "$src/$p.fetched"
  done)
  local d
  dir_of() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

  log "zlib (static)"
  d="$(dir_of zlib)"
  # Debian's source drops zlib's Windows makefiles; its few files are compiled directly.
  (cd "$d" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
    inffast inflate inftrees trees uncompr zutil; do
    ccache "$triple-gcc-posix" -O2 -c "$f.c" -o "$f.o" || exit 1
  done && "$triple-ar" rcs libz.a ./*.o) >"$bld/zlib.log" 2>&1 || { tail -30 "$bld/zlib.log"; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$d/zlib.h" "$d/zconf.h" "$prefix/include/"
  cp "$d/libz.a" "$prefix/lib/"

  log "libpng (static)"
  cmake_dep "$(dir_of libpng1.6)" "$bld/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_ROOT="$prefix" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DSKIP_INSTALL_PROGRAMS=ON

  log "FreeType (static, its own inflate; no HarfBuzz, PNG, bzip2 or Brotli)"
  cmake_dep "$(dir_of freetype)" "$bld/freetype" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

  log "SDL2"
  cmake_dep "$(dir_of libsdl2)" "$bld/sdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_CCACHE=OFF

  log "SDL2_image (PNG through libpng, also saved for screenshots; JPEG through stb_image; GIF and BMP built in)"
  d="$(dir_of libsdl2-image)"
  # stb_image would take PNG over from libpng as well; keep it to the JPEG reader only, so PNG
  # pictures decode exactly as on Linux.
  grep -q 'USE_STBIMAGE)$' "$d/CMakeLists.txt" ||
    { log "SDL2_image's CMakeLists.txt no longer sets USE_STBIMAGE as expected"; return 1; }
  sed -i -e 's/target_compile_definitions(SDL2_image PRIVATE USE_STBIMAGE)/set_source_files_properties(IMG_jpg.c IMG_stb.c PROPERTIES COMPILE_DEFINITIONS USE_STBIMAGE)/' \
    -e '/^if(SDL2IMAGE_PNG)$/,/^endif()$/ s/if(NOT SDL2IMAGE_BACKEND_STB AND/if(NOT SDL2IMAGE_PNG_THROUGH_STB AND/' \
    "$d/CMakeLists.txt"
  grep -q 'if(NOT SDL2IMAGE_PNG_THROUGH_STB AND' "$d/CMakeLists.txt" ||
    { log "SDL2_image's CMakeLists.txt no longer chooses the PNG reader as expected"; return 1; }
  cmake_dep "$d" "$bld/sdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_GIF=ON -DSDL2IMAGE_BMP=ON \
    -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

  log "SDL2_mixer (WAV, MP3 through dr_mp3, MIDI through its built-in Timidity only)"
  cmake_dep "$(dir_of libsdl2-mixer)" "$bld/sdl2-mixer" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_TIMIDITY=ON -DSDL2MIXER_MIDI_NATIVE=OFF \
    -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_WAVE=ON

  log "SDL2_ttf (FreeType, no HarfBuzz)"
  cmake_dep "$(dir_of libsdl2-ttf)" "$bld/sdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

  log "GoogleTest (static, for the Windows test program)"
  cmake_dep /usr/src/googletest "$bld/gtest" -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

  # The licences of what the zip ships, kept beside the libraries.
  mkdir -p "$prefix/licenses"
  cp "$(dir_of libsdl2)/LICENSE.txt" "$prefix/licenses/SDL2.txt"
  cp "$(dir_of libsdl2-image)/LICENSE.txt" "$prefix/licenses/SDL2_image.txt"
  cp "$(dir_of libsdl2-mixer)/LICENSE.txt" "$prefix/licenses/SDL2_mixer.txt"
  cp "$(dir_of libsdl2-ttf)/LICENSE.txt" "$prefix/licenses/SDL2_ttf.txt"
  cp "$(dir_of freetype)/docs/FTL.TXT" "$prefix/licenses/FreeType-FTL.txt"
  cp "$(dir_of libpng1.6)/LICENSE" "$prefix/licenses/libpng.txt"
  sed -n '/Copyright (C)/,/madler@alumni.caltech.edu/p' "$(dir_of zlib)/zlib.h" \
    >"$prefix/licenses/zlib.txt"
  local mixer
  mixer="$(dir_of libsdl2-mixer)"
  for f in "$mixer/src/codecs/timidity/COPYING" "$mixer/src/codecs/timidity/README"; do
    [ -f "$f" ] && cp "$f" "$prefix/licenses/SDL2_mixer-timidity-$(basename "$f").txt"
  done
  source_dscs "${sources[@]}" >"$prefix/licenses/debian-source-packages.txt"
}

# Prints the dependency folder, building it first when the cache has none for these versions.
deps() {
  local cache="${LUMIVESK_DEPS_CACHE:-$HOME/.cache/lumivesk-deps}"
  local key
  key="$(deps_key)"
  prefix="$cache/windows-$key"
  if [ -f "$prefix/.complete" ]; then
    log "dependencies cached in $prefix"
    return 0
  fi
  log "building the dependencies into $prefix (about 15 minutes on 2 cores)"
  local started=$SECONDS
  local work="$cache/windows-$key.work"
  # Built straight into the final folder (the installed CMake files name it) and marked
  # complete last; an interrupted build goes on from the steps it finished.
  if [ ! -d "$work" ]; then rm -rf "$prefix"; fi
  mkdir -p "$work"
  build_deps "$work"
  touch "$prefix/.complete"
  rm -rf "$work"
  log "dependencies built in $((SECONDS - started)) s"
}

# ---- The programs ------------------------------------------------------------------------

build() {
  log "configuring and building the Windows programs in $build_dir"
  # New dependencies (another cache folder) need a fresh configuration: the old one names the
  # old folder's packages.
  if [ -f "$build_dir/CMakeCache.txt" ] &&
    ! grep -qx "LUMIVESK_WINDOWS_DEPS:UNINITIALIZED=$prefix\|LUMIVESK_WINDOWS_DEPS:PATH=$prefix\|LUMIVESK_WINDOWS_DEPS:STRING=$prefix" \
      "$build_dir/CMakeCache.txt"; then
    rm -f "$build_dir/CMakeCache.txt"
  fi
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DLUMIVESK_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DLUMIVESK_BENCH=OFF -DLUMIVESK_TESTS=ON
  cmake --build "$build_dir" -j "$jobs"
  # The DLLs beside the programs, so they run under Wine straight from the build folder.
  local dll
  while read -r dll; do
    cp -u "$dll" "$build_dir/"
  done < <(shipped_dlls "$build_dir"/*.exe | sort -u)
}

# ---- The zip -------------------------------------------------------------------------------

freepats=/usr/share/midi/freepats
vlgothic=/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf

# The DLLs a program or library imports that are ours to ship (the rest are Windows' own),
# followed through their own imports.
dll_dirs() {
  echo "$prefix/bin"
  dirname "$("$triple-gcc-posix" -print-libgcc-file-name)"
  echo "/usr/$triple/lib"
}
shipped_dlls() {
  local -A seen=()
  local queue=("$@") file dll dir found
  while [ ${#queue[@]} -gt 0 ]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    while read -r dll; do
      [ -n "$dll" ] && [ -z "${seen[${dll,,}]:-}" ] || continue
      seen[${dll,,}]=1
      found=""
      for dir in $(dll_dirs); do
        if [ -f "$dir/$dll" ]; then found="$dir/$dll"; break; fi
      done
      [ -n "$found" ] || continue  # a system DLL
      echo "$found"
      queue+=("$found")
    done < <("$triple-objdump" -p "$file" | awk '/DLL Name:/{print $3}')
  done
}

package() {
  local stage="$build_dir/zip/Lumivesk"
  local zipfile="$build_dir/Lumivesk-win64.zip"
  log "packing $zipfile"
  rm -rf "$build_dir/zip" "$zipfile"
  mkdir -p "$stage/licenses" "$stage/fonts" "$stage/timidity"
  "$triple-strip" -o "$stage/lumivesk.exe" "$build_dir/lumivesk.exe"
  local dll
  while read -r dll; do
    "$triple-strip" --strip-unneeded -o "$stage/$(basename "$dll")" "$dll"
  done < <(shipped_dlls "$build_dir/lumivesk.exe")
  cp -r "$root/Resource" "$stage/Resource"

  cp "$vlgothic" "$stage/fonts/"
  cp /usr/share/doc/fonts-vlgothic/README "$stage/fonts/README.txt"
  cp /usr/share/doc/fonts-vlgothic/README_J.mplus "$stage/fonts/README_J.mplus.txt"
  # Written in EUC-JP, which Notepad would not guess.
  zcat /usr/share/doc/fonts-vlgothic/README.sazanami.gz |
    iconv -f EUC-JP -t UTF-8 >"$stage/fonts/README.sazanami.txt"

  cp "$root/packaging/windows/timidity.cfg" "$stage/timidity/"
  local pat
  for pat in $(awk '$2 ~ /\.pat$/ {print $2}' "$root/packaging/windows/timidity.cfg" | sort -u); do
    mkdir -p "$stage/timidity/$(dirname "$pat")"
    cp "$freepats/$pat" "$stage/timidity/$pat"
  done

  # Licences, each once, in licenses\: the game's own, its assets', each library's, the font's,
  # the patches' and the GCC runtime's (linked into the game).
  local f
  for f in LICENSE LICENSE.txt LICENSE.md COPYING CREDITS.md; do
    [ -f "$root/$f" ] && cp "$root/$f" "$stage/licenses/Lumivesk-$f.txt"
  done
  cp "$prefix"/licenses/* "$stage/licenses/"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/GCC-runtime-copyright.txt"
  cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GCC-runtime-GPL-3.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime-copyright.txt"
  cp /usr/share/doc/fonts-vlgothic/copyright "$stage/licenses/VL-Gothic-copyright.txt"
  cp /usr/share/doc/freepats/copyright "$stage/licenses/freepats-copyright.txt"
  cp /usr/share/common-licenses/GPL-2 "$stage/licenses/freepats-GPL-2.txt"

  # Windows text files: CRLF line endings, UTF-8; the player's guide with a byte order mark
  # and the version, so Notepad shows its Japanese half right on any system.
  { printf '\xef\xbb\xbf'; sed "s/@VERSION@/$(project_version)/" "$root/packaging/windows/README.txt"; } |
    sed 's/\r*$/\r/' >"$stage/README.txt"
  local text
  while IFS= read -r -d '' text; do
    sed -i 's/\r*$/\r/' "$text"
  done < <(find "$stage/licenses" "$stage/fonts" "$stage/timidity" -name '*.txt' -print0)
  (cd "$build_dir/zip" && zip -q -r -X "$zipfile" Lumivesk)
  log "$(du -h "$zipfile" | cut -f1) $(unzip -l "$zipfile" | tail -1 | awk '{print $2}') files"
  check_zip "$zipfile"
}

project_version() {
  sed -n 's/^project(Lumivesk VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

# What a Windows player sees of the program before it runs: its icon, its version and its
# manifest; and that the zip brings no runtime DLL the game no longer needs.
check_zip() {
  local zipfile=$1 unpacked
  unpacked=$(mktemp -d)
  unzip -q "$zipfile" -d "$unpacked"
  local exe="$unpacked/Lumivesk/lumivesk.exe" problems=() icons manifest version
  # Read whole before searching: grep -q stopping early would fail the pipe.
  icons=$(wrestool -l --type=14 "$exe")
  manifest=$(wrestool -x --raw --type=24 "$exe" | tr -d '\0')
  version=$(wrestool -x --raw --type=16 "$exe" | tr -d '\0')
  [ -n "$icons" ] || problems+=("no icon")
  grep -q 'PerMonitorV2' <<<"$manifest" || problems+=("no manifest declaring per-monitor DPI awareness")
  grep -q "ProductVersion$(project_version)" <<<"$version" ||
    problems+=("no version resource naming $(project_version)")
  local dll
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ ! -e "$unpacked/Lumivesk/$dll" ] || problems+=("$dll is shipped")
  done
  head -c 3 "$unpacked/Lumivesk/README.txt" | grep -q $'^\xef\xbb\xbf' || problems+=("README.txt has no BOM")
  rm -rf "$unpacked"
  if [ ${#problems[@]} -gt 0 ]; then
    log "the zip is not right: ${problems[*]}"
    return 1
  fi
  log "the program has its icon, version $(project_version) and manifest; no runtime DLLs shipped"
}

# ---- Tests under Wine ----------------------------------------------------------------------

# Wine without dialogs (no Mono or Gecko installers) and without its chatter.
wine_env() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="${WINEPREFIX:-$HOME/.wine}"
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
}

run_tests() {
  wine_env
  log "starting Wine ($WINEPREFIX)"
  xvfb-run -a wineboot -i >/dev/null 2>&1 || true
  log "the portable unit tests, built for Windows, under Wine"
  # Now and then Wine fails to start a test's child process or stalls its server (seen on
  # tests that pass on the next try, and on the old tree too); a test that fails is run once
  # more, and a real fault fails both times.
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --repeat until-pass:2
  log "a folder named in Japanese on the game's command line arrives as given"
  local folder='C:\users\Public\設定フォルダ' listed
  # Wine hands the game the command line as UTF-16 (from the UTF-8 of this shell); the game
  # prints the folders it would use.
  listed=$(LANG=C.UTF-8 wine "$build_dir/lumivesk.exe" --config-dir "$folder" --help 2>&1 | tr -d '\r')
  if ! grep -qF "settings:            $folder" <<<"$listed"; then
    log "--config-dir $folder came out as: $listed"
    return 1
  fi
  local linux_tests="${LUMIVESK_LINUX_TESTS:-$root/build/debug}"
  if [ ! -d "$linux_tests" ]; then
    log "no Linux test build in $linux_tests: build it with ./test.sh for the golden cases"
    return 1
  fi
  log "the golden-picture cases with the Windows harness under Wine"
  LUMIVESK_HARNESS="$root/scripts/wine-harness.sh" LUMIVESK_WINDOWS_HARNESS="$build_dir/lumivesk-harness.exe" \
    ctest --test-dir "$linux_tests" --output-on-failure -j "$jobs" --repeat until-pass:2 \
    -R 'GoldenMenus|PlayEndToEnd'
}

case "${1:-all}" in
  setup)
    install_packages
    ;;
  deps)
    install_packages
    deps
    echo "$prefix"
    ;;
  build)
    install_packages
    deps
    build
    ;;
  package)
    install_packages
    deps
    package
    ;;
  test)
    install_packages
    deps
    run_tests
    ;;
  all)
    install_packages
    deps
    build
    package
    ;;
  *)
    echo "usage: $0 [setup|deps|build|package|test|all]" >&2
    exit 2
    ;;
esac
