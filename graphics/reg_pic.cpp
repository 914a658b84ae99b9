/*
 * Builds the list of picture frames that make up one object, works out the area it covers and
 * draws it with or without depth. After Clear, AddPic and AddRawPic fill the list with items
 * borrowed from one shared pool. SameAs compares it with another picture, and GetDirtyRect joins
 * its area with the one taken over by CopyRectFrom. Draw must run before DrawZTest, because it
 * counts the drawn and hidden pixels on which the outline pass depends.
 */
#include "graphics/reg_pic.h"

#include "core/log.h"
#include "graphics/main_window.h"
#include "graphics/picset.h"
#include "graphics/raw_pic.h"
#include "graphics/sprite_palette.h"

namespace korv {

int32_t RegPicOriginX = 0;
int32_t RegPicOriginY = 0;
bool RegPicShadows = true;

namespace {

class TRegPicLog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void DescribeItem(const void* item) override {
        DebugLog(9, Name() + ": " + static_cast<const TRegPic*>(item)->name);
    }
};

TRegPicLog& TRplog() {
    // Never destroyed: objects with static storage may leave it at exit.
    static TRegPicLog* log = new TRegPicLog("TRegPic");
    return *log;
}

} // namespace

size_t LiveRegPicCount() { return TRplog().Items().size(); }
void DumpRegPicLog() { TRplog().Dump(); }

TRegPicItem* TRegPicItemStorage::Get() {
    if (free_.empty()) {
        // A new block, handed out from its first item on.
        blocks_.push_back(std::make_unique<TRegPicItem[]>(kItemBlock));
        TRegPicItem* block = blocks_.back().get();
        // Pushed last to first, because Get takes from the back: item 0 of the block leaves first,
        // then item 1.
        for (size_t k = kItemBlock; k-- > 0;) free_.push_back(block + k);
    }
    TRegPicItem* i = free_.back();
    free_.pop_back();
    return i;
}

TRegPicItemStorage& RegPicItems() {
    // Never destroyed: pictures with static storage give their items back at exit.
    static TRegPicItemStorage* storage = new TRegPicItemStorage;
    return *storage;
}

// Overwrites every field, since an item from the pool still holds its last use. raw is cleared
// here, so AddRawPic has to set it afterwards.
void TRegPicItem::Setup(int32_t px, int32_t py, int32_t pz, const TPicSet* s, uint16_t f, const uint16_t* pal) {
    x = px;
    y = py;
    z = pz;
    raw = nullptr;
    set = s;
    frame = f;
    palette = pal;
    rect = s ? s->GetPic(f)->GetRect(px, py) : kNoRect;
    kind = s ? s->Kind : 0;
}

void TRegPicItem::Draw(tlayer* layer, const uint16_t* pal) const {
    // Items hold map pixels; taking off the origin gives layer pixels, so x 1000 with origin 900
    // draws at 100.
    if (set) set->Draw(layer, x - RegPicOriginX, y - RegPicOriginY, frame, pal);
    if (raw) draw_pic(layer, x - RegPicOriginX, y - RegPicOriginY, raw, frame, pal);
}

void TRegPicItem::DrawZ(tlayer* layer, const uint16_t* pal) const {
    if (set) set->DrawZ(layer, x - RegPicOriginX, y - RegPicOriginY, frame, pal, z);
    if (raw) draw_picz(layer, x - RegPicOriginX, y - RegPicOriginY, raw, frame, pal, z);
}

void TRegPicItem::DrawZTest(tlayer* layer, const uint16_t* pal, uint16_t bias, int32_t mode) const {
    const uint16_t zz = static_cast<uint16_t>(z);
    if (set) set->DrawZTest(layer, x - RegPicOriginX, y - RegPicOriginY, frame, pal, zz, bias, mode);
    if (raw) draw_picz_test(layer, x - RegPicOriginX, y - RegPicOriginY, raw, frame, pal, zz, bias, mode);
}

void TRegPicItem::HitTestZ(tlayer* layer, const uint16_t* pal, int32_t& drawn, int32_t& hidden) const {
    // Each drawing counts its own pixels; the item's counts are their sums.
    const uint16_t zz = static_cast<uint16_t>(z);
    int32_t d = 0, h = 0;
    if (set) {
        set->HitTestZ(layer, x - RegPicOriginX, y - RegPicOriginY, frame, pal, zz, d, h);
        drawn += d, hidden += h;
    }
    if (raw) {
        d = h = 0;
        draw_picz_hittest(layer, x - RegPicOriginX, y - RegPicOriginY, raw, frame, pal, zz, d, h);
        drawn += d, hidden += h;
    }
}

TRegPic::TRegPic(const std::string& n) : name(n.substr(0, 100)) { TRplog().Add(this); }

TRegPic::~TRegPic() {
    Clear();
    TRplog().Remove(this);
}

