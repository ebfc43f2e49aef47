#!/usr/bin/env python3
"""Writes the seed bitmaps of bitmap_fuzz into fuzz/corpus/bitmap_fuzz/: one small file of each
form a Windows bitmap takes (bit depths, core header, longer headers, bit fields, RLE, top-down)."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "bitmap_fuzz")
os.makedirs(out, exist_ok=True)

W, H = 5, 3


def info_header(size, width, height, bits, compression=0, used=0, masks=()):
    head = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, 0, 2835, 2835, used, 0)
    extra = b"".join(struct.pack("<I", m) for m in masks)
    if size > 40:
        return (head + extra).ljust(size, b"\0"), b""
    return head, extra


def table(count, entry=4):
    return b"".join(bytes([(i * 37) & 255, (i * 91) & 255, (i * 53) & 255] + [0] * (entry - 3)) for i in range(count))


def rows(bits, width, height):
    stride = (width * bits + 31) // 32 * 4
    return bytes((y * 17 + x * 29) & 255 for y in range(height) for x in range(stride))


def write(name, dib):
    with open(os.path.join(out, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, 14) + dib)


for bits, count in ((1, 2), (4, 16), (8, 256), (24, 0), (32, 0)):
    head, _ = info_header(40, W, H, bits)
    write(f"info{bits}.bmp", head + table(count) + rows(bits, W, H))
head, _ = info_header(40, W, H, 8, used=7)
write("info8_used7.bmp", head + table(7) + rows(8, W, H))
head, extra = info_header(40, W, H, 16, 3, masks=(0xF800, 0x07E0, 0x001F))
write("bitfields16.bmp", head + extra + rows(16, W, H))
head, _ = info_header(108, W, H, 32, 3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000))
write("v4_bitfields32.bmp", head + rows(32, W, H))
head, _ = info_header(124, W, -H, 24)
write("v5_topdown24.bmp", head + rows(24, W, H))
core = struct.pack("<IHHHH", 12, W, H, 1, 8)
write("core8.bmp", core + table(256, 3) + rows(8, W, H))
head, _ = info_header(40, W, H, 8, 1)
rle8 = bytes([3, 1, 0, 2, 1, 0, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 2, 9, 0, 1])
write("rle8.bmp", head + table(256) + rle8)
head, _ = info_header(40, W, H, 4, 2)
rle4 = bytes([5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 3, 0x9A, 0, 1])
write("rle4.bmp", head + table(16) + rle4)
