#!/bin/sh
# Rebuilds every picture, sound effect and piece of music in Resource/ and the
# application icon in dist/icons/ from the generators in this directory. Needs
# python3 (standard library only) and rsvg-convert (Debian package librsvg2-bin);
# the game's build does not.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Pictures -> Resource/image"
python3 -B "$here/make_images.py" "$root/Resource/image" "$work"
echo "Sound effects -> Resource/sound"
python3 -B "$here/make_sounds.py" "$root/Resource/sound"
echo "Music -> Resource/sound"
python3 -B "$here/make_music.py" "$root/Resource/sound"
echo "Application icon -> dist/icons"
python3 -B "$here/make_icons.py" "$root/dist/icons" "$work"
