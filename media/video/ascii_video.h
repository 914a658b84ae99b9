#pragma once
// Character-cell video (.FRM): each frame is a grid of cells showing glyphs
// of an 8 x 15 bitmap font of 224 glyphs, run-length coded. The records are
// checked against the file (at most 100000 frames of at most 32768 bytes);
// glyph bytes 224 to 253 and runs of length 0 show a blank cell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/layer.h"

namespace korv {

struct TBitmap;

inline constexpr int32_t kGlyphCount = 224, kGlyphWidth = 8, kGlyphHeight = 15;
inline constexpr int32_t kMaxFrmFrames = 100000, kMaxFrmFrameBytes = 32768;
inline constexpr uint8_t kFrmKeep = 254, kFrmRun = 255;
// What DrawGlyph takes for a cell that shows nothing but colour 0.
inline constexpr int32_t kBlankGlyph = -1;

class TAsciiPlayer {
public:
    struct Frame {
        uint8_t spare = 0;
        int16_t columns = 0, rows = 0;
        std::vector<uint8_t> data;
    };
    using Glyph = std::array<uint16_t, kGlyphWidth * kGlyphHeight>;

    // Loads "intro\" + name through the data paks.
    void LoadFont(const std::string& name);
    // Cuts the glyphs out of a 128 x 210 picture (pixels outside it stay 0).
    void SetFont(const TBitmap& bitmap);
    void LoadFromFile(const std::string& name);
    // Frees the frames and reads them from a whole file in memory; a bad
    // record ends the list there.
    void LoadFromBytes(const uint8_t* data, size_t size);
    int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
    void DrawFrame(int32_t n, tlayer* target) const;
    void DrawGlyph(int32_t glyph, int32_t x, tlayer* target, int32_t y) const;
    void Clear();

    std::string fileName;
    std::string fontName;
    const std::vector<Frame>& Frames() const { return frames_; }
    std::span<const Glyph, kGlyphCount> Glyphs() const;

private:
    std::vector<Frame> frames_;
    // Empty while the font picture is empty (every glyph blank), else one
    // glyph for each of the kGlyphCount.
    std::vector<Glyph> glyphs_;
};

// Decodes the cells of one frame, row by row: the glyph of every cell
// (kFrmKeep for a cell left unchanged, kBlankGlyph for a blank one), at
// most limit cells, fewer when the data runs out.
std::vector<int32_t> DecodeFrmCells(const TAsciiPlayer::Frame& frame, size_t limit);

class TAsciiVideo {
public:
    TAsciiVideo();
    void Open(const std::string& name);
    void Draw(int32_t n, tlayer* target) const;
    int32_t FrameCount() const { return player.FrameCount(); }
    TAsciiPlayer player;
    bool loaded = false;
};

} // namespace korv
