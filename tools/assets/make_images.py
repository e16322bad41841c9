"""Builds every picture in Resource/image from the generators in this directory.

Usage: make_images.py OUTPUT_DIR WORK_DIR
"""
import os
import subprocess
import sys

import figures
import font8
import pictures
import pngio

SIZES = {
    "background": (512, 384),
    "titleBg": (512, 384),
    "ascii8": (128, 64),
    "card": (256, 256),
    "card2": (256, 64),
    "cardTarget": (384, 128),
    "player": (64, 32),
}

GLYPH_TOP = (255, 255, 255, 255)
GLYPH_BOTTOM = (255, 238, 196, 255)
SHADOW = (20, 12, 44, 220)


def font_pixels():
    """The 128x64 font sheet: cell = code - 32, glyphs light with a shadow down and right."""
    rows = [[(0, 0, 0, 0)] * 128 for _ in range(64)]
    for code in range(33, 127):
        index = code - 32
        ox, oy = (index % 16) * 8, (index // 16) * 8
        glyph = font8.glyph_rows(chr(code))
        lit = {(x, y) for y in range(8) for x in range(5) if glyph[y][x] == "#"}
        for x, y in lit:
            if (x + 1, y + 1) not in lit and x + 1 < 8 and y + 1 < 8:
                rows[oy + y + 1][ox + x + 1] = SHADOW
        for x, y in lit:
            rows[oy + y][ox + x] = GLYPH_TOP if y < 4 else GLYPH_BOTTOM
    return rows


def rasterise(name, svg_text, out_dir, work_dir):
    svg_path = os.path.join(work_dir, name + ".svg")
    with open(svg_path, "w") as f:
        f.write(svg_text)
    out = os.path.join(out_dir, name + ".png")
    subprocess.run(["rsvg-convert", "-f", "png", "-o", out, svg_path], check=True)
    return out


def main():
    out_dir, work_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(work_dir, exist_ok=True)
    for name, make in pictures.SHEETS.items():
        rasterise(name, make(), out_dir, work_dir)
    pngio.write_rgba(os.path.join(out_dir, "ascii8.png"), 128, 64, font_pixels())
    pngio.write_rgba(os.path.join(out_dir, "player.png"), 64, 32, figures.sheet_pixels())
    for name, (w, h) in SIZES.items():
        width, height, _ = pngio.read_rgba(os.path.join(out_dir, name + ".png"))
        if (width, height) != (w, h):
            sys.exit(f"{name}.png is {width}x{height}, expected {w}x{h}")
        print(f"  {name}.png {w}x{h}")


if __name__ == "__main__":
    main()
