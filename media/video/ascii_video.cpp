/*
 * Loads FRM videos, whose pictures are grids of glyph codes, and draws them with a bitmap font
 * onto 16-bit layers. TAsciiVideo::Open loads the font and the file; Draw then goes through
 * DrawFrame, which walks the frame's runs and copies glyphs with DrawGlyph. DecodeFrmCells uses
 * the same walker, so decoding and drawing agree on every cell. Font and frames are independent:
 * Clear drops only the frames, and without a font the cells are drawn blank.
 */
#include "media/video/ascii_video.h"

#include <algorithm>
#include <cstring>

#include "core/bitmap.h"
#include "core/datafile.h"
#include "graphics/colour.h"

namespace korv {

namespace {

// Built from single bytes because the fields lie at odd offsets in a record, and in unsigned
// arithmetic so that the top byte can reach the sign bit.
int32_t I32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// Codes beyond the font become the blank glyph, so a result is either a valid table index or
// kFrmKeep.
int32_t CellGlyph(uint8_t b) { return b < kGlyphCount || b == kFrmKeep ? b : kBlankGlyph; }

// Every glyph of a player without a font.
const std::array<TAsciiPlayer::Glyph, kGlyphCount> kBlankGlyphs{};

} // namespace

// The span points into the player's own table and is good only until the next SetFont.
std::span<const TAsciiPlayer::Glyph, kGlyphCount> TAsciiPlayer::Glyphs() const {
    return std::span<const Glyph, kGlyphCount>(glyphs_.empty() ? kBlankGlyphs.data() : glyphs_.data(), kGlyphCount);
}

void TAsciiPlayer::SetFont(const TBitmap& bmp) {
    // A missing font leaves the table empty rather than filling it with
    // blank glyphs: a video is opened with its font whether or not it loads.
    if (bmp.Width <= 0 || bmp.Height <= 0) {
        glyphs_.clear();
        return;
    }
    glyphs_.resize(kGlyphCount);
    // resize keeps old entries, so without this a smaller picture would leave parts of the
    // previous font in the table.
    std::memset(glyphs_.data(), 0, glyphs_.size() * sizeof(Glyph));
    for (int32_t g = 0; g < kGlyphCount; ++g) {
        Glyph& glyph = glyphs_[static_cast<size_t>(g)];
        const int32_t gx = kGlyphWidth * (g % 16), gy = kGlyphHeight * (g / 16);
        // The part of the glyph's cell inside the picture.
        const int32_t w = bmp.Width > gx ? std::min(bmp.Width - gx, kGlyphWidth) : 0;
        // A glyph cut by the edge keeps its visible part and is zero elsewhere. With glyphs 15
        // high, a picture of height 100 gives row 6, starting at 90, 10 lines and the rows below
        // it none.
        const int32_t h = bmp.Height > gy ? std::min(bmp.Height - gy, kGlyphHeight) : 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = bmp.Pixel(gx + x, gy + y);
                // The colour is converted once here, so drawing is a plain copy of memory.
                glyph[static_cast<size_t>(y * kGlyphWidth + x)] =
                    RGBToPixel16(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
            }
    }
}

void TAsciiPlayer::LoadFont(const std::string& name) {
    fontName = name;
    TBitmap bmp;
    LoadDataBitmap(bmp, "intro\\" + name);
    SetFont(bmp);
}

void TAsciiPlayer::Clear() {
    fileName.clear();
    frames_.clear();
}

void TAsciiPlayer::LoadFromFile(const std::string& name) {
    // Done before the lookup, so a missing file leaves an empty player instead of the previous
    // video.
    Clear();
    const std::optional<TDataBlock> file = LoadDataFile(name);
    if (!file) return;
    LoadFromBytes(file->data(), file->size());
    fileName = name;
}

void TAsciiPlayer::LoadFromBytes(const uint8_t* data, size_t size) {
    frames_.clear();
    if (size < 4) return;
    const int32_t n = I32(data);
    // The count is only a promise: a damaged or short record ends the loop below, and the frames
    // read before it are kept.
    if (n <= 0 || n >= kMaxFrmFrames) return;
    size_t at = 4;
    for (int32_t i = 0; i < n; ++i) {
        // int32, byte, two int16, int32 length: 13 bytes before the data, 4 after.
        if (size - at < 13) break;
        const uint8_t* r = data + at;
        const int32_t len = I32(r + 9);
        // A negative length must be caught before the cast, which would turn it into a huge one.
        // As the 4 closing bytes are checked too, at never passes size and the subtractions cannot
        // wrap.
        if (len < 0 || len > kMaxFrmFrameBytes || static_cast<size_t>(len) + 4 > size - at - 13) break;
        Frame f;
        f.spare = r[4];
        f.columns = I16(r + 5), f.rows = I16(r + 7);
        f.data.assign(r + 13, r + 13 + len);
        frames_.push_back(std::move(f));
        at += 13 + static_cast<size_t>(len) + 4;
    }
}

namespace {

// Walks the cells of a frame as runs of one glyph, at most limit cells:
// put(first cell, count, glyph) for each, in order.
template <class Put>
void ForEachFrmRun(const TAsciiPlayer::Frame& f, size_t limit, Put put) {
    size_t cell = 0, at = 0;
    // Stops at the limit or at the end of the data, so a short frame simply yields fewer cells.
    // The bytes kFrmRun, 100, 32, 65 give put(0, 100, 32) and then put(100, 1, 65).
    while (cell < limit && at < f.data.size()) {
        const uint8_t b = f.data[at++];
        if (b != kFrmRun) {
            put(cell++, size_t{1}, CellGlyph(b));
            continue;
        }
        if (f.data.size() - at < 2) break;
        const uint8_t k = f.data[at], g = f.data[at + 1];
        at += 2;
        // A run of length zero still takes up one cell, which is blank; skipping it would shift
        // all later cells.
        if (k == 0) {
            put(cell++, size_t{1}, kBlankGlyph);
            continue;
        }
        const size_t count = std::min<size_t>(k, limit - cell);
        put(cell, count, CellGlyph(g));
        cell += count;
    }
}

} // namespace

std::vector<int32_t> DecodeFrmCells(const TAsciiPlayer::Frame& f, size_t limit) {
    std::vector<int32_t> cells;
    // A frame without a positive size has no cells. The result can be shorter than columns x rows,
    // and cells to be kept appear in it as kFrmKeep.
    const size_t all = f.columns > 0 && f.rows > 0 ? static_cast<size_t>(f.columns) * static_cast<size_t>(f.rows) : 0;
    limit = std::min(limit, all);
    cells.reserve(limit);
    ForEachFrmRun(f, limit, [&cells](size_t, size_t count, int32_t glyph) { cells.insert(cells.end(), count, glyph); });
    return cells;
}

void TAsciiPlayer::DrawFrame(int32_t n, tlayer* target) const {
    if (frames_.empty() || target == nullptr) return;
    const Frame& f = frames_[static_cast<size_t>(std::clamp(n, 0, FrameCount() - 1))];
    if (f.columns <= 0 || f.rows <= 0) return;
    // Only whole cells inside the target are drawn: decoding stops after its
    // last whole row, and the cells right of its last whole column are
    // stepped over a run at a time.
    const size_t columns = static_cast<size_t>(f.columns);
    const size_t shownColumns = std::min(columns, static_cast<size_t>(std::max(0, target->dx / kGlyphWidth)));
    const size_t shownRows =
        std::min(static_cast<size_t>(f.rows), static_cast<size_t>(std::max(0, target->dy / kGlyphHeight)));
    ForEachFrmRun(f, shownRows * columns, [&](size_t first, size_t count, int32_t glyph) {
        // Kept cells show what the target already holds, so frames using them have to be drawn in
        // order onto the same layer.
        if (glyph == kFrmKeep) return;
        // Splits a run at the row ends. With 80 columns, a run of 100 from cell 70 covers 70-79,
        // 80-159 and 160-169. If 40 columns are shown, the first part draws nothing, as it starts
        // right of them, and the second draws columns 0 to 39.
        for (size_t cell = first, end = first + count; cell < end;) {
            const size_t row = cell / columns, column = cell % columns;
            const size_t rowEnd = std::min(end, (row + 1) * columns);
            const size_t stop = std::min(column + (rowEnd - cell), shownColumns);
            for (size_t c = column; c < stop; ++c)
                DrawGlyph(glyph, kGlyphWidth * static_cast<int32_t>(c), target,
                          kGlyphHeight * static_cast<int32_t>(row));
            cell = rowEnd;
        }
    });
}

void TAsciiPlayer::DrawGlyph(int32_t glyph, int32_t x, tlayer* target, int32_t y) const {
    // A glyph is drawn whole or not at all, so the copy below needs no clipping.
    if (glyph == kFrmKeep || x < 0 || y < 0 || x + kGlyphWidth > target->dx || y + kGlyphHeight > target->dy) return;
    // A cell's row is 16 bytes, moved as two 8-byte words; its rows lie a
    // pitch apart.
    static_assert(kGlyphWidth * 2 == 16);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(
        glyph < 0 || glyph >= kGlyphCount || glyphs_.empty() ? kBlankGlyphs[0].data()
                                                               : glyphs_[static_cast<size_t>(glyph)].data());
    uint8_t* to = reinterpret_cast<uint8_t*>(target->Row(y) + x);
    // The pitch is counted in bytes, hence the byte pointer.
    for (int32_t r = 0; r < kGlyphHeight; ++r, to += target->pitch, from += 16) {
        uint64_t left, right;
        std::memcpy(&left, from, 8);
        std::memcpy(&right, from + 8, 8);
        std::memcpy(to, &left, 8);
        std::memcpy(to + 8, &right, 8);
    }
}

TAsciiVideo::TAsciiVideo() { player.fontName = "font.bmp"; }

void TAsciiVideo::Open(const std::string& name) {
    player.LoadFont("font.bmp");
    player.LoadFromFile(name);
    // Depends on the frames alone; a missing font does not make the video count as not loaded.
    loaded = player.FrameCount() > 0;
}

void TAsciiVideo::Draw(int32_t n, tlayer* target) const {
    // Without a video the target is cleared, so no older picture remains on it.
    if (loaded) player.DrawFrame(n, target);
    else clear_layer(target, 0);
}

} // namespace korv
