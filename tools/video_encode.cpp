/*
 * Builds whole files in memory as byte vectors, low byte first. EncodeNxv pads each frame to the
 * buffer pitch, lets several chunk builders describe how it differs from the frame before, and
 * writes the shortest result through PutRecord. Records after the first can therefore only be read
 * in order, each on top of the picture its predecessor left. EncodeFrm packs every frame without
 * comparing it to others, and RenderGlyphFont draws a glyph sheet that EncodeBmp24 turns into a
 * picture file.
 */
#include "tools/video_encode.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace korv::videoenc {

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct Chunk {
    uint16_t kind = 0;
    int32_t entries = 0;
    Bytes data;
};

// The frames as the player's buffer holds them: rows of the pitch (the
// width rounded up to 4), the padding 0.
Bytes ToBuffer(int32_t w, int32_t h, int32_t pitch, const TIndexedFrame& f) {
    // The zeroed padding is equal in any two buffers, so it never counts as a change. The source
    // must hold w x h pixels, which EncodeNxv checks before the call.
    Bytes b(static_cast<size_t>(pitch) * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(f.pixels.begin() + static_cast<ptrdiff_t>(y) * w, w, b.begin() + static_cast<ptrdiff_t>(y) * pitch);
    return b;
}

// Each change is one 32-bit word, the colour in the low byte and the buffer offset above it, so
// offsets must stay under 2^24. Offset 5 with colour 7 gives 0x00000507, written as the bytes 07
// 05 00 00.
Chunk PixelList(const Bytes& a, const Bytes& b) {
    Chunk c{2, 0, {}};
    for (size_t o = 0; o < b.size(); ++o)
        if (a[o] != b[o]) Put32(c.data, static_cast<uint32_t>(o) << 8 | b[o]), ++c.entries;
    return c;
}

// Stores each n x n block that has a changed pixel, whole. Only full blocks are visited, so h must
// be a multiple of n or changes in the last rows would be lost; the pitch is already a multiple of
// 4. A 2 x 2 block costs 7 bytes, a 4 x 4 block 18.
Chunk Blocks(const Bytes& a, const Bytes& b, int32_t pitch, int32_t h, int32_t n) {
    Chunk c{static_cast<uint16_t>(n == 2 ? 3 : 4), 0, {}};
    for (int32_t by = 0; by + n <= h; by += n)
        for (int32_t bx = 0; bx + n <= pitch; bx += n) {
            bool changed = false;
            for (int32_t r = 0; r < n && !changed; ++r)
                for (int32_t i = 0; i < n; ++i) {
                    const size_t o = static_cast<size_t>(by + r) * pitch + bx + i;
                    if (a[o] != b[o]) changed = true;
                }
            if (!changed) continue;
            ++c.entries;
            const size_t o = static_cast<size_t>(by) * pitch + bx;
            if (n == 2) {
                c.data.push_back(static_cast<uint8_t>(o)), c.data.push_back(static_cast<uint8_t>(o >> 8));
                c.data.push_back(static_cast<uint8_t>(o >> 16));
            } else {
                // The position is counted in blocks so that it fits a byte; EncodeNxv offers this
                // kind only up to 1024 pixels each way.
                c.data.push_back(static_cast<uint8_t>(bx / 4)), c.data.push_back(static_cast<uint8_t>(by / 4));
            }
            for (int32_t r = 0; r < n; ++r)
                for (int32_t i = 0; i < n; ++i) c.data.push_back(b[o + static_cast<size_t>(r) * pitch + i]);
        }
    return c;
}

Chunk Rectangle(const Bytes& a, const Bytes& b, int32_t pitch, int32_t h) {
    // The box starts inside out, so the first changed pixel sets all four edges; x2 and y2 lie one
    // past the last change. If nothing changed, x2 stays 0 and the chunk comes back empty, with no
    // entries.
    int32_t x1 = pitch, y1 = h, x2 = 0, y2 = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < pitch; ++x) {
            const size_t o = static_cast<size_t>(y) * pitch + x;
            if (a[o] == b[o]) continue;
            x1 = std::min(x1, x), x2 = std::max(x2, x + 1), y1 = std::min(y1, y), y2 = std::max(y2, y + 1);
        }
    Chunk c{8, 0, {}};
    if (x2 <= x1) return c;
    c.entries = 1;
    Put16(c.data, x1), Put16(c.data, y1), Put16(c.data, x2), Put16(c.data, y2);
    for (int32_t y = y1; y < y2; ++y)
        c.data.insert(c.data.end(), b.begin() + static_cast<ptrdiff_t>(y) * pitch + x1,
                      b.begin() + static_cast<ptrdiff_t>(y) * pitch + x2);
    return c;
}

