#pragma once
// The drawing form of a sprite frame of kind X, Z, A, E or S, made once when
// the frame is loaded: per row, the runs of drawn pixels, and the pixels of
// all runs one after the other in separate planes (palette index, depth
// offset, kept share, colour). The blitters of this form see whole runs and
// decode nothing while they draw.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {

// Drawn pixels col .. col + len - 1 of one row; at is the first one's place
// in the planes.
struct TSpriteRun {
    uint16_t col = 0, len = 0;
    uint32_t at = 0;
};

// The colours of a frame's pixels (X, Z, E) under the palette it is drawn
// with again and again: a frame drawn twice in a row with the same 256
// colours has its pixels' colours looked up once, and the draws after take
// them from here. A draw with other colours only notes them, so frames drawn
// with changing palettes pay one comparison and copy of 256 colours. Taken
// by one draw at a time; a draw that finds it taken looks its colours up as
// it would without it.
class TRunColours {
public:
    // The colours of the planes' pixels under palette (256 entries), or
    // nullptr when the draw is to look them up itself; index is the frame's
    // index plane. Release after the draw when not nullptr.
    const uint16_t* Acquire(const std::vector<uint8_t>& index, const uint16_t* palette);
    void Release() { busy_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> busy_{false};
    bool noted_ = false;      // last_ holds the palette of the last draw
    bool resolved_ = false;   // colours_ hold the pixels' colours under last_
    std::vector<uint16_t> last_; // 256 colours once noted
    std::vector<uint16_t> colours_;
};

struct TSpriteRuns {
    char kind = 0;
    uint16_t w = 0, h = 0;
    std::vector<uint32_t> row_first; // h + 1 entries: row r's runs are row_first[r] .. row_first[r + 1] - 1
    std::vector<TSpriteRun> runs;
    std::vector<uint8_t> index;      // X, Z, E: palette index (E: the frame's byte); A: kept eighths of the
                                     // destination (0..8); S: none, the runs are the shadow
    std::vector<uint8_t> depth;      // Z: depth offset
    std::vector<uint16_t> colour;    // A: the colour added to the kept share
    // X, Z, E: the colours of a steady palette (looked up on a later draw).
    std::unique_ptr<TRunColours> colours;

    size_t Bytes() const {
        return row_first.size() * sizeof(uint32_t) + runs.size() * sizeof(TSpriteRun) + index.size() +
               depth.size() + colour.size() * sizeof(uint16_t);
    }
};

// The most a frame's drawing form may take; a frame whose form would be
// larger (long fill items code many pixels in few bytes) is refused. The
// colours of a steady palette come on top: two bytes a pixel of the planes.
inline constexpr size_t kMaxSpriteRunBytes = size_t{16} << 20;

// Whether a kind has a drawing form.
inline bool HasSpriteRuns(char kind) {
    return kind == 'X' || kind == 'Z' || kind == 'A' || kind == 'E' || kind == 'S';
}

// Makes the drawing form of frame data that CheckFrameData accepted (A
// colours in the display's layout). False, with why, when the form would
// exceed kMaxSpriteRunBytes.
bool DecodeSpriteRuns(char kind, uint16_t w, uint16_t h, const uint8_t* data, size_t size, TSpriteRuns& out,
                      std::string& why);

} // namespace korv
