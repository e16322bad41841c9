#!/usr/bin/env bash
# Builds the browser version into build/web/: index.html, index.js, index.wasm and index.data,
# and patches.data (the music's instruments, fetched once the title shows), ready to be served as static files (any web server; `python3 -m http.server -d build/web`).
#
# The SDL2 libraries are built once by scripts/web_deps.sh into a cache outside the clone;
# the font is cut down to the characters the game shows and the instrument patches to those
# the music plays, so the whole download stays small.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

./scripts/setup_web.sh
prefix=$(./scripts/web_deps.sh | tail -n1)

export NODE_PATH=/usr/share/nodejs

gen="$root/build/web-gen"
rm -rf "$gen"
mkdir -p "$gen/web" "$gen/timidity"

# The font: every printable ASCII character (the bitmap font covers only part of it, and the
# platform font draws the menus) plus every other character in the game's string literals.
font=/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf
/usr/bin/python3 - "$gen/chars.txt" framework scene ui <<'EOF'
import pathlib, re, sys
chars = {chr(c) for c in range(0x20, 0x7F)}
for folder in sys.argv[2:]:
    for path in pathlib.Path(folder).rglob("*"):
        if path.suffix in (".cpp", ".h"):
            for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', path.read_text("utf-8")):
                chars.update(ch for ch in literal if ord(ch) > 0x7E)
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), "utf-8")
EOF
/usr/bin/python3 -m fontTools.subset "$font" --text-file="$gen/chars.txt" \
  --output-file="$gen/web/font.ttf" --layout-features='' --name-IDs='*' --notdef-outline
echo "web: font $(wc -c <"$gen/web/font.ttf") bytes for $(wc -m <"$gen/chars.txt") characters"

# The instruments: the Windows build's choice of freepats patches, and of each patch only
# the samples the two pieces play. The game finds timidity/timidity.cfg beside itself once
# the page has put the files of patches.data there.
python3 scripts/web_patches.py "$gen/timidity" packaging/windows/timidity.cfg \
  /usr/share/midi/freepats Resource/sound/hana.mid Resource/sound/peterwolf.mid

emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DLUMIVESK_TESTS=OFF -DLUMIVESK_BENCH=OFF \
  -DLUMIVESK_WEB_DEPS="$prefix" -DLUMIVESK_WEB_GEN="$gen" >/dev/null
cmake --build build/web-build --target lumivesk

rm -rf build/web
mkdir -p build/web
for f in index.html index.js index.wasm index.data; do
  cp "build/web-build/$f" "build/web/$f"
done
python3 scripts/web_pack.py build/web/patches.data "$gen/timidity" timidity
mkdir -p build/web/licences
cp /usr/share/doc/fonts-vlgothic/copyright build/web/licences/vlgothic.txt
cp /usr/share/doc/freepats/copyright build/web/licences/freepats.txt
cp CREDITS.md build/web/licences/CREDITS.md
python3 scripts/web_credits.py CREDITS.md build/web/licences/credits.html
# Installable and offline: icons, manifests and the service worker, named after this build.
python3 scripts/web_app.py build/web dist/icons/hicolor/512x512/apps/lumivesk.png \
  platform/web/sw.js
echo "web: built build/web ($(du -cb build/web/index.* build/web/patches.data | tail -n1 | cut -f1) bytes before compression)"
