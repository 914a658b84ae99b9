#pragma once
// Encoders of the sprite frame kinds, picture-set files, frame-share tables
// and .p16 palettes. Two levels: exact encoders over per-pixel codes (what
// the tests use to build their fixtures) and front ends over 32-bit ARGB
// pixel buffers (0xAARRGGBB, what the data tools draw).
#include <cstdint>
#include <string>
#include <vector>

namespace korv::spriteenc {

using Bytes = std::vector<uint8_t>;

// ---- Exact encoders ----

// E: one byte per pixel, as given.
Bytes EncodeE(const std::vector<uint8_t>& bytes);
// A pixel of an A frame: transparent, or alpha 0..15 with its colour (565,
// already weighted by the alpha the pixel covers).
struct TAPixel {
    bool transparent = true;
    uint8_t alpha = 8;
    uint16_t colour = 0;
};
Bytes EncodeA(const std::vector<TAPixel>& pixels);
// X (and the raw C): -1 transparent, else a palette index. Runs of equal
// indices become fill items, other pixels literal items.
Bytes EncodeX(const std::vector<int16_t>& indices);
// S (and the raw M): true for a shadow pixel.
Bytes EncodeS(const std::vector<bool>& shadow);
// Z: index 0 transparent, else the index with its depth offset.
Bytes EncodeZ(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& depths, uint16_t w, uint16_t h);
// T: -1 leaves the pixel, else the index into the saved background (0..0xFEFF).
Bytes EncodeT(const std::vector<int32_t>& indices, uint16_t w, uint16_t h);
// Q: one palette index per pixel, 0 transparent.
Bytes EncodeQ(const std::vector<uint8_t>& indices);

// ---- Files ----

struct TFrame {
    uint16_t width = 0, height = 0;
    int16_t ox = 0, oy = 0;
    bool has_extra = false;         // write an extra block (offsets and anchors)
    std::vector<int16_t> anchors;   // further values of the extra block
    Bytes data;
};
// A picture-set file of one kind; layout_mark is byte 2 ('.' for the
// current depth layout).
Bytes WritePicSet(char kind, const std::vector<TFrame>& frames, char layout_mark = '.');
Bytes WriteFrameTable(const std::vector<int16_t>& entries);
// 256 565 colours.
Bytes WriteP16(const std::vector<uint16_t>& colours);

// ---- From 32-bit pixels ----

uint16_t ARGBTo565(uint32_t argb);

// A palette of at most 255 colours (entry 0 stays black and unused) for the
// opaque pixels of the images, by popularity of their 565 forms.
std::vector<uint16_t> BuildPalette(const std::vector<const std::vector<uint32_t>*>& images);
// The index of the nearest colour among palette entries first..last.
uint8_t NearestIndex(const std::vector<uint16_t>& palette, uint16_t colour, int first = 1, int last = 255);

// Alpha below 128 is transparent.
Bytes EncodeXFromARGB(const std::vector<uint32_t>& argb, const std::vector<uint16_t>& palette);
// Alpha rounded to eighths; 0 is transparent.
Bytes EncodeAFromARGB(const std::vector<uint32_t>& argb);
Bytes EncodeSFromARGB(const std::vector<uint32_t>& argb);
Bytes EncodeZFromARGB(const std::vector<uint32_t>& argb, const std::vector<uint8_t>& depths, uint16_t w, uint16_t h,
                      const std::vector<uint16_t>& palette);
// E frames carry their opacity in the index: band L (indices 32(L-1)..32L-1)
// holds the colours of level L weighted by L/8. Builds that palette from the
// images, and then encodes each image through it.
std::vector<uint16_t> BuildEPalette(const std::vector<const std::vector<uint32_t>*>& images);
Bytes EncodeEFromARGB(const std::vector<uint32_t>& argb, const std::vector<uint16_t>& epalette);

} // namespace korv::spriteenc
