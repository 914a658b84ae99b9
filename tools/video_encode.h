#pragma once
// Writers of the cut-scene formats the game plays: NOXiX video (a raw first
// frame, then per frame the smallest of the other chunk kinds), character-
// cell video (run-length coded glyph grids) and the 8 x 15 glyph font
// picture, rendered with FreeType.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::videoenc {

// One 8-bit frame: width x height palette indices, row by row.
struct TIndexedFrame {
    std::vector<uint8_t> pixels;
};

// palette: 256 entries of 0xRRGGBB. Every frame is width x height.
std::vector<uint8_t> EncodeNxv(int32_t width, int32_t height, const std::vector<uint32_t>& palette,
                               const std::vector<TIndexedFrame>& frames, std::vector<uint16_t>* kinds = nullptr);

// One character-cell frame: columns x rows glyph numbers (0..223, or 254
// for a cell left as it was).
struct TCellFrame {
    int16_t columns = 0, rows = 0;
    std::vector<uint8_t> cells;
};
std::vector<uint8_t> EncodeFrm(const std::vector<TCellFrame>& frames);

// The glyph a character of the font shows: ASCII 32..126 as itself, Latin-1
// 160..255 at 128..223, anything else the blank (32).
uint8_t GlyphOf(char32_t c);

// Renders the 224 glyphs of the monospaced outline font into a 128 x 210
// 24-bit BMP (white on black). Empty on failure, with the reason in error.
std::vector<uint8_t> RenderGlyphFont(const std::string& fontFile, std::string& error);

// A 24-bit BMP of 0xRRGGBB pixels, row by row from the top.
std::vector<uint8_t> EncodeBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& rgb);

} // namespace korv::videoenc
