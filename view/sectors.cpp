/*
 * Divides the map's pixel bounds into a grid of sectors and tracks which of them changed.
 * BuildSectors lists the hexes touching each sector and stores in each listed hex its first sector
 * and a mask of neighbours. A hex change can then mark those sectors through MarkHexSectors; a
 * marked sector waits in the queue once, and PopDirtySector hands it out with fresh fog bits.
 * Lookups find no sector until BuildSectors has run.
 */
#include "view/sectors.h"

#include <algorithm>
#include <limits>

#include "platform/error.h"
#include "view/hex_geometry.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

struct TSectorGrid {
    int32_t cols = 0, rows = 0;
    int32_t left = 0, top = 0;
    std::vector<TScreenSector> cells; // row by row; empty when not built
    std::vector<std::pair<int32_t, int32_t>> queue;
};

TSectorGrid g;

// Division that drops the fraction, as the sector arithmetic is written.
inline int32_t Div(int32_t a, int32_t b) { return a / b; }

// Combines the fog of the sector's hexes and compares it with the stored bits. A difference sets
// kFogChanged; a further call without a difference clears it again, so the flag tells only of the
// latest computation.
uint8_t ComputeFogBits(TScreenSector& s) {
    uint8_t bits = 0;
    for (const THexRef& h : s.hexes) bits |= static_cast<uint8_t>(Hex(h.col, h.row).fog & 0x7F);
    if (bits == (s.fog_bits & 0x7F)) s.fog_bits = bits;
    else s.fog_bits = static_cast<uint8_t>(bits | kFogChanged);
    return bits;
}

void BuildHexList(TScreenSector& s, int32_t sc, int32_t sr) {
    const TRect& rc = s.rect;
    // A rough range in slanted hex coordinates, where the first column grows by one every two
    // rows; the rectangle test below decides.
    const int32_t i0 = Div(rc.Top, 18) - 20;
    const int32_t i1 = i0 + Div(rc.Bottom - rc.Top, 18) + 40;
    for (int32_t i = i0; i <= i1; ++i) {
        const int32_t j0 = Div(i + 1, 2) + Div(rc.Left, 28) - 10;
        const int32_t j1 = j0 + Div(rc.Right - rc.Left, 28) + 10;
        for (int32_t j = j0; j <= j1; ++j) {
            if (!IsHexOnMap(j, i) || !RectsIntersect(HexToScreenRect(j, i), rc)) continue;
            if (s.hexes.size() >= 1001) continue;
            s.hexes.push_back({static_cast<int16_t>(j), static_cast<int16_t>(i)});
            thexcell& h = Hex(j, i);
            if (h.ground == 4) s.water = 1;
            // The first sector to list a hex becomes its home; later ones only add a bit to the
            // hex's mask. This needs sector_x reset to -1 beforehand, as BuildSectors does.
            if (h.sector_x < 0) {
                h.sector_x = static_cast<int16_t>(sc);
                h.sector_y = static_cast<int16_t>(sr);
                h.sector_mark = 0;
                continue;
            }
            const int32_t dx = sc - h.sector_x, dy = sr - h.sector_y;
            // Bit k must match entry k of kDx and kDy in MarkHexSectors: dx = 1, dy = 0 gives 16,
            // which is bit 4, and those tables hold 1 and 0 there.
            static constexpr uint8_t kBits[3][3] = {{1, 2, 4}, {8, 0, 16}, {32, 64, 128}};
            if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0))
                throw Error("calculate_sector_hex, hex is in too many sectors!");
            h.sector_mark |= kBits[dy + 1][dx + 1];
        }
    }
    s.hexes.shrink_to_fit();
}

void MarkHexSectors(const thexcell& h) {
    if (h.sector_x < 0) return;
    MarkSectorChanged(h.sector_x, h.sector_y);
    static constexpr int8_t kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static constexpr int8_t kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    for (int k = 0; k < 8; ++k)
        if (h.sector_mark & (1u << k)) MarkSectorChanged(h.sector_x + kDx[k], h.sector_y + kDy[k]);
}

} // namespace

void BuildSectors() {
    FreeSectors();
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            thexcell& h = Hex(c, r);
            h.sector_x = h.sector_y = -1;
            h.sector_mark = 0;
        }
    const int32_t w = m->bounds.right - m->bounds.left, hgt = m->bounds.bottom - m->bounds.top;
    // Rounded up: a map one pixel wider than a sector gets two columns, and the last rectangles
    // may reach past the map's bounds.
    g.cols = w / kSectorWidth + (w % kSectorWidth != 0 ? 1 : 0);
    g.rows = hgt / kSectorHeight + (hgt % kSectorHeight != 0 ? 1 : 0);
    if (g.cols < 0) g.cols = 0;
    if (g.rows < 0) g.rows = 0;
    g.left = m->bounds.left;
    g.top = m->bounds.top;
    g.cells.assign(static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows), TScreenSector{});
    for (int32_t r = 0; r < g.rows; ++r)
        for (int32_t c = 0; c < g.cols; ++c) {
            TScreenSector& s = g.cells[static_cast<size_t>(r) * g.cols + c];
            s.rect = {g.left + kSectorWidth * c, g.top + kSectorHeight * r, g.left + kSectorWidth * (c + 1),
                      g.top + kSectorHeight * (r + 1)};
            BuildHexList(s, c, r);
            ComputeFogBits(s);
        }
    // One entry per sector at least: a sector is queued at most once.
    g.queue.clear();
    g.queue.reserve(std::max<size_t>(kMinSectorQueue, g.cells.size()));
}

