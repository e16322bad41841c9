#!/usr/bin/env bash
# Builds the Debian package (build/package/lumivesk_*.deb): the Release build that ./play.sh
# uses (build/release, so a second build is not needed), made with Debian's hardening flags
# and installed as a game (/usr/games), packed by CPack and checked with lintian when it is
# there. Install it with: sudo apt-get install ./build/package/lumivesk_*.deb
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
release_build
rm -rf build/package
mkdir -p build/package
(cd build/release && cpack -G DEB -B "$root/build/package" >/dev/null)
rm -rf build/package/_CPack_Packages
deb=$(ls build/package/lumivesk_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --contents "$deb" | awk '{print $6}' |
  grep -E 'games/lumivesk$|\.desktop$|metainfo|man6|48x48|changelog'
if command -v appstreamcli >/dev/null; then
  # Fails on warnings; the pedantic notes are shown (the id keeps its capital: renaming it
  # would change the desktop file's name that menus and docks know the game by).
  appstreamcli validate --pedantic --no-net dist/linux/io.github.lumivesk.Lumivesk.metainfo.xml
fi
if command -v lintian >/dev/null; then
  # Errors and warnings fail the build; the notes that remain are shown.
  lintian --fail-on error,warning --info "$deb"
  echo "lintian: no errors or warnings"
fi
echo "built $deb"
