#pragma once
// Registered pictures: the picture of one game object for one frame, an
// ordered list of frames of picture sets or raw pictures at map pixels with
// depths. Two of them per object (this frame's and the last) tell whether
// the object must be repainted and which area.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/rect.h"

namespace korv {

class TPicSet;
struct tlayer;
struct trawpic;

// The map pixel of the view's top-left corner (the view sets it every frame).
extern int32_t RegPicOriginX;
extern int32_t RegPicOriginY;
// The view's shadows option ("EO_Shadows"): shadow sets are added only while it is on.
extern bool RegPicShadows;

class TRegPicItem {
public:
    int32_t x = 0, y = 0;
    int32_t z = 0; // -1: without depth
    const trawpic* raw = nullptr;
    uint16_t frame = 0;
    const TPicSet* set = nullptr;
    const uint16_t* palette = nullptr;
    TRect rect = kNoRect;
    char kind = 0;

    void Setup(int32_t px, int32_t py, int32_t pz, const TPicSet* s, uint16_t f, const uint16_t* pal);
    void Draw(tlayer* layer, const uint16_t* pal) const;
    void DrawZ(tlayer* layer, const uint16_t* pal) const;
    void DrawZTest(tlayer* layer, const uint16_t* pal, uint16_t bias, int32_t mode) const;
    void HitTestZ(tlayer* layer, const uint16_t* pal, int32_t& drawn, int32_t& hidden) const;
};

// The pool of free items shared by every registered picture. Items are made
// kItemBlock at a time in one block each, so that the items a picture takes
// one after another lie side by side in memory, whatever the heap held
// before; blocks live as long as the pool.
class TRegPicItemStorage {
public:
    static constexpr size_t kItemBlock = 256;
    TRegPicItemStorage() { free_.reserve(1000); }
    TRegPicItem* Get();
    void Put(TRegPicItem* item) { free_.push_back(item); }
    size_t FreeCount() const { return free_.size(); }

private:
    std::vector<TRegPicItem*> free_;
    std::vector<std::unique_ptr<TRegPicItem[]>> blocks_;
};
TRegPicItemStorage& RegPicItems();

class TRegPic {
public:
    explicit TRegPic(const std::string& name);
    ~TRegPic();
    TRegPic(const TRegPic&) = delete;
    TRegPic& operator=(const TRegPic&) = delete;

    int32_t stamp = -1;
    uint8_t rectsStale = 0;
    TRect currentRect = kNoRect;
    TRect previousRect = kNoRect;
    int32_t drawnCount = 0, hiddenCount = 0;
    std::string name;
    std::vector<TRegPicItem*> items;
    uint8_t paletteMode = 0; // 0 own, 1 dimmed half, 2 black
    uint8_t occlusionOutline = 0;
    int32_t zTestMode = 0;
    uint8_t changed = 0;
    uint8_t zDrawMode = 0;
    uint8_t skipAlpha = 0;

    void Clear();
    void AddPic(int32_t x, int32_t y, int32_t z, const TPicSet* set, uint16_t frame, const uint16_t* palette);
    // A raw picture's frame (raw pictures need no loaded set).
    void AddRawPic(int32_t x, int32_t y, int32_t z, const trawpic* pic, uint16_t frame, const uint16_t* palette);
    int32_t Count() const { return static_cast<int32_t>(items.size()); }
    void CalcRects();
    TRect GetDirtyRect();
    void CopyRectFrom(const TRegPic& other) { previousRect = other.currentRect; }
    bool SameAs(const TRegPic* other) const;
    void Draw(tlayer* layer);
    void DrawZTest(tlayer* layer, uint16_t bias);

private:
    // The palette an item draws with, or false when the item is skipped.
    bool ItemPalette(const TRegPicItem& item, const uint16_t*& pal) const;
};

// The "TRegPic" allocation log (channel 9 at the end).
size_t LiveRegPicCount();
void DumpRegPicLog();

} // namespace korv
