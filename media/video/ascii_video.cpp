#include "media/video/ascii_video.h"

#include <algorithm>
#include <cstring>

#include "core/bitmap.h"
#include "core/datafile.h"
#include "graphics/colour.h"

namespace korv {

namespace {

int32_t I32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

int32_t CellGlyph(uint8_t b) { return b < kGlyphCount || b == kFrmKeep ? b : kBlankGlyph; }

} // namespace

void TAsciiPlayer::SetFont(const TBitmap& bmp) {
    for (int32_t g = 0; g < kGlyphCount; ++g) {
        Glyph& glyph = glyphs_[static_cast<size_t>(g)];
        glyph.fill(0);
        const int32_t gx = kGlyphWidth * (g % 16), gy = kGlyphHeight * (g / 16);
        for (int32_t y = 0; y < kGlyphHeight; ++y)
            for (int32_t x = 0; x < kGlyphWidth; ++x) {
                if (gx + x >= bmp.Width || gy + y >= bmp.Height) continue;
                const uint32_t p = bmp.Pixel(gx + x, gy + y);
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
    if (n <= 0 || n >= kMaxFrmFrames) return;
    size_t at = 4;
    for (int32_t i = 0; i < n; ++i) {
        // int32, byte, two int16, int32 length: 13 bytes before the data, 4 after.
        if (size - at < 13) break;
        const uint8_t* r = data + at;
        const int32_t len = I32(r + 9);
        if (len < 0 || len > kMaxFrmFrameBytes || static_cast<size_t>(len) + 4 > size - at - 13) break;
        Frame f;
        f.spare = r[4];
        f.columns = I16(r + 5), f.rows = I16(r + 7);
        f.data.assign(r + 13, r + 13 + len);
        frames_.push_back(std::move(f));
        at += 13 + static_cast<size_t>(len) + 4;
    }
}

std::vector<int32_t> DecodeFrmCells(const TAsciiPlayer::Frame& f, size_t limit) {
    std::vector<int32_t> cells;
    const size_t all = f.columns > 0 && f.rows > 0 ? static_cast<size_t>(f.columns) * static_cast<size_t>(f.rows) : 0;
    limit = std::min(limit, all);
    cells.reserve(limit);
    size_t at = 0;
    while (cells.size() < limit && at < f.data.size()) {
        const uint8_t b = f.data[at++];
        if (b != kFrmRun) {
            cells.push_back(CellGlyph(b));
            continue;
        }
        if (f.data.size() - at < 2) break;
        const uint8_t k = f.data[at], g = f.data[at + 1];
        at += 2;
        if (k == 0) {
            cells.push_back(kBlankGlyph);
            continue;
        }
        cells.insert(cells.end(), std::min<size_t>(k, limit - cells.size()), CellGlyph(g));
    }
    return cells;
}

void TAsciiPlayer::DrawFrame(int32_t n, tlayer* target) const {
    if (frames_.empty() || target == nullptr) return;
    const Frame& f = frames_[static_cast<size_t>(std::clamp(n, 0, FrameCount() - 1))];
    if (f.columns <= 0 || f.rows <= 0) return;
    // Rows below the target draw nothing, so decoding stops at its bottom.
    const int32_t rows = std::min<int32_t>(f.rows, target->dy / kGlyphHeight + 1);
    const std::vector<int32_t> cells = DecodeFrmCells(f, static_cast<size_t>(rows) * static_cast<size_t>(f.columns));
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t c = static_cast<int32_t>(i % static_cast<size_t>(f.columns));
        const int32_t r = static_cast<int32_t>(i / static_cast<size_t>(f.columns));
        DrawGlyph(cells[i], kGlyphWidth * c, target, kGlyphHeight * r);
    }
}

void TAsciiPlayer::DrawGlyph(int32_t glyph, int32_t x, tlayer* target, int32_t y) const {
    if (glyph == kFrmKeep || x < 0 || y < 0 || x + kGlyphWidth > target->dx || y + kGlyphHeight > target->dy) return;
    for (int32_t r = 0; r < kGlyphHeight; ++r) {
        uint16_t* row = target->Row(y + r) + x;
        if (glyph < 0 || glyph >= kGlyphCount) std::fill(row, row + kGlyphWidth, uint16_t{0});
        else std::memcpy(row, glyphs_[static_cast<size_t>(glyph)].data() + r * kGlyphWidth, kGlyphWidth * 2);
    }
}

TAsciiVideo::TAsciiVideo() { player.fontName = "font.bmp"; }

void TAsciiVideo::Open(const std::string& name) {
    player.LoadFont("font.bmp");
    player.LoadFromFile(name);
    loaded = player.FrameCount() > 0;
}

void TAsciiVideo::Draw(int32_t n, tlayer* target) const {
    if (loaded) player.DrawFrame(n, target);
    else clear_layer(target, 0);
}

} // namespace korv
