#!/usr/bin/env python3
"""Draws the application icon, resources/mainicon.ico: the two-colour TT mark on a page,
at 16 x 16 and 32 x 32, as 32-bit images with an AND mask. Run it to remake the icon."""
import struct
import sys

MARK = [
    "AAAAAAAA....", "A..AA..A....", "A..AA..A....", "...ABBBBBBBB",
    "...AB..BB..B", "...AB..BB..B", "...AA..BB...", "...AA..BB...",
    ".AAAAA.BB...", ".......BB...", ".......BB...", ".....BBBBB..",
]
MAROON, PAGE, GREY, BLACK, YELLOW = (128, 0, 0), (255, 255, 255), (128, 128, 128), (0, 0, 0), (255, 255, 0)


def image(size):
    scale = size // 16
    px = [[MAROON] * size for _ in range(size)]
    for y in range(scale, size - scale):  # the page, with a yellow fold line at the bottom
        for x in range(scale, size - scale):
            px[y][x] = YELLOW if y >= size - 3 * scale else PAGE
    for my, row in enumerate(MARK):
        for mx, c in enumerate(row):
            if c == ".":
                continue
            for dy in range(scale):
                for dx in range(scale):
                    px[2 * scale + my * scale + dy][2 * scale + mx * scale + dx] = GREY if c == "A" else BLACK
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, 255)) for row in reversed(px) for (r, g, b) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def main(path):
    images = [(16, image(16)), (32, image(32))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/mainicon.ico")