// Hexes keep their old sector numbers, but with no columns or rows SectorAt returns null and later
// marks do nothing.
void FreeSectors() {
    g.cells.clear();
    g.cells.shrink_to_fit();
    g.queue.clear();
    g.cols = g.rows = 0;
}

bool SectorsBuilt() { return !g.cells.empty(); }
int32_t SectorColumns() { return g.cols; }
int32_t SectorRows() { return g.rows; }

TScreenSector* SectorAt(int32_t c, int32_t r) {
    return SectorInGrid(c, r) ? &g.cells[static_cast<size_t>(r) * g.cols + c] : nullptr;
}

void SaveSectorFile(const char*) {}
void LoadSectorFile(const char*) {}

void PixelToSector(int32_t x, int32_t y, int32_t& c, int32_t& r) {
    c = (x - g.left) / kSectorWidth;
    r = (y - g.top) / kSectorHeight;
}

bool SectorInGrid(int32_t c, int32_t r) { return c >= 0 && c < g.cols && r >= 0 && r < g.rows; }

bool IsPixelInSectorGrid(int32_t x, int32_t y) {
    // Rounding to zero folds the first negative cell into cell 0, so test the pixel itself.
    if (x < g.left || y < g.top) return false;
    int32_t c, r;
    PixelToSector(x, y, c, r);
    return SectorInGrid(c, r);
}

// The end values are one past the last sector. A right edge exactly on the left border of column 2
// has its last pixel in column 1, so c1 is 2.
void RectToSectorRange(const TRect& rect, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) {
    PixelToSector(rect.Left, rect.Top, c0, r0);
    PixelToSector(rect.Right - 1, rect.Bottom - 1, c1, r1);
    ++c1;
    ++r1;
}

int32_t GetHexFogState(int32_t col, int32_t row) {
    if (!IsHexOnMap(col, row)) return 2;
    // Whole values are compared, not bits, so a combination such as 6 gives 0.
    switch (Hex(col, row).fog & 0x7F) {
    case 2: return 1;
    case 4: return 2;
    default: return 0;
    }
}

void SetHexFogState(int32_t col, int32_t row, uint8_t value) {
    if (!IsHexOnMap(col, row)) return;
    thexcell& h = Hex(col, row);
    // Bit 0x80 asks for the hex's sectors to be marked and is not stored; without it the fog
    // changes but no sector is queued.
    if (value & 0x80) MarkHexSectors(h);
    h.fog = static_cast<uint8_t>(value & 0x7F);
}

// Reads the bits kept from the sector's last computation; fog changed after that shows only once
// the sector is recomputed.
uint8_t GetSectorFogAt(int32_t x, int32_t y) {
    if (!IsPixelInSectorGrid(x, y)) return kFogNever;
    int32_t c, r;
    PixelToSector(x, y, c, r);
    return static_cast<uint8_t>(SectorAt(c, r)->fog_bits & 0x7F);
}

uint8_t GetRectFogBits(const TRect& rect) {
    int32_t c0, r0, c1, r1;
    RectToSectorRange(rect, c0, r0, c1, r1);
    uint8_t bits = 0;
    for (int32_t r = r0; r < r1; ++r)
        for (int32_t c = c0; c < c1; ++c) {
            TScreenSector* s = SectorAt(c, r);
            if (s == nullptr) {
                bits |= kFogNever; // outside the grid nothing was ever seen
                continue;
            }
            // Recomputed from the hexes, so the result is current; this may also change the
            // sector's kFogChanged flag.
            bits |= ComputeFogBits(*s);
            if (s->water) bits |= kFogWater;
        }
    return static_cast<uint8_t>(bits & 0x7F);
}

void MarkSectorChanged(int32_t c, int32_t r) {
    TScreenSector* s = SectorAt(c, r);
    if (s == nullptr) return;
    s->changed = 1;
    if (s->queued) return;
    s->queued = 1;
    g.queue.emplace_back(c, r);
}

bool PopDirtySector(TRect& rect, uint8_t& fog_bits, uint8_t& second) {
    if (g.queue.empty()) return false;
    // Last in, first out. Fog is recomputed because hexes may have changed since the sector was
    // queued, and second is read before it is cleared.
    const auto [c, r] = g.queue.back();
    g.queue.pop_back();
    TScreenSector& s = *SectorAt(c, r);
    ComputeFogBits(s);
    rect = s.rect;
    fog_bits = static_cast<uint8_t>(s.fog_bits & 0x7F);
    second = s.second;
    s.changed = s.second = s.queued = 0;
    return true;
}

int32_t DirtySectorCount() { return static_cast<int32_t>(g.queue.size()); }

bool ScreenToNode(int32_t x, int32_t y, int32_t& col, int32_t& row) {
    if (!IsPixelInSectorGrid(x, y)) return false;
    int32_t c, r;
    PixelToSector(x, y, c, r);
    const TScreenSector& s = *SectorAt(c, r);
    int64_t best = std::numeric_limits<int64_t>::max();
    int32_t bc = 0, br = 0;
    for (const THexRef& h : s.hexes) {
        const TPoint32 p = HexToScreen(h.col, h.row);
        const int64_t dx = p.x - x, dy = p.y - y;
        const int64_t d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            bc = h.col;
            br = h.row;
        }
    }
    // A squared distance, about 28 pixels. A centre 20 across and 20 down gives 800 and is
    // refused, 20 and 19 gives 761 and passes. On failure col and row stay untouched.
    if (best >= 800) return false;
    col = bc;
    row = br;
    return true;
}

} // namespace korv
