#!/usr/bin/env python3
"""Writes the seed corpus of the BMP decoder's fuzz target: tiny valid files
of every supported form and damaged ones the decoder must refuse. Run from
this folder."""
import os
import struct

OUT = "bmp_decoder_corpus"


def bmp(w, h, bits, pixels, compression=0, info=40, masks=(), palette=()):
    """pixels: rows of raw pixel values, top row first (indices for 8 bits)."""
    extra = b"".join(struct.pack("<I", m) for m in masks) if info == 40 else b""
    stride = (w * bits + 31) // 32 * 4
    body = b""
    for row in (pixels if h < 0 else reversed(pixels)):
        line = b"".join(v.to_bytes(bits // 8, "little") for v in row)
        body += line + b"\0" * (stride - len(line))
    pal = b"".join(struct.pack("<I", c) for c in palette)
    header = struct.pack("<IiiHHIIiiII", info, w, h, 1, bits, compression, len(body), 2835, 2835, len(palette), 0)
    if info > 40:
        header += b"".join(struct.pack("<I", m) for m in (list(masks) + [0, 0, 0, 0])[:4])
        header = header.ljust(info, b"\0")
    offset = 14 + len(header) + len(extra) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset) + header + extra + pal + body


def save(name, data):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


rgb24 = bmp(3, 2, 24, [[0x000000, 0xFFFFFF, 0xFF0000], [0x00FF00, 0x0000FF, 0xFFFF00]])
save("rgb24.bmp", rgb24)
save("rgb24_top_down.bmp", bmp(3, -2, 24, [[1, 2, 3], [4, 5, 6]]))
pal8 = bmp(3, 2, 8, [[0, 1, 2], [2, 1, 0]], palette=(0x000000, 0xFF8000, 0x00FFFF))
save("pal8.bmp", pal8)
save("rgb555.bmp", bmp(2, 2, 16, [[0x7FFF, 0x001F], [0x03E0, 0x7C00]]))
save("rgb565_masks.bmp", bmp(2, 1, 16, [[0xF800, 0x8410]], compression=3, masks=(0xF800, 0x07E0, 0x001F)))
save("argb32_v5.bmp", bmp(1, 2, 32, [[0x80FF0000], [0xFF00FF00]], compression=3, info=124,
                          masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
save("xrgb32.bmp", bmp(2, 1, 32, [[0x00123456, 0xFF654321]]))
# Damaged forms.
save("truncated.bmp", rgb24[:len(rgb24) - 5])
save("offset_beyond.bmp", rgb24[:10] + struct.pack("<I", 0xFFFFFFF0) + rgb24[14:])
save("huge_width.bmp", rgb24[:18] + struct.pack("<i", 30000) + rgb24[22:])
save("min_height.bmp", rgb24[:22] + struct.pack("<I", 0x80000000) + rgb24[26:])
save("rle8.bmp", pal8[:30] + struct.pack("<I", 1) + pal8[34:])
save("palette_count_300.bmp", pal8[:46] + struct.pack("<I", 300) + pal8[50:])
save("index_outside_palette.bmp", pal8[:-8] + b"\x07" + pal8[-7:])
save("mask_gaps.bmp", bmp(2, 1, 16, [[1, 2]], compression=3, masks=(0xF0F0, 0x0F00, 0x000F)))
save("header_only.bmp", rgb24[:54])
