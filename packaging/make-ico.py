#!/usr/bin/env python3
"""Packs PNG files into one Windows icon (.ico), each size stored as PNG as Windows allows.

Usage: make-ico.py OUTPUT.ico INPUT.png...
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main(output, inputs):
    images = []
    for name in inputs:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise SystemExit(f"{name}: an icon is at most 256 pixels wide")
        images.append((width, height, data))
    # The header, one directory entry of 16 bytes per image, then the images.
    offset = 6 + 16 * len(images)
    parts = [struct.pack("<HHH", 0, 1, len(images))]
    for width, height, data in images:
        # 256 is written as 0; 32 bits per pixel.
        parts.append(struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                                 offset))
        offset += len(data)
    parts.extend(data for _, _, data in images)
    with open(output, "wb") as f:
        f.write(b"".join(parts))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2:])
