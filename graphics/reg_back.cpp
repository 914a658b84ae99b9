/*
 * Keeps short-lived items over a target layer and undoes them by copying saved pixels back. An
 * item comes from NewItem, is filled by a Set method and goes to AddItem, which records the areas
 * it will touch as dirty rectangles. SaveBackground must copy those areas to the backup layer
 * before DrawItems paints over them. RestoreBackground copies them back later, and Reset then
 * empties the lists. TRegBack owns its items and the backup, but not the target.
 */
#include "graphics/reg_back.h"

#include <algorithm>
#include <cstdlib>

#include "core/log.h"
#include "graphics/change_list.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"
#include "graphics/picset.h"

namespace korv {

std::function<void(int32_t n)> WaterAnimDrawer;

namespace {

class TBackLog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void DescribeItem(const void*) override { DebugLog(9, Name() + ": unknow item"); }
};

TBackLog& TBRplog() {
    // Never destroyed: objects with static storage may leave it at exit.
    static TBackLog* log = new TBackLog("TBackReg");
    return *log;
}

bool InsideClip(int32_t x, int32_t y, const TRect& c) {
    return x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom;
}

} // namespace

size_t LiveBackItemCount() { return TBRplog().Items().size(); }
void DumpBackItemLog() { TBRplog().Dump(); }

TRegBackItem::TRegBackItem() { TBRplog().Add(this); }
TRegBackItem::~TRegBackItem() { TBRplog().Remove(this); }

// Clears z and text because a pooled item still holds its last user's values. The set and palette
// pointers are kept for Draw, so both must stay valid that long.
void TRegBackItem::SetPic(uint8_t k, int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s) {
    kind = k;
    x = px;
    y = py;
    z = 0;
    palette = pal;
    frame = f;
    set = s;
    rect = s ? s->GetPic(f)->GetRect(px, py) : kNoRect;
    text.clear();
}

void TRegBackItem::SetPicture(int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s) {
    SetPic(kBackPicture, px, py, pal, f, s);
}
void TRegBackItem::SetWarpPicture(int32_t px, int32_t py, uint16_t f, const TPicSet* s) {
    SetPic(kBackWarp, px, py, nullptr, f, s);
}
void TRegBackItem::SetBlendedPicture(int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s) {
    SetPic(kBackBlended, px, py, pal, f, s);
}
void TRegBackItem::SetPictureZ(int32_t px, int32_t py, const uint16_t* pal, uint16_t f, const TPicSet* s, int32_t pz) {
    SetPic(kBackPictureZ, px, py, pal, f, s);
    z = pz;
}

void TRegBackItem::SetLine(int32_t x1, int32_t y1, int32_t xe, int32_t ye, uint16_t c) {
    kind = kBackLine;
    x = x1;
    y = y1;
    x2 = xe;
    y2 = ye;
    colour = c;
    // Right and bottom are exclusive, hence the + 1: a line from (10, 5) to (4, 8) gets the
    // rectangle 4, 5, 11, 9, and a level line still has height 1.
    rect = TRect{std::min(x1, xe), std::min(y1, ye), std::max(x1, xe) + 1, std::max(y1, ye) + 1};
}

void TRegBackItem::SetCustom(int32_t n, const TRect& r) {
    kind = kBackWater;
    x = n;
    y = 0;
    rect = r;
}

void TRegBackItem::SetText(int32_t px, int32_t py, const std::u16string& t, uint16_t c) {
    kind = kBackText;
    text = t;
    colour = c;
    TRect box = TextExtent(px, py, t);
    box = TRect{box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2};
    // Both halves are negative, so text and box move up and left by half the padded size. An
    // extent of 100, 50, 140, 62 grows to 98, 48, 142, 64, is shifted by -22 and -8 and ends as
    // 76, 40, 120, 56.
    const int32_t hw = (box.Left - box.Right) / 2, hh = (box.Top - box.Bottom) / 2;
    x = px + hw;
    y = py + hh;
    rect = OffsetRectBy(box, hw, hh);
}

