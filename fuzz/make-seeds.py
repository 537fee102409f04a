#!/usr/bin/env python3
"""Writes the seed inputs of the window layer's fuzzers under fuzz/seeds/: a few small valid
DIBs, icons (DIB and PNG images) and font/text inputs. Run it to remake them."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


def write(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    with open(os.path.join(ROOT, target, name), "wb") as f:
        f.write(data)


def dib(width, height, bpp, palette=(), top_down=False, compression=0, masks=b"", icon=False):
    stride = ((width * bpp + 31) // 32) * 4
    rows = height * (2 if icon else 1)
    header = struct.pack("<IiiHHIIiiII", 40, width, -rows if top_down else rows, 1, bpp, compression,
                         0, 0, 0, len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    pixels = bytes((x * 37 + y * 11) & 0xFF for y in range(height) for x in range(stride))
    mask = b""
    if icon:
        mask_stride = ((width + 31) // 32) * 4
        mask = bytes(0x80 if i % mask_stride == 0 else 0 for i in range(mask_stride * height))
    return header + masks + table + pixels + mask


def core_dib(width, height, bpp, palette):
    stride = ((width * bpp + 31) // 32) * 4
    header = struct.pack("<IHHHH", 12, width, height, 1, bpp)
    palette = (list(palette) + [(0, 0, 0)] * (1 << bpp))[: 1 << bpp]  # a core table is always full
    table = b"".join(bytes((b, g, r)) for (r, g, b) in palette)
    return header + table + bytes(range(stride * height))


def file_header(d, table_bytes):
    return b"BM" + struct.pack("<IHHI", 14 + len(d), 0, 0, 14 + 40 + table_bytes) + d


def png(width, height):
    raw = b"".join(b"\0" + b"".join(bytes((x * 60 & 255, y * 60 & 255, 128, 200)) for x in range(width))
                   for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bpp, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bpp, len(data), offset)
        offset += len(data)
    return out + b"".join(d for _, _, d in images)


BW = [(0, 0, 0), (255, 255, 255)]
FOUR = [(255, 0, 0), (0, 128, 0), (0, 0, 255), (128, 128, 128)]

write("fuzz_dib", "mono.dib", dib(9, 3, 1, BW))
write("fuzz_dib", "four-bit-top-down.dib", dib(5, 2, 4, FOUR, top_down=True))
write("fuzz_dib", "eight-bit.bmp", file_header(dib(3, 3, 8, FOUR), 16))
write("fuzz_dib", "true-colour.dib", dib(3, 2, 24))
write("fuzz_dib", "bitfields.dib", dib(2, 2, 32, compression=3,
                                       masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)))
write("fuzz_dib", "core.dib", core_dib(4, 2, 4, FOUR))

write("fuzz_icon", "dib.ico", ico([(4, 24, dib(4, 4, 24, icon=True))]))
write("fuzz_icon", "two-sizes.ico", ico([(2, 1, dib(2, 2, 1, BW, icon=True)),
                                          (4, 32, dib(4, 4, 32, icon=True))]))
write("fuzz_icon", "png.ico", ico([(3, 32, png(3, 3))]))

# Format, height, style, rectangle, face length, face, text.
write("fuzz_text", "plain", bytes((0, 0xF0, 1, 0, 11)) + b"DejaVu Sans" + b"Hello &world\tand more")
write("fuzz_text", "wrapped", bytes((2, 0x87, 0x2D, 9, 6)) + b"System" + b"one two three\nfour\r\nfive")
write("fuzz_text", "long-face", bytes((0x83, 0x10, 0x20, 0x1B, 40)) + "Ä".encode() * 20 + "äö€😀&&".encode())
write("fuzz_text", "unknown-face", bytes((0x47, 0x84, 0x15, 0x24, 9)) + b"No\xffSuch\xc3" + b"\xe2\x82 \t&")
