#pragma once
// Terrain state and movement cost: per hex the edge zone, the blocking
// flags, the ground surface class and one step index per direction, and
// the cost queries of people (hex cost against the slope and the grass)
// and of vehicles (step cost by movement type and climb class).
// All costs are small integers: 0 means impossible, -1 occupied.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world/map/mapgrid.h"
#include "world/objects/objects.h"

namespace korv {

constexpr int32_t kGroundKinds = 21; // 0..20
extern const int8_t GroundMoveFactor[kGroundKinds];
constexpr uint8_t MoveBlockMask = 15;
constexpr int16_t kBlockedStep = 1216;

extern int16_t HexCostTable[6][54][65];
// HexCostTable[d][slope][surface] for the six directions d side by side
// (then two zeros): a hex's six entries in one read.
alignas(16) extern int16_t HexCostRows[54][65][8];
extern int16_t StepCostTable[8][1217]; // movement types 1..7

// Ground factor of a ground kind; kinds outside 0..20 count as impassable.
inline int32_t GroundFactor(int32_t ground) {
    return ground >= 0 && ground < kGroundKinds ? GroundMoveFactor[ground] : 0;
}

// Builds both tables; done once by the game module's start-up.
void BuildMoveCostTables();
void InitMoveCostTables();

// Whether a human may enter the hex at all; the price of entering it from
// direction 0..5 is then MoveCostInto.
inline bool HumanMayEnter(const thexcell& h) {
    return (h.move_flags & 12 & MoveBlockMask) == 0 && h.closed == 0 && h.slope <= 53 && h.surface <= 64;
}
inline int16_t MoveCostInto(const thexcell& h, int32_t direction) {
    return static_cast<int16_t>(HexCostTable[direction][h.slope][h.surface] * GroundFactor(h.ground));
}
#if defined(__SSE2__)
// MoveCostInto(h, d) for the six directions d in the 16-bit lanes 0..5
// (lanes 6 and 7 are 0): the hex's six table entries read at once, times
// its ground factor, each product kept to its low 16 bits as MoveCostInto
// keeps it. Only for a hex HumanMayEnter admits (the table's bounds).
inline __m128i MoveCostsInto(const thexcell& h) {
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(HexCostRows[h.slope][h.surface]));
    return _mm_mullo_epi16(c, _mm_set1_epi16(static_cast<int16_t>(GroundFactor(h.ground))));
}
#endif

// A human's price of entering the hex in the direction; inline, as the path
// search asks it for every step.
inline int16_t GetMoveCost(int32_t x, int32_t y, int32_t direction) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || direction < 0 || direction > 5 || !HumanMayEnter(*h)) return 0;
    return MoveCostInto(*h, direction);
}
int16_t GetHexMoveCost(int32_t x, int32_t y, int32_t direction);
int16_t GetStepCost(int32_t x, int32_t y, int32_t direction, int32_t movement);
int16_t GetClearingStepCost(const tjednotka* o, int32_t x, int32_t y, int32_t movement, int32_t facing,
                            int32_t direction);
int16_t GetBehemothStepCost(const tjednotka* o, int32_t x, int32_t y, int32_t movement, int32_t direction);
int16_t GetVehicleStepCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty);
// The same query for the path search.
int16_t GetSearchStepCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty);
int16_t GetBehemothHexCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty);
int16_t GetWideMoveCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty);
int16_t GetObjectMoveCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction);
bool CanPlaceCrateAt(int32_t x, int32_t y);
// Ticks of a step: (7 * cost - 1) div speed + 1. A speed of 0 or less
// never finishes a step and gives the largest 16-bit value.
int16_t CeilDiv7(int32_t speed, int32_t cost);

// Terrain state maintenance.
void ComputeEdgeZones();
void InitHexTerrainFlags();
void ComputeHexMoveFlags(int32_t x, int32_t y);
void ComputeHexSurface(int32_t x, int32_t y);
void ComputeStepIndex(int32_t x, int32_t y, int32_t direction);
// ComputeStepIndex of all seven directions of a hex.
void ComputeHexStepIndices(int32_t x, int32_t y);
void ComputeAllStepData();
void SnapshotGroundState();
void PrepareTerrainState();
void RefreshMoveFlagsSquare(int32_t x, int32_t y, int32_t a);
void RefreshTerrainSquare(int32_t x, int32_t y, int32_t a);
void RefreshHexTerrain(int32_t x, int32_t y);
void RefreshTerrainRings(int32_t x, int32_t y, int32_t n);
// Set when the minimap's terrain must be redrawn in full at its next refresh.
extern bool MinimapTerrainDue;

// The debug layer view: sets every hex's debug_value by the layer (-1 = the
// layer of the last call). The layers of the path search's grids come from
// the world links (TWorldLinks::SearchLayerValue).
void ShowMapLayer(int32_t layer, int32_t direction);

} // namespace korv
