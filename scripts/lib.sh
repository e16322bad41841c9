# shellcheck shell=bash
# Shared by the scripts in this folder: source it first thing.
#   . "$(dirname "$0")/lib.sh"
# It stops on errors, moves to the repository root (kept in $root) and offers the headless
# environment, option parsing and the builds the scripts need.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# SDL without a display, sound card or GPU: offscreen video, dummy audio, plain software frames.
headless() {
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
}

# The sanitizers' settings, unless the caller chose others.
sanitizer_options() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
}

# parse_options USAGE NAME... -- ARGUMENT...: each "--NAME VALUE" among the arguments sets the
# shell variable NAME (dashes become underscores); anything else prints USAGE and exits 2.
parse_options() {
  local usage=$1 names=() name known
  shift
  while [ "$1" != -- ]; do names+=("$1"); shift; done
  shift
  while [ $# -gt 0 ]; do
    known=
    for name in "${names[@]}"; do [ "$1" = "--$name" ] && known=$name; done
    if [ -z "$known" ] || [ $# -lt 2 ]; then echo "$usage" >&2; exit 2; fi
    printf -v "${known//-/_}" '%s' "$2"
    shift 2
  done
}

# build DIR TARGET [CMAKE OPTION...]: configures DIR (Ninja) with the options and builds
# TARGET in it. Progress goes to standard error.
build() {
  local dir=$1 target=$2
  shift 2
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --target "$target" >&2
}

# The harness builds: the sanitizer (Debug, ASan + UBSan) build the tests use, and builds
# without sanitizers for memory figures and valgrind. Each prints the harness's path.
sanitizer_harness() {
  build "$root/build/debug" lumivesk-harness -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_SANITIZE=ON
  echo "$root/build/debug/lumivesk-harness"
}
plain_harness() {  # plain_harness DIR
  build "$1" lumivesk-harness -DCMAKE_BUILD_TYPE=Debug -DLUMIVESK_TESTS=OFF -DLUMIVESK_BENCH=OFF
  echo "$1/lumivesk-harness"
}

# The Release build in build/release that ./play.sh starts and the Debian package is made
# from: installed under /usr with the game in /usr/games, built with Debian's hardening flags
# (dpkg-buildflags: stack protector, _FORTIFY_SOURCE, full RELRO, immediate binding).
release_build() {
  local cxxflags ldflags
  cxxflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) $(
    DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
  ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
  build "$root/build/release" lumivesk -DCMAKE_BUILD_TYPE=Release -DLUMIVESK_TESTS=OFF \
    -DLUMIVESK_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags"
  # What an install takes besides the game: the compressed man page and change log (an
  # install builds nothing itself, so the harness and tools are not built for a package).
  cmake --build "$root/build/release" --target lumivesk_compressed_docs >&2
}
