// The named map areas.
#include "script/areas.h"

namespace korv {

std::unique_ptr<tarea> AreaTable[kMaxAreas];
int32_t AreaCount = 0;
int32_t AreaShortcuts[10] = {};

namespace {
TAreaScreenGeometry default_geometry;
TAreaScreenGeometry* geometry = &default_geometry;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
} // namespace

TMapRect TAreaScreenGeometry::HexScreenRect(int32_t x, int32_t y) {
    // Each row shifts half a column left and rows overlap by 25 pixels: hex (1, 1) has its centre
    // at (43, 75) and gives 0, 25, 86, 125.
    int32_t cx = 86 * x - 43 * y, cy = 75 * y;
    return TMapRect{cx - 43, cy - 50, cx + 43, cy + 50};
}

void SetAreaScreenGeometry(TAreaScreenGeometry* g) { geometry = g ? g : &default_geometry; }

TAreaScreenGeometry& AreaScreenGeometry() { return *geometry; }

tarea* GetArea(int32_t n) { return n >= 1 && n <= AreaCount ? AreaTable[n - 1].get() : nullptr; }

tarea* NewArea(int32_t n) {
    if (n < 1 || n > kMaxAreas) return nullptr;
    // Record n replaces what was there; areas below it that the map skipped
    // get empty records, so that 1..AreaCount stays without gaps.
    for (int32_t i = AreaCount + 1; i < n; ++i) AreaTable[i - 1] = std::make_unique<tarea>();
    // The old record is destroyed here, so pointers that GetArea gave for n go stale.
    AreaTable[n - 1] = std::make_unique<tarea>();
    if (n > AreaCount) AreaCount = n;
    return AreaTable[n - 1].get();
}

void MarkArea(int32_t n, bool force) {
    tarea* a = GetArea(n);
    // With force a mark colour of 0 is written too, which sets the hexes' area_color back to 0.
    if (!a || !a->bitmap || (!force && a->mark_colour == 0)) return;
    const tareabitmap& b = *a->bitmap;
    for (int32_t i = 0; i < b.width; ++i) {
        for (int32_t j = 0; j < b.height; ++j) {
            if ((b.At(i, j) & 1) == 0 || IsOutsideMap(b.x0 + i, b.y0 + j)) continue;
            Hex(b.x0 + i, b.y0 + j).area_color = a->mark_colour;
        }
    }
}

void ShowAllAreas() {
    // Goes upwards, so a hex in two marked areas ends with the higher number's colour.
    for (int32_t n = 1; n <= AreaCount; ++n) MarkArea(n, false);
}

void ComputeAreaBounds(int32_t n) {
    tarea* a = GetArea(n);
    if (!a) return;
    // Starts inside out so that the first hex replaces all four sides; an area without a bitmap or
    // counted hexes keeps left > right.
    TMapRect r{100000000, 100000000, -100000000, -100000000};
    if (a->bitmap) {
        const tareabitmap& b = *a->bitmap;
        for (int32_t y = b.y0; y < b.y0 + b.height; ++y) {
            for (int32_t x = b.x0; x < b.x0 + b.width; ++x) {
                if (IsOutsideMap(x, y) || b.At(x - b.x0, y - b.y0) == 0) continue;
                TMapRect h = geometry->HexScreenRect(x, y);
                if (h.left < r.left) r.left = h.left;
                if (h.top < r.top) r.top = h.top;
                if (h.right > r.right) r.right = h.right;
                if (h.bottom > r.bottom) r.bottom = h.bottom;
            }
        }
    }
    a->bounds = r;
}

void RebuildAreaShortcuts() {
    for (int32_t& s : AreaShortcuts) s = 0;
    // Of two areas with the same digit the higher number wins, as it is written last.
    for (int32_t i = 1; i <= AreaCount; ++i)
        if (AreaTable[i - 1] && is_digit(AreaTable[i - 1]->shortcut)) AreaShortcuts[AreaTable[i - 1]->shortcut - '0'] = i;
}

void DeleteArea(int32_t n) {
    if (n < 1 || n > AreaCount) return;
    // Closes the gap: deleting 2 of 4 moves 3 to 2 and 4 to 3, so a number above n held elsewhere
    // now means another area.
    for (int32_t i = n; i < AreaCount; ++i) AreaTable[i - 1] = std::move(AreaTable[i]);
    // When n is the last area the loop moves nothing and this frees it.
    AreaTable[AreaCount - 1].reset();
    --AreaCount;
    RebuildAreaShortcuts();
}

void DeleteAllAreas() {
    while (AreaCount > 0) DeleteArea(AreaCount);
}

int32_t TAreaCommandHooks::NamedAreaCount() { return AreaCount; }

void InstallAreaCommandHooks() {
    // Outlives the call, as only its address is handed on.
    static TAreaCommandHooks hooks;
    SetCommandHooks(&hooks);
}

} // namespace korv
