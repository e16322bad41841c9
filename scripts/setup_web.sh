#!/usr/bin/env bash
# Installs what the browser build and its tests need on Debian 12, on top of the desktop
# build's packages: emscripten, the source packages of the SDL2 libraries (deb-src is
# enabled for that), the font and patch tools, Chromium for the browser tests, and npm.
# Safe to run again: only what is missing is installed.
set -euo pipefail

packages=(
  emscripten dpkg-dev cmake ninja-build ccache
  fonts-vlgothic python3-fonttools freepats
  chromium imagemagick
)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_get() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}

updated=false
sources=/etc/apt/sources.list.d/lumivesk-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Enabling Debian source packages in $sources"
  "${sudo_cmd[@]}" tee "$sources" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt_get update -qq
  updated=true
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some Node.js packages; Debian's own npm only where none is there.
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $updated || apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' driver (playwright-core) needs Node.js 20 or later; Debian 12's own is 18.
major=$(node --version 2>/dev/null | sed -n 's/^v\([0-9]*\)\..*/\1/p')
if [ -z "$major" ] || [ "$major" -lt 20 ]; then
  echo "setup_web: the browser tests need Node.js 20 or later (found ${major:-none});" \
    "emscripten itself runs on Debian's Node.js 18" >&2
fi