Chunk Runs(const Bytes& a, const Bytes& b, int32_t pitch, int32_t h) {
    Chunk c{9, 0, {}};
    for (int32_t y = 0; y < h; ++y) {
        const size_t row = static_cast<size_t>(y) * pitch;
        int32_t x = 0;
        while (x < pitch) {
            if (a[row + x] == b[row + x]) {
                ++x;
                continue;
            }
            // A run takes in gaps of up to six unchanged pixels (a new run costs six bytes).
            int32_t end = x + 1, last = x;
            // The search goes on six places past the latest changed pixel. Changes at x 10 and 16
            // become one run of 7 pixels, changes at 10 and 17 become two runs.
            while (end < pitch && end - last <= 6) {
                if (a[row + end] != b[row + end]) last = end;
                ++end;
            }
            const int32_t len = last - x + 1;
            Put16(c.data, y), Put16(c.data, x), Put16(c.data, len);
            c.data.insert(c.data.end(), b.begin() + static_cast<ptrdiff_t>(row) + x,
                          b.begin() + static_cast<ptrdiff_t>(row) + x + len);
            ++c.entries;
            x = last + 1;
        }
    }
    return c;
}

void PutRecord(Bytes& out, int32_t w, int32_t h, const Chunk& c) {
    // The length counts what follows it, 20 bytes of fixed fields and the payload, so a reader can
    // step to the next record without knowing the kind.
    Put32(out, static_cast<uint32_t>(20 + c.data.size()));
    Put16(out, 0), Put16(out, 0), Put16(out, static_cast<uint32_t>(w)), Put16(out, static_cast<uint32_t>(h));
    Put16(out, c.kind), Put16(out, 0);
    Put32(out, static_cast<uint32_t>(c.entries)), Put32(out, static_cast<uint32_t>(c.data.size()));
    out.insert(out.end(), c.data.begin(), c.data.end());
}

} // namespace

std::vector<uint8_t> EncodeNxv(int32_t w, int32_t h, const std::vector<uint32_t>& palette,
                               const std::vector<TIndexedFrame>& frames, std::vector<uint16_t>* kinds) {
    // The limit of 4096 keeps the sizes, and the positions in Rectangle and Runs, within their
    // 16-bit fields.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw std::invalid_argument("video size out of range");
    const int32_t pitch = (w + 3) / 4 * 4;
    // 24-bit offsets of the pixel list and the 2 x 2 blocks.
    const bool small = static_cast<int64_t>(pitch) * h < (1 << 24);
    Bytes out;
    Put32(out, static_cast<uint32_t>(frames.size()));
    for (int i = 0; i < 256; ++i) {
        const uint32_t p = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(p >> 16)), out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p)), out.push_back(0);
    }
    Bytes prev(static_cast<size_t>(pitch) * static_cast<size_t>(h), 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
            throw std::invalid_argument("frame of the wrong size");
        const Bytes cur = ToBuffer(w, h, pitch, frames[i]);
        Chunk best{0, 0, cur};
        if (i > 0) {
            std::vector<Chunk> options = {Rectangle(prev, cur, pitch, h), Runs(prev, cur, pitch, h)};
            if (small) options.push_back(PixelList(prev, cur));
            if (small && h % 2 == 0) options.push_back(Blocks(prev, cur, pitch, h, 2));
            if (h % 4 == 0 && pitch / 4 <= 256 && h / 4 <= 256) options.push_back(Blocks(prev, cur, pitch, h, 4));
            // Only a strictly shorter chunk replaces the choice, so ties go to the earlier option.
            // For an unchanged frame all payloads are empty and the rectangle, kind 8 with 0
            // entries, is written.
            best = options.front();
            for (const Chunk& c : options)
                if (c.data.size() < best.data.size()) best = c;
        }
        if (kinds) kinds->push_back(best.kind);
        PutRecord(out, w, h, best);
        prev = cur;
    }
    Put32(out, 0);
    return out;
}