// Hands the items back to the pool but leaves currentRect and previousRect alone. The next
// GetDirtyRect recalculates currentRect, while CopyRectFrom copies it as it stands.
void TRegPic::Clear() {
    for (TRegPicItem* i : items) RegPicItems().Put(i);
    items.clear();
    changed = 1;
    rectsStale = 1;
    skipAlpha = 0;
}

// Quietly ignores a missing or unloaded set, and shadow sets while shadows are off, so Count can
// be lower than the number of calls.
void TRegPic::AddPic(int32_t x, int32_t y, int32_t z, const TPicSet* set, uint16_t frame, const uint16_t* palette) {
    if (!set || !set->Loaded) return;
    if (set->Kind == 'S' && !RegPicShadows) return;
    TRegPicItem* item = RegPicItems().Get();
    item->Setup(x, y, z, set, frame, palette);
    items.push_back(item);
    rectsStale = 1;
}

void TRegPic::AddRawPic(int32_t x, int32_t y, int32_t z, const trawpic* pic, uint16_t frame, const uint16_t* palette) {
    if (!pic) return;
    TRegPicItem* item = RegPicItems().Get();
    item->Setup(x, y, z, nullptr, frame, palette);
    item->raw = pic;
    item->kind = pic->kind;
    items.push_back(item);
    rectsStale = 1;
}

// Setting skipAlpha does not mark the rectangles stale, so a change made after this call reaches
// currentRect only at the next recalculation.
void TRegPic::CalcRects() {
    currentRect = kNoRect;
    for (const TRegPicItem* i : items) {
        if (skipAlpha && i->kind == 'A') continue;
        if (!IsNoRect(i->rect)) currentRect = UnionRects(currentRect, i->rect);
    }
    rectsStale = 0;
    stamp = GameTickCounterHook ? GameTickCounterHook() : 0;
}

TRect TRegPic::GetDirtyRect() {
    if (rectsStale) CalcRects();
    // Old and new area together: a move from 10..20 to 15..25 gives 10..25, so the place the
    // object left is covered too.
    return UnionRects(currentRect, previousRect);
}

// Compares item by item, so the same pictures in another order differ. Sets and palettes are
// compared by address: a palette changed in place goes unnoticed.
bool TRegPic::SameAs(const TRegPic* other) const {
    if (!other) return false;
    if (items.size() != other->items.size() || paletteMode != other->paletteMode ||
        occlusionOutline != other->occlusionOutline || zTestMode != other->zTestMode)
        return false;
    for (size_t k = 0; k < items.size(); ++k) {
        const TRegPicItem& a = *items[k];
        const TRegPicItem& b = *other->items[k];
        if (skipAlpha && a.kind == 'A' && b.kind == 'A') continue;
        if (a.raw != b.raw || a.set != b.set || a.frame != b.frame || a.palette != b.palette || a.x != b.x ||
            a.y != b.y || a.z != b.z)
            return false;
    }
    return true;
}

bool TRegPic::ItemPalette(const TRegPicItem& item, const uint16_t*& pal) const {
    if (skipAlpha && item.kind == 'A') return false;
    if (item.palette) {
        // The dimmed mode starts at entry 256, so an item's palette needs a second half of colours
        // there.
        pal = paletteMode == 1 ? item.palette + 256 : paletteMode == 2 ? BlackPalette() : item.palette;
        return true;
    }
    // Without a palette: the black mode skips the item, the dimmed mode its alpha and shadow frames;
    // the drawing routines draw a missing palette as black.
    if (paletteMode == 2) return false;
    if (paletteMode == 1 && (item.kind == 'A' || item.kind == 'S')) return false;
    pal = nullptr;
    return true;
}

void TRegPic::Draw(tlayer* layer) {
    SetZDrawMode(zDrawMode != 0);
    // HitTestZ adds to these totals, so they start from zero at each Draw.
    drawnCount = hiddenCount = 0;
    for (const TRegPicItem* i : items) {
        const uint16_t* pal = nullptr;
        if (!ItemPalette(*i, pal)) continue;
        if (i->z == -1) i->Draw(layer, pal);
        else if (occlusionOutline && i->kind == 'Z') i->HitTestZ(layer, pal, drawnCount, hiddenCount);
        else i->DrawZ(layer, pal);
    }
}

void TRegPic::DrawZTest(tlayer* layer, uint16_t bias) {
    for (const TRegPicItem* i : items) {
        const uint16_t* pal = nullptr;
        if (!ItemPalette(*i, pal)) continue;
        if (i->kind != 'Z' || i->z <= 0) continue;
        // The pass in mode 2 runs when less than a third of the picture's counted pixels were
        // drawn: 30 drawn with 61 hidden qualifies (60 < 61), with 60 hidden it does not. The
        // 64-bit product cannot overflow.
        if (occlusionOutline && int64_t(drawnCount) * 2 < hiddenCount) i->DrawZTest(layer, pal, bias, 2);
        if (zTestMode > 0) i->DrawZTest(layer, pal, bias, zTestMode);
    }
}

} // namespace korv