void TRegBackItem::Draw(tlayer* layer) const {
    switch (kind) {
    case kBackPicture:
        if (set) set->Draw(layer, x, y, frame, palette);
        break;
    case kBackWarp:
        if (set) set->GetPic(frame)->DrawWarp(layer, x, y);
        break;
    case kBackBlended:
        if (set) set->GetPic(frame)->DrawXBlended(layer, x, y, palette);
        break;
    case kBackPictureZ:
        if (set) set->DrawZ(layer, x, y, frame, palette, z);
        break;
    case kBackLine:
        BresenhamLine(layer, x, y, x2, y2, colour, 1, TRect{0, 0, layer->dx, layer->dy}, true, nullptr);
        break;
    case kBackWater:
        if (WaterAnimDrawer) WaterAnimDrawer(x);
        break;
    case kBackText:
        DarkenLayerRect(layer, rect);
        LayerTextOut(layer, x, y, true, colour, text);
        break;
    default: break;
    }
}

TRegBack::TRegBack() { Reset(); }

TRegBack::~TRegBack() {
    Reset();
    for (TRegBackItem* i : pool_) delete i;
    free_layer(backup_);
}

// The lists refer to places in a layer of one size, so a change of size discards them along with
// the old backup. A null layer keeps the lists and the backup.
void TRegBack::SetLayer(tlayer* layer) {
    target_ = layer;
    layerRect_ = layer ? TRect{0, 0, layer->dx, layer->dy} : TRect{};
    if (!layer) return;
    if (!backup_) {
        backup_ = create_layer(layer->dx, layer->dy, "RegBack: backup layer");
    } else if (backup_->dx != layer->dx || backup_->dy != layer->dy) {
        free_layer(backup_);
        backup_ = create_layer(layer->dx, layer->dy, "RegBack: backup layer");
        Reset();
    }
}

// A pooled item returns with its old fields, so call a Set method before AddItem. created_ counts
// new allocations, not reuse.
TRegBackItem* TRegBack::NewItem() {
    if (!pool_.empty()) {
        TRegBackItem* i = pool_.back();
        pool_.pop_back();
        return i;
    }
    ++created_;
    return new TRegBackItem;
}

void TRegBack::FreeItem(TRegBackItem* item) {
    if (!item) return;
    if (pool_.size() < static_cast<size_t>(kRegBackLimit)) {
        pool_.push_back(item);
    } else {
        delete item;
        ++freed_;
    }
}

// Cuts the rectangle to the layer and merges it into the first entry UnionRectCheck accepts, else
// appends it. The grown entry is not compared with the others again, so entries may overlap. False
// means outside the layer or no room, though a full list can still take a rectangle by merging.
bool TRegBack::AddDirtyRect(const TRect& rect) {
    if (!RectsIntersect(rect, layerRect_)) return false;
    const TRect r = IntersectRects(rect, layerRect_);
    // A non-empty rectangle apart from an upright one by a gap on either
    // axis never merges with it: their union is larger than the two together.
    const bool solid = r.Right > r.Left && r.Bottom > r.Top;
    for (TRect& d : dirty_) {
        // For example 0, 0, 10, 10 and 12, 0, 20, 10 hold 180 pixels together, but their union
        // holds 200. Touching edges are no gap and go on to the check.
        if (solid && d.Right >= d.Left && d.Bottom >= d.Top &&
            (r.Left > d.Right || d.Left > r.Right || r.Top > d.Bottom || d.Top > r.Bottom))
            continue;
        TRect u;
        if (UnionRectCheck(r, d, u)) {
            d = u;
            bounds_ = UnionRects(bounds_, u);
            return true;
        }
    }
    if (dirty_.size() >= static_cast<size_t>(kRegBackLimit)) return false;
    dirty_.push_back(r);
    bounds_ = UnionRects(bounds_, r);
    return true;
}

// Takes over the item: a rejected one goes back to the pool or is deleted at once, so the caller
// must not touch it afterwards.
void TRegBack::AddItem(TRegBackItem* item) {
    if (!item) return;
    if (items_.size() >= static_cast<size_t>(kRegBackLimit) || !RectsIntersect(item->rect, layerRect_)) {
        FreeItem(item);
        return;
    }
    bool keep = false;
    if (item->kind == kBackLine) {
        // The line is walked without drawing, so that small pieces along it become dirty instead
        // of its whole bounding box. One refused piece drops the item, though pieces already
        // accepted stay dirty.
        keep = BresenhamLine(nullptr, item->x, item->y, item->x2, item->y2, item->colour, 1, layerRect_, false,
                             [this](const TRect& r) { return AddDirtyRect(r); });
    } else if (item->kind <= kBackPictureZ || item->kind == kBackWater || item->kind == kBackText) {
        keep = AddDirtyRect(item->rect);
    }
    if (keep) items_.push_back(item);
    else FreeItem(item);
}

