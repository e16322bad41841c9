#!/usr/bin/env python3
"""Makes the browser build installable and playable offline: the icons (192 and 512 pixels,
and a maskable one on the game's background colour), a web app manifest in each of the
game's languages, and the service worker with the build's name (a hash of every file it
serves) and its file list.

Usage: web_app.py WEB_DIR ICON_512_PNG SW_TEMPLATE"""
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools", "assets"))
import pngio  # noqa: E402

BACKGROUND = (0x10, 0x0c, 0x24)  # the night sky of the game's pictures
THEME = "#100c24"


def resample(rows, width, size):
    """Area-averaged resampling of a square RGBA picture to size x size (alpha-weighted)."""
    scale = width / size
    out = []
    for y in range(size):
        y0, y1 = y * scale, (y + 1) * scale
        row = []
        for x in range(size):
            x0, x1 = x * scale, (x + 1) * scale
            acc = [0.0, 0.0, 0.0, 0.0]
            total = 0.0
            for sy in range(int(y0), min(width, int(y1 + 0.999999))):
                wy = min(y1, sy + 1) - max(y0, sy)
                if wy <= 0:
                    continue
                for sx in range(int(x0), min(width, int(x1 + 0.999999))):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    if wx <= 0:
                        continue
                    r, g, b, a = rows[sy][sx]
                    w = wx * wy
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    total += w
            alpha = acc[3] / total if total else 0
            if acc[3] > 0:
                row.append(tuple(round(acc[c] / acc[3]) for c in range(3)) + (round(alpha),))
            else:
                row.append((0, 0, 0, 0))
        out.append(row)
    return out


def maskable(rows, width, size, inner):
    """The icon at `inner` pixels in the middle of an opaque size x size square: the safe zone
    of a maskable icon is the circle of 80 % of its width."""
    small = resample(rows, width, inner)
    offset = (size - inner) // 2
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            r, g, b = BACKGROUND
            sy, sx = y - offset, x - offset
            if 0 <= sy < inner and 0 <= sx < inner:
                pr, pg, pb, pa = small[sy][sx]
                r = round((pr * pa + r * (255 - pa)) / 255)
                g = round((pg * pa + g * (255 - pa)) / 255)
                b = round((pb * pa + b * (255 - pa)) / 255)
            row.append((r, g, b, 255))
        out.append(row)
    return out


def manifest(language):
    names = {
        "en": ("Lumivesk card puzzle", "Lumivesk",
               "Pick the cards that match both targets before the board fills up."),
        "ja": ("Lumivesk カードパズル", "Lumivesk",
               "ふたつの目標に合うカードを、盤がいっぱいになる前に選びましょう。"),
    }[language]
    return {
        "name": names[0],
        "short_name": names[1],
        "description": names[2],
        "lang": language,
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "any",
        "background_color": THEME,
        "theme_color": THEME,
        "icons": [
            {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icons/maskable-512.png", "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
    }


def main():
    web_dir, icon_path, template_path = sys.argv[1:4]
    width, height, rows = pngio.read_rgba(icon_path)
    assert width == height == 512, icon_path
    icons = os.path.join(web_dir, "icons")
    os.makedirs(icons, exist_ok=True)
    pngio.write_rgba(os.path.join(icons, "icon-512.png"), 512, 512, rows)
    pngio.write_rgba(os.path.join(icons, "icon-192.png"), 192, 192, resample(rows, 512, 192))
    pngio.write_rgba(os.path.join(icons, "maskable-512.png"), 512, 512,
                     maskable(rows, 512, 512, 320))
    for language in ("en", "ja"):
        with open(os.path.join(web_dir, f"manifest.{language}.webmanifest"), "w",
                  encoding="utf-8") as f:
            json.dump(manifest(language), f, ensure_ascii=False, indent=1)
            f.write("\n")

    # Everything the page may load, named relative to the worker; the page itself as "./".
    files = []
    for folder, _, names in os.walk(web_dir):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), web_dir).replace(os.sep, "/")
            if path != "sw.js":
                files.append(path)
    files.sort()
    digest = hashlib.sha256()
    for path in files:
        digest.update(path.encode() + b"\0")
        with open(os.path.join(web_dir, path), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    build = digest.hexdigest()[:16]
    urls = ["./"] + files
    with open(template_path, encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@BUILD@", build).replace("@FILES@", json.dumps(urls))
    with open(os.path.join(web_dir, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(f"web: build {build}, {len(urls)} files offline")


if __name__ == "__main__":
    main()
