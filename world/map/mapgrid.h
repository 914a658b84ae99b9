#pragma once
// The map of a running game: the logical hex grid (at most 200 rows of 261
// cells, rows sheared so that every second row starts one column further
// right) and the finer lattice of graphic hexes (463 x 724 nodes: the
// centres and corners of the logical hexes) that carries the drawn terrain.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tenvelement;

constexpr int32_t kMapMaxRows = 200;
constexpr int32_t kMapRowCells = 261;
constexpr int32_t kNodeRows = 463;
constexpr int32_t kNodeCols = 724;
constexpr int32_t kVisionSlots = 9;

struct thexcell {
    uint8_t zone = 1;
    uint8_t ground = 1;
    uint8_t height = 0;
    uint8_t slope = 0;
    uint8_t sight_height = 0;
    // What a human's step onto the hex asks besides the four above and the
    // unit: together in the record's first 16 bytes.
    uint8_t move_flags = 0;
    uint8_t surface = 0;
    uint8_t closed = 0;
    pjednotka unit = nullptr;
    uint8_t near_dirs = 0;
    tenvelement* env = nullptr;
    uint8_t spot_count = 0;
    uint8_t occupancy = 0;
    int32_t vis[kVisionSlots] = {}; // wide enough for any number of viewers
    uint8_t seen[kVisionSlots] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    int16_t step[7] = {};
    uint8_t explored = 0;
    uint8_t fog = 130;
    uint8_t fog_objects = 0;
    uint8_t map_flag = 0;
    uint8_t area_color = 0;
    int32_t debug_value = 0;
    int16_t sector_x = -1, sector_y = -1;
    uint8_t sector_mark = 0;
    int16_t mark = 0; // persistent map mark 1..400, 0 none
    // Wide enough that no number of crossing beams or overlapping fields wraps.
    uint16_t beams = 0;
    int32_t timelapse = 0;
    uint8_t timelapse_sources = 0;
    int16_t minimap_color = 0;
};

struct tgraphichex {
    uint8_t height = 0;
    int8_t shade = 0;
    int8_t tint = 0;
    uint8_t grass = 0;
    uint8_t growth = 255;
    uint8_t ground_flags = 0;
    int16_t map_value = 0;
    int8_t shade_raw = 0;
    uint8_t node_kind = 255;
    void* picture = nullptr;
    uint8_t drawn_grass = 0;
    uint8_t drawn_growth = 255;
    uint8_t drawn_flags = 0;
};

struct TMapRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct tmapgrid {
    int16_t row_first[kMapMaxRows] = {};
    int16_t row_last[kMapMaxRows] = {};
    int16_t first_row = 0, last_row = 0;
    int16_t node_row_first[kNodeRows] = {};
    int16_t node_row_last[kNodeRows] = {};
    int16_t first_node_row = 0, last_node_row = 0;
    int16_t node_col_first[kNodeCols] = {};
    int16_t node_col_last[kNodeCols] = {};
    int16_t first_node_col = 0, last_node_col = 0;
    tgraphichex** node_rows = nullptr; // 463 row pointers, used rows allocated
    thexcell** rows = nullptr;         // 200 row pointers, used rows allocated
    thexcell* hex_block = nullptr;     // whole-width rows: all of them, one after the other; else nil
    TMapRect bounds;
    TMapRect view_bounds;
    int32_t width = 0, height = 0; // the SIZE it was made from
    // Set once a time-lapse field or a time-shift area has reached a hex of
    // the map (see world/combat/time_lapse.h); until then every hex holds
    // neither.
    bool time_fields = false;
};

// The current map and its two row caches; nil while no map is loaded.
extern tmapgrid* CurrentMap;

// Counts the changes to what a sight scan looks through: a map made or
// freed, a hex's height or sight height, the environment elements on the
// hexes and their kinds, the buildings on them and their kinds. While the
// count stands, a scan from a hex finds what it found before (the sight
// scan keeps what an object's sight found for taking it away again).
extern uint32_t SightTerrainEpoch;
inline void NoteSightTerrainChange() { ++SightTerrainEpoch; }
extern thexcell** MapRows;
extern tgraphichex** NodeRows;

// Whether a SIZE fits the grid: 1..200 rows, and every row's last column
// below 261 (width + height div 2 at most 261), width at least 1.
bool IsValidMapSize(int32_t width, int32_t height);

// Builds a new map of the size and makes it the current map. Draws two
// values of random stream 3 per used node for the tints. A size that does
// not fit the grid raises korv::Error before anything is allocated.
//
// The game's maps have every used row as wide as the widest map (Whole).
// Used rows end at the map's last hex or node: a test or fuzz target that
// builds many small maps then makes and clears a few hundred cells a map
// instead of tens of thousands, and a read past a row's last cell is caught
// by the address sanitizer. The map itself is the same either way.
// DefaultMapRowWidth is what a map gets when its maker names none (Whole); a
// fuzz target that reads maps through the game's own readers sets Used.
enum class TMapRowWidth { Whole, Used };
extern TMapRowWidth DefaultMapRowWidth;
tmapgrid* AllocMapGrid(int32_t width, int32_t height, TMapRowWidth rowWidth = DefaultMapRowWidth);
// Frees the map and everything it owns; nil is ignored. When it is the
// current map, the current map becomes nil.
void FreeMapGrid(tmapgrid* map);

// Hex and node access without a range test (callers test first).
inline thexcell& Hex(int32_t x, int32_t y) { return MapRows[y][x]; }
inline tgraphichex& Node(int32_t gx, int32_t gy) { return NodeRows[gy][gx]; }

// Map bounds; every one of them treats a missing map as outside. The hex
// test and the hex access are inline: the searches and the sight scans ask
// them for every hex they visit.
inline bool IsOutsideMap(int32_t x, int32_t y) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return true;
    if (y < m->first_row || y > m->last_row) return true;
    return x < m->row_first[y] || x > m->row_last[y];
}
// Whether (gx, gy) lies off the node lattice of map m.
inline bool OutsideNodes(const tmapgrid& m, int32_t gx, int32_t gy) {
    return gy < m.first_node_row || gy > m.last_node_row || gy < 0 || gy >= kNodeRows ||
           gx < m.node_row_first[gy] || gx > m.node_row_last[gy];
}
// The node test and access are inline too: a unit's step wears the ground
// of fourteen nodes.
inline bool IsOutsideGraphicMap(int32_t gx, int32_t gy) {
    const tmapgrid* m = CurrentMap;
    return m == nullptr || OutsideNodes(*m, gx, gy);
}
// Whether every hex within n steps of (c0, r0) lies on the map.
bool IsDiscOnMap(int32_t c0, int32_t r0, int32_t n);
bool IsBlockedOrOutside(int32_t x, int32_t y);
void ClampToMap(int32_t& x, int32_t& y);

// The hex at (x, y) when it lies on the map, else nil.
inline thexcell* HexAt(int32_t x, int32_t y) { return IsOutsideMap(x, y) ? nullptr : &MapRows[y][x]; }
// The node at (gx, gy) when it lies on the node lattice of the map, else nil.
inline tgraphichex* NodeAt(int32_t gx, int32_t gy) {
    return IsOutsideGraphicMap(gx, gy) ? nullptr : &NodeRows[gy][gx];
}

// Keeps the view rectangle (sides.h) inside the current map's view bounds,
// its corner and sizes even; the rectangle as a TMapRect.
void ClampViewToMap();
TMapRect GetViewRect();

} // namespace korv
