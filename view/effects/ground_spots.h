#pragma once
// Ground spots: the craters explosions leave, in 10 slots with eviction. Each
// spot covers a footprint of hexes; every hex keeps the number of spots over
// it (a view counter: the simulation never reads it). A spot remembers the
// lowest fog state its hex has shown, so a crater appears only once seen.
// Drawn by the object pass as pictures of the draw list.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/rect.h"

namespace korv {

class TRegPic;

constexpr int32_t kGroundSpotSlots = 10;
constexpr int32_t kSpotsPerHex = 8; // a hex over more loses one of its spots

struct TGroundSpotRecord {
    int32_t sequence = 0;
    int32_t col = 0, row = 0;
    int32_t corner = 6;
    int32_t kind = 1; // crater kind 1-4
    int32_t frame = 1;
    int32_t fog = 2;  // 0 visible, 1 remembered, 2 never seen
};

struct TGroundSpot {
    bool active = false;
    TGroundSpotRecord r;
    std::vector<std::pair<int32_t, int32_t>> footprint;
    TRect rect = kNoRect;
    int32_t x = 0, y = 0; // map pixel of the corner
    TRegPic* pics[2] = {};
};

// The footprints of the four crater kinds from the building definitions.
void InitSpotFootprints();
void AddGroundSpot(int32_t col, int32_t row, int32_t corner, int32_t kind);
void RemoveGroundSpot(int32_t slot);
void ClearGroundSpots();
const TGroundSpot& GroundSpot(int32_t slot);
int32_t ActiveGroundSpotCount();
// Spots covering a hex (0 off the map).
int32_t SpotCountAt(int32_t col, int32_t row);
int32_t GroundSpotCounter();

// Save support: active spots in slot order, cursor from -1.
bool FirstGroundSpot(int32_t& cursor, TGroundSpotRecord& out);
bool NextGroundSpot(int32_t& cursor, TGroundSpotRecord& out);
// As AddGroundSpot with the saved sequence, frame and fog state; the counter
// becomes at least sequence + 1. False with why for a bad record.
bool RestoreGroundSpot(const TGroundSpotRecord& r, std::string& why);

// Fog: spots covering the hex take its current fog state when lower.
void LowerSpotFogAt(int32_t col, int32_t row);
void UpdateSpotFogAt(int32_t col, int32_t row);
// Every spot takes its own hex's current fog state.
void ResetSpotFog();

// The picture of one spot for the object pass (mode 0 draws the crater).
TRegPic* DrawGroundSpot(int32_t slot, int32_t mode);
// Every active spot's picture to the draw list, its fog state as the mode.
void DrawGroundSpotsToList();

} // namespace korv
