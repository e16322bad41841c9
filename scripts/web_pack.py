#!/usr/bin/env python3
"""Packs a folder's files into one file that the browser page fetches after the title shows
(platform/web/pre.js unpacks it): a little-endian 32-bit length, that many bytes of JSON,
[["FOLDER/NAME", size], ...], and the files' bytes in that order.

Usage: web_pack.py OUT FOLDER NAME_IN_PAGE"""
import json
import os
import struct
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, folder, prefix = sys.argv[1:]
    names = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
    if not names:
        sys.exit(f"web_pack.py: {folder} holds no files")
    blobs = []
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            blobs.append(f.read())
    index = json.dumps([[f"{prefix}/{n}", len(b)] for n, b in zip(names, blobs)],
                       separators=(",", ":")).encode("utf-8")
    with open(out, "wb") as f:
        f.write(struct.pack("<I", len(index)))
        f.write(index)
        for blob in blobs:
            f.write(blob)
    print(f"web: {out}: {len(names)} files, {os.path.getsize(out)} bytes")


main()
