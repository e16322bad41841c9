#!/usr/bin/env bash
# Builds the Debian package (build/package/lumivesk_*.deb): a Release build installed under
# /usr, packed by CPack. Install it with: sudo apt-get install ./build/package/lumivesk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMIVESK_TESTS=OFF -DLUMIVESK_BENCH=OFF
cmake --build build/package --target lumivesk
rm -f build/package/lumivesk_*.deb
(cd build/package && cpack -G DEB)
deb=$(ls build/package/lumivesk_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -E 'bin/lumivesk$|\.desktop$|metainfo|man6|48x48' 
echo "built $deb"
