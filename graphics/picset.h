#pragma once
// Sprite sets: one picture-set file holds every frame of one sprite sequence
// in one encoding (kind A, E, S, X, Z or the warp kind T). TPicSet is the
// file in memory, a list of TPic frames; frame 0 is always an empty frame.
//
// File layout (little-endian): 4 signature bytes (byte 2 "." for the current
// depth layout), u16 d and d skipped bytes, the kind letter, u16 n, then n
// frame records: u16 e and e bytes of extra data (the first two i16 are the
// drawing offset), u16 width, u16 height, i32 size and the frame data.
// A frame-share table (.fst) is an i16 per frame: 0, or the frame whose data
// the frame uses.
//
// Every count, size, offset and frame index of a file is checked once when
// it is loaded; a file that does not fit is refused with a message on log
// channel 13 and the set keeps what it held. The blitters then trust the data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/rect.h"
#include "graphics/sprite_runs.h"

namespace korv {

struct tlayer;
struct TBlitGeom;
class TPicSet;

// 565 to 555: blue stays, the lowest green bit goes, the rest moves down one.
inline uint16_t Pixel565To555(uint16_t c) { return static_cast<uint16_t>((c & 0x1F) | ((c & 0xFFC0) >> 1)); }

// Set before drawing registered pictures: Z frames drawn through DrawZ are tinted.
extern bool ZDrawMode;
void SetZDrawMode(bool flag);

// Whether frame data of a kind codes a whole w x h frame inside size bytes
// (every item and row read by the drawing lies inside); why says what is wrong.
bool CheckFrameData(char kind, uint16_t w, uint16_t h, const uint8_t* data, size_t size, std::string& why);

class TPic {
public:
    explicit TPic(TPicSet* owner = nullptr) : Owner(owner) {}

    bool Loaded = false;
    uint16_t Width = 0, Height = 0;
    int16_t OffsetX = 0, OffsetY = 0;
    int32_t DataSize = 0;
    int16_t SharedFrame = 0;
    std::vector<uint8_t> Extra;
    int32_t ExtraSize = 0;
    std::vector<uint8_t> Data;
    TPicSet* Owner = nullptr;
    char Kind = 0;
    // The drawing form of an X, Z, A, E or S frame, made when the set is
    // loaded; every draw goes through it (a frame too large for its form has
    // none and draws from Data), into a floating layer in up to four pieces.
    std::shared_ptr<const TSpriteRuns> Runs;

    // palette: 256 (or, for the dimmed half, the upper 256) colours; nullptr
    // draws through the black palette. All do nothing for a frame not loaded.
    void Draw(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const;
    void DrawZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const;
    void DrawZFloat(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const;
    void DrawZTest(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, uint16_t z, uint16_t bias,
                   int32_t mode) const;
    void HitTestZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, uint16_t z, int32_t& countA,
                  int32_t& countB) const;
    void DrawXBlended(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const;
    void DrawWarp(tlayer* layer, int32_t x, int32_t y) const;

    TRect GetRect(int32_t x, int32_t y) const;
    const uint8_t* GetExtra() const { return Extra.empty() ? nullptr : Extra.data(); }
    bool IsLoaded() const { return Loaded; }
    void ConvertAlphaTo555();

private:
    bool Drawable() const { return Loaded && !Data.empty() && Width > 0 && Height > 0; }
    void DrawX(tlayer* layer, const TBlitGeom& g, const uint16_t* palette) const;
};

// Reads the next two (three) i16 of a frame's extra block at the cursor and
// moves it on; with a nullptr cursor, or one at the end of the block, the
// values are 0 and the cursor becomes nullptr.
void PicExtraReadXY(const TPic* pic, const uint8_t*& cursor, int32_t& x, int32_t& y);
void PicExtraReadXYZ(const TPic* pic, const uint8_t*& cursor, int32_t& a, int32_t& b, int32_t& c);
void PicExtraSkip(const TPic* pic, const uint8_t*& cursor);

class TPicSet {
public:
    // Unless noLoad: the frame-share table (when named), then the file (when named).
    explicit TPicSet(const std::string& name, bool noLoad = false, const std::string& frameTableName = "");
    ~TPicSet();
    TPicSet(const TPicSet&) = delete;
    TPicSet& operator=(const TPicSet&) = delete;

    char Kind = 0;
    std::string Name;
    std::string LoadedName;
    std::vector<std::unique_ptr<TPic>> Frames;
    std::vector<int16_t> FrameTable; // empty: none
    std::vector<uint16_t> WarpBuffer;
    int32_t WarpBufferSize = 0;      // bytes
    bool CurrentDepthLayout = false;
    std::string FileName = "unknow";
    bool Loaded = false;

    // Through the data files; false when the file is missing or refused.
    bool LoadFromFile(const std::string& name);
    bool LoadFrameTable(const std::string& name);
    // The same over bytes in memory.
    bool LoadFromBytes(const uint8_t* bytes, size_t size, const std::string& name);
    bool LoadFrameTableBytes(const uint8_t* bytes, size_t size, const std::string& name);
    void FreeFrameTable() { FrameTable.clear(); }
    void Clear();
    void PrepareWarpBuffer();

    int32_t Count() const { return static_cast<int32_t>(Frames.size()) - 1; }
    TPic* GetPic(uint32_t index) const;

    void Draw(tlayer* layer, int32_t x, int32_t y, uint16_t frame, const uint16_t* palette) const {
        GetPic(frame)->Draw(layer, x, y, palette);
    }
    void DrawZ(tlayer* layer, int32_t x, int32_t y, uint16_t frame, const uint16_t* palette, int32_t z) const {
        GetPic(frame)->DrawZ(layer, x, y, palette, z);
    }
    void DrawZTest(tlayer* layer, int32_t x, int32_t y, uint16_t frame, const uint16_t* palette, uint16_t z,
                   uint16_t bias, int32_t mode) const {
        GetPic(frame)->DrawZTest(layer, x, y, palette, z, bias, mode);
    }
    void HitTestZ(tlayer* layer, int32_t x, int32_t y, uint16_t frame, const uint16_t* palette, uint16_t z,
                  int32_t& countA, int32_t& countB) const {
        GetPic(frame)->HitTestZ(layer, x, y, palette, z, countA, countB);
    }
};

// Live sets (allocation log "TPicSet"); DumpPicSetLog lists each on channel 9.
size_t LivePicSetCount();
void DumpPicSetLog();

} // namespace korv
