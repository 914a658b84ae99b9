#pragma once
// Screen sectors: a grid of 56 x 48-pixel cells over the map's pixel bounds.
// Each lists the hexes that overlap it and the fog states found on them, so
// that fog changes become a few repaint rectangles (the dirty-sector queue,
// each sector in it at most once), the fog pass knows which kind of copy a
// rectangle needs, and the hex under a pixel is found among a few hexes.
#include <cstdint>
#include <vector>

#include "graphics/rect.h"

namespace korv {

inline constexpr int32_t kSectorWidth = 56;
inline constexpr int32_t kSectorHeight = 48;
// The dirty-sector queue holds at least this many entries, and always one per sector.
inline constexpr int32_t kMinSectorQueue = 10001;

// Fog bits of a sector: some hex visible, remembered, never seen; 128 when
// they changed at the last computation; 16 (in rectangle answers) for water.
enum : uint8_t { kFogVisible = 1, kFogRemembered = 2, kFogNever = 4, kFogWater = 16, kFogChanged = 128 };

struct THexRef {
    int16_t col = 0, row = 0;
};

struct TScreenSector {
    TRect rect;
    std::vector<THexRef> hexes;
    uint8_t changed = 0;
    uint8_t second = 0;
    uint8_t water = 0;
    uint8_t fog_bits = 0;
    uint8_t queued = 0;
};

// Builds the grid of the current map anew (frees the old one first); raises
// "calculate_sector_hex, hex is in too many sectors!" for a hex that overlaps
// sectors further than one cell from its home sector.
void BuildSectors();
void FreeSectors();
bool SectorsBuilt();
int32_t SectorColumns();
int32_t SectorRows();
// The sector at (c, r) of the grid, or nil outside it.
TScreenSector* SectorAt(int32_t c, int32_t r);

// The map-file steps for "sectors.bin": sectors are always rebuilt.
void SaveSectorFile(const char* name);
void LoadSectorFile(const char* name);

void PixelToSector(int32_t x, int32_t y, int32_t& c, int32_t& r);
bool SectorInGrid(int32_t c, int32_t r);
bool IsPixelInSectorGrid(int32_t x, int32_t y);
// Sector columns and rows of a rectangle, the ends exclusive.
void RectToSectorRange(const TRect& rect, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1);

// 0 visible, 1 remembered (fog byte 2), 2 never seen (fog byte 4); 2 off the map.
int32_t GetHexFogState(int32_t col, int32_t row);
// Stores the value without bit 7 as the hex's fog byte; with bit 7 the hex's
// sectors are marked changed and queued.
void SetHexFogState(int32_t col, int32_t row, uint8_t value);
uint8_t GetSectorFogAt(int32_t x, int32_t y);
// OR of the fog bits of the sectors under the rectangle, 16 added when one has water.
uint8_t GetRectFogBits(const TRect& rect);
// Takes the last queued sector; false when the queue is empty.
bool PopDirtySector(TRect& rect, uint8_t& fog_bits, uint8_t& second);
int32_t DirtySectorCount();
void MarkSectorChanged(int32_t c, int32_t r);

// The hex under a map pixel: the listed hex of its sector whose centre is
// nearest, when the squared distance is below 800.
bool ScreenToNode(int32_t x, int32_t y, int32_t& col, int32_t& row);

} // namespace korv