void TRegBack::SaveBackground() {
    if (!target_ || !backup_) return;
    for (const TRect& r : dirty_) {
        if (r.Left < 0 || r.Top < 0 || r.Right > layerRect_.Right || r.Bottom > layerRect_.Bottom) continue;
        paste_layer2layer_rect(r, target_, r, backup_);
        ChangeListAdd(r);
    }
}

void TRegBack::DrawItems() {
    if (!target_) return;
    for (const TRegBackItem* i : items_) i->Draw(target_);
}

void TRegBack::RestoreBackground() {
    if (!target_ || !backup_) return;
    int32_t dx = 0, dy = 0;
    const bool moved = GetFrameMove(dx, dy);
    for (const TRect& r : dirty_) {
        if (r.Left < 0 || r.Top < 0 || r.Right > layerRect_.Right || r.Bottom > layerRect_.Bottom) continue;
        paste_layer2layer_rect(r, backup_, r, target_);
        // The pixels return to where they were saved; only the reported area follows the frame
        // move. With a move of (3, -2), 10, 10, 20, 20 is reported as 13, 8, 23, 18.
        ChangeListAdd(moved ? OffsetRectBy(r, dx, dy) : r);
    }
}

void TRegBack::Reset() {
    bounds_ = kNoRect;
    dirty_.clear();
    for (TRegBackItem* i : items_) FreeItem(i);
    items_.clear();
}

bool BresenhamLine(tlayer* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
                   int32_t thickness, const TRect& clip, bool draw, const std::function<bool(const TRect&)>& callback) {
    bool result = true;
    TRect acc = kNoRect;
    auto offer = [&] {
        if (IsNoRect(acc) || !callback) return;
        // A refused piece stays in acc and is offered again as the walk goes on, but the result
        // remains false.
        if (callback(acc)) acc = kNoRect;
        else result = false;
    };
    auto plotOne = [&](int32_t x, int32_t y) {
        if (!InsideClip(x, y, clip)) return;
        if (draw) {
            if (layer) layer_put_pixel(layer, x, y, colour);
        } else {
            acc = UnionRects(acc, TRect{x, y, x + 1, y + 1});
        }
    };
    auto plot = [&](int32_t x, int32_t y, bool first) {
        plotOne(x, y);
        if (thickness > 1) {
            plotOne(x - 1, y);
            plotOne(x - 1, y - 1);
            plotOne(x, y - 1);
        }
        // A 45 degree line of thickness 1 is cut after 21 points (21 x 21 = 441), a level one
        // after 401.
        if (!draw && !first && !IsNoRect(acc) && RectArea(acc) > 400) offer();
    };
    int64_t ax = int64_t(x2) - x1, ay = int64_t(y2) - y1;
    if (std::llabs(ay) <= std::llabs(ax)) {
        if (ax < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            ax = -ax;
            ay = -ay;
        }
        const int32_t step = y2 < y1 ? -1 : 1;
        ay = std::llabs(ay);
        // From (0, 0) to (4, 2) e starts at 0 and alternates between 4 and 0, which plots (0, 0),
        // (1, 0), (2, 1), (3, 1), (4, 2).
        int64_t e = 2 * ay - ax;
        int32_t x = x1, y = y1;
        plot(x, y, true);
        while (x < x2) {
            ++x;
            if (e > 0) {
                y += step;
                e += 2 * (ay - ax);
            } else {
                e += 2 * ay;
            }
            plot(x, y, false);
        }
    } else {
        if (ay < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            ax = -ax;
            ay = -ay;
        }
        const int32_t step = x2 < x1 ? -1 : 1;
        ax = std::llabs(ax);
        int64_t e = 2 * ax - ay;
        int32_t x = x1, y = y1;
        plot(x, y, true);
        while (y < y2) {
            ++y;
            if (e > 0) {
                x += step;
                e += 2 * (ax - ay);
            } else {
                e += 2 * ax;
            }
            plot(x, y, false);
        }
    }
    // Hands over what is left after the last cut; without it the end of the line would not be
    // saved.
    if (!draw) offer();
    return result;
}

} // namespace korv
