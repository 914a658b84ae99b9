#pragma once
// Background items: things drawn over a finished layer for one frame only
// (pictures, warp and half-transparent pictures, pictures with depth, lines,
// water animations, texts on a darkened box). The areas they cover are saved
// first and put back at the start of the next frame, so the items vanish
// without repainting the view.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/rect.h"

namespace korv {

class TPicSet;
struct tlayer;

inline constexpr int32_t kRegBackLimit = 1000;

enum : uint8_t {
    kBackPicture = 0, kBackWarp = 1, kBackBlended = 2, kBackPictureZ = 3, kBackLine = 6, kBackWater = 7,
    kBackText = 8, kBackNone = 9,
};

// Draws water animation n (the world view installs it).
extern std::function<void(int32_t n)> WaterAnimDrawer;

class TRegBackItem {
public:
    TRegBackItem();
    ~TRegBackItem();
    TRegBackItem(const TRegBackItem&) = delete;
    TRegBackItem& operator=(const TRegBackItem&) = delete;

    int32_t x = 0, y = 0, z = 0, x2 = 0, y2 = 0;
    uint16_t frame = 0;
    const TPicSet* set = nullptr;
    const uint16_t* palette = nullptr;
    TRect rect = kNoRect;
    uint16_t colour = 0;
    std::u16string text;
    uint8_t kind = kBackNone;

    void SetPicture(int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s);
    void SetWarpPicture(int32_t px, int32_t py, uint16_t f, const TPicSet* s);
    void SetBlendedPicture(int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s);
    void SetPictureZ(int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s, int32_t pz);
    void SetLine(int32_t x1, int32_t y1, int32_t xe, int32_t ye, uint16_t c);
    void SetCustom(int32_t n, const TRect& r);
    void SetText(int32_t px, int32_t py, const std::u16string& t, uint16_t c);
    void Draw(tlayer* layer) const;

private:
    void SetPic(uint8_t k, int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s);
};

class TRegBack {
public:
    TRegBack();
    ~TRegBack();
    TRegBack(const TRegBack&) = delete;
    TRegBack& operator=(const TRegBack&) = delete;

    void SetLayer(tlayer* layer);
    TRegBackItem* NewItem();
    void AddItem(TRegBackItem* item);
    bool AddDirtyRect(const TRect& rect);
    void SaveBackground();
    void DrawItems();
    void RestoreBackground();
    void Reset();
    void FreeItem(TRegBackItem* item);

    const std::vector<TRegBackItem*>& Items() const { return items_; }
    const std::vector<TRect>& DirtyRects() const { return dirty_; }
    const TRect& Bounds() const { return bounds_; }
    const tlayer* Backup() const { return backup_; }
    size_t PoolCount() const { return pool_.size(); }
    uint32_t CreatedCount() const { return created_; }
    uint32_t FreedCount() const { return freed_; }

private:
    tlayer* target_ = nullptr;
    tlayer* backup_ = nullptr;
    TRect bounds_ = kNoRect;
    TRect layerRect_{};
    std::vector<TRegBackItem*> items_;
    std::vector<TRegBackItem*> pool_;
    std::vector<TRect> dirty_;
    uint32_t created_ = 0, freed_ = 0;
};

// Walks a line from (x1, y1) to (x2, y2) point by point inside clip: with
// draw, puts the points into the layer (thickness above 1 plots a 2 x 2
// block); without, collects them into rectangles of about 400 pixels handed
// to the callback (false from it makes the result false).
bool BresenhamLine(tlayer* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
                   int32_t thickness, const TRect& clip, bool draw, const std::function<bool(const TRect&)>& callback);

// The "TBackReg" allocation log (channel 9 at the end).
size_t LiveBackItemCount();
void DumpBackItemLog();

} // namespace korv
