#pragma once
// The terrain tile file of a map: the pre-rendered ground cut into 56 x 48
// tiles with a 256-colour palette. Cell kinds: 1 full tile, 2 half-width
// indices, 3 half-width and half-height indices, 4 a reference to another
// cell; 0x81..0x83 the same pixels followed by a depth plane. The file comes
// with missions and mods, so it is checked whole before anything is kept.
//
// Tile-image pixel (0, 0) is map pixel (-56, -96).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/rect.h"
#include "graphics/sprite_palette.h"

namespace korv {

struct tlayer;

inline constexpr int32_t kTileWidth = 56;
inline constexpr int32_t kTileHeight = 48;
inline constexpr int32_t kTileImageLeft = 56; // map pixel x + 56 is the tile-image x
inline constexpr int32_t kTileImageTop = 96;
inline constexpr int32_t kMaxTileCells = 65536;

// Payload bytes of a cell kind (kind 4 carries a 16-bit cell index); -1 for a
// kind without a payload that is never drawn.
int32_t TileKindPayload(uint8_t kind);

struct TTerrainCell {
    uint8_t kind = 0;
    uint32_t offset = 0; // into TTerrainTileSet::data, or the referenced cell for kind 4
};

struct TTerrainTileSet {
    int32_t width = 0, height = 0; // in tiles
    uint16_t palette565[256] = {};
    std::vector<TTerrainCell> cells;
    std::vector<uint8_t> data; // the pixel and depth payloads
    std::vector<uint8_t> water_paths; // what follows the cells, for the water animations
};

// Reads a tile file from memory. False with a reason when the file is not a
// tile file (wrong version or tile size), has a grid of no or more than
// 65536 cells, ends inside a record, or references a cell outside the grid.
bool ParseTerrainTiles(const uint8_t* bytes, size_t size, TTerrainTileSet& out, std::string& error);

// The loaded tile set of the current mission.
bool LoadTerrainTiles(const std::string& name);
// Reads the file through the data files; a refused file is logged on channel
// 13 and leaves no tile set (the map is drawn from the whole-map image).
bool LoadTerrainTileFile(const std::string& name);
// The same over bytes in memory (tests, tools).
bool LoadTerrainTileBytes(const uint8_t* bytes, size_t size, const std::string& name);
void FreeTerrainTiles();
bool HasNoTerrainTiles();
const TTerrainTileSet* CurrentTerrainTiles();
tspritepal* GetTerrainPalette();
const std::string& TerrainTileName();
// Whether the tile set was loaded for the current mission; cleared when a game ends.
extern bool TerrainLoadedForMission;

// The depth byte of a kind-0x81 cell at a map pixel, else 0.
uint8_t GetTerrainDepthAt(int32_t x, int32_t y);
// Draws the part src (inside the tile) of cell (cx, cy) at dst (a rectangle of the layer, logical).
void DrawTerrainTiles(tlayer* layer, int32_t cx, int32_t cy, const TRect& dst, const TRect& src);
// Draws the tiles under a view rectangle into the layer.
void DrawTerrainRect(tlayer* layer, const TRect& rect);

} // namespace korv