std::vector<uint8_t> EncodeFrm(const std::vector<TCellFrame>& frames) {
    Bytes out;
    Put32(out, static_cast<uint32_t>(frames.size()));
    for (const TCellFrame& f : frames) {
        Bytes d;
        const std::vector<uint8_t>& c = f.cells;
        for (size_t i = 0; i < c.size();) {
            // Runs stop at 255 cells because the count is one byte. Three or more equal cells
            // become 255, count, value; one or two are written as they are. Cells must stay below
            // 255, since that value marks a run. The cells 5 5 5 5 7 become 255 4 5 7.
            size_t n = 1;
            while (i + n < c.size() && c[i + n] == c[i] && n < 255) ++n;
            if (n >= 3) d.insert(d.end(), {255, static_cast<uint8_t>(n), c[i]});
            else d.insert(d.end(), c.begin() + static_cast<ptrdiff_t>(i), c.begin() + static_cast<ptrdiff_t>(i + n));
            i += n;
        }
        if (d.size() > 32768) throw std::invalid_argument("character frame too large");
        Put32(out, 0);
        out.push_back(0);
        Put16(out, static_cast<uint16_t>(f.columns)), Put16(out, static_cast<uint16_t>(f.rows));
        Put32(out, static_cast<uint32_t>(d.size()));
        out.insert(out.end(), d.begin(), d.end());
        Put32(out, 0);
    }
    Put32(out, 0);
    return out;
}

// Closes the gap from 127 to 159: 160 lands on 128, 233 on 201. RenderGlyphFont undoes the same
// shift when it fills the sheet, so both have to change together.
uint8_t GlyphOf(char32_t c) {
    if (c >= 32 && c <= 126) return static_cast<uint8_t>(c);
    if (c >= 160 && c <= 255) return static_cast<uint8_t>(c - 32);
    return 32;
}

std::vector<uint8_t> EncodeBmp24(int32_t w, int32_t h, const std::vector<uint32_t>& rgb) {
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    Bytes b = {'B', 'M'};
    Put32(b, 54 + rowBytes * static_cast<uint32_t>(h)), Put32(b, 0), Put32(b, 54);
    Put32(b, 40), Put32(b, static_cast<uint32_t>(w)), Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1), Put16(b, 24), Put32(b, 0), Put32(b, rowBytes * static_cast<uint32_t>(h));
    Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
    // BMP stores the bottom row first and blue before green and red, hence the backward loop and
    // the low byte first. Rows are padded to a multiple of 4 bytes: 5 pixels take 16 bytes.
    for (int32_t y = h - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = rgb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            b.push_back(static_cast<uint8_t>(p)), b.push_back(static_cast<uint8_t>(p >> 8));
            b.push_back(static_cast<uint8_t>(p >> 16));
        }
        b.resize(start + rowBytes, 0);
    }
    return b;
}

std::vector<uint8_t> RenderGlyphFont(const std::string& fontFile, std::string& error) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        error = "FreeType does not start";
        return {};
    }
    FT_Face face;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        error = "cannot open " + fontFile;
        return {};
    }
    // 13 pixels of height make the monospaced advance 8 pixels.
    FT_Set_Pixel_Sizes(face, 0, 13);
    std::vector<uint32_t> px(128 * 210, 0);
    // The sheet holds 14 rows of 16 glyphs. Numbers 0 to 31 and 127 have no character, so their
    // cells stay black, as does the cell of a character that fails to load.
    for (int32_t g = 0; g < 224; ++g) {
        const char32_t c = g >= 32 && g <= 126 ? static_cast<char32_t>(g) : g >= 128 ? static_cast<char32_t>(g + 32) : 0;
        if (c == 0 || FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
        const FT_GlyphSlot s = face->glyph;
        const FT_Bitmap& bm = s->bitmap;
        const int32_t baseline = 11;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                if (!((src[col >> 3] >> (7 - (col & 7))) & 1)) continue;
                const int32_t x = s->bitmap_left + static_cast<int32_t>(col);
                // bitmap_top counts upward from the baseline, so a glyph with a top of 9 starts at
                // row 2 of its cell.
                const int32_t y = baseline - s->bitmap_top + static_cast<int32_t>(row);
                // Clipping keeps an overhanging glyph out of the neighbouring cells. Glyph 65, for
                // one, owns the cell whose top left pixel is (8, 60).
                if (x < 0 || x >= 8 || y < 0 || y >= 15) continue;
                px[static_cast<size_t>((15 * (g / 16) + y) * 128 + 8 * (g % 16) + x)] = 0xFFFFFF;
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return EncodeBmp24(128, 210, px);
}

} // namespace korv::videoenc
