"""Builds the application icon from the game's own card art: the never-seen card back in
front of a face card (red heart, full moon), as a scalable SVG and as PNGs at the sizes
desktops look for in the hicolor theme.

Usage: make_icons.py OUTPUT_DIR WORK_DIR
OUTPUT_DIR receives hicolor/scalable/apps/lumivesk.svg and hicolor/NxN/apps/lumivesk.png, and
lumivesk.ico (the Windows program's icon: the PNGs of 16 to 256 pixels in one file).
"""
import os
import struct
import subprocess
import sys

import pictures
import pngio

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
ICO_SIZES = (16, 24, 32, 48, 64, 128, 256)


def write_ico(path, pngs):
    """Writes a Windows icon holding each (size, PNG bytes) as it is (Windows Vista and later
    read PNG entries at every size)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for size, png in pngs:
        # Width and height 0 stand for 256.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        images += png
        offset += len(png)
    with open(path, "wb") as f:
        f.write(header + entries + images)


def ico_from_pngs(out_dir):
    pngs = []
    for size in ICO_SIZES:
        with open(os.path.join(out_dir, "hicolor", f"{size}x{size}", "apps", "lumivesk.png"), "rb") as f:
            pngs.append((size, f.read()))
    write_ico(os.path.join(out_dir, "lumivesk.ico"), pngs)
    print("  lumivesk.ico")


def icon_svg():
    # Both cards are 64 x 64 in the sheets; here they stand at two thirds of that, tilted
    # apart about their centres, and stay inside the 64 x 64 icon.
    def placed(card, centre_x, centre_y, angle, scale=0.66):
        x, y = centre_x - 32 * scale, centre_y - 32 * scale
        return f'<g transform="translate({x:.2f},{y:.2f}) scale({scale}) rotate({angle} 32 32)">{card}</g>'

    body = placed(pictures.card_face(0, 3), 25, 34, -12) + placed(pictures.unseen_back(), 39.5, 31, 9)
    return pictures.svg(64, 64, body)


def main():
    out_dir, work_dir = sys.argv[1], sys.argv[2]
    os.makedirs(work_dir, exist_ok=True)
    scalable = os.path.join(out_dir, "hicolor", "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    svg_path = os.path.join(scalable, "lumivesk.svg")
    with open(svg_path, "w") as f:
        f.write(icon_svg())
    for size in SIZES:
        apps = os.path.join(out_dir, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(apps, exist_ok=True)
        out = os.path.join(apps, "lumivesk.png")
        subprocess.run(["rsvg-convert", "-f", "png", "-w", str(size), "-h", str(size), "-o", out,
                        svg_path], check=True)
        width, height, _ = pngio.read_rgba(out)
        if (width, height) != (size, size):
            sys.exit(f"{out} is {width}x{height}, expected {size}x{size}")
        print(f"  {size}x{size}/apps/lumivesk.png")
    ico_from_pngs(out_dir)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--ico-only":
        ico_from_pngs(sys.argv[2])  # the icon file again from the PNGs there
    else:
        main()
