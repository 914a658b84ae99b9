#pragma once
// The ground remembers what happens on it: every node of the graphic
// lattice carries a grass density (7 bits: the class in the low four bits
// of `grass`, the rest in the low three bits of `growth`) and a growth value
// (the top five bits of `growth`). Movement wears them down, buildings
// flatten and scar the ground, explosions leave craters, fire tints it, and
// grass grows back every fifth tick. Changes crossing a class boundary
// refresh the terrain state of the hexes around them. Regrowth draws from
// stream 1, tints from stream 15.
#include <cstdint>

namespace korv {

struct tjednotka;

// What the world view is told: a node must be drawn again.
class TGroundViewHook {
public:
    virtual ~TGroundViewHook() = default;
    virtual void RedrawNode(int32_t /*gx*/, int32_t /*gy*/) {}
};
void SetGroundViewHook(TGroundViewHook* hook);

inline int32_t NodeDensityOf(uint8_t grass, uint8_t growth) { return (grass & 15) * 8 + (growth & 7); }
inline int32_t NodeGrowthOf(uint8_t growth) { return growth >> 3; }

// Node operations.
void WearNodeDensity(int32_t gx, int32_t gy, int32_t amount);
void ReduceNodeGrowth(int32_t gx, int32_t gy, int32_t amount, int32_t cap);
void SetNodeTint(int32_t gx, int32_t gy, int32_t value);
void AddNodeTint(int32_t gx, int32_t gy, int32_t value);
void ClearGroundAt(int32_t gx, int32_t gy);
// Hex operations (hexes off the map: nothing).
void WearHexDensity(int32_t column, int32_t row, int32_t amount);
void SetHexTint(int32_t column, int32_t row, int32_t value);
void AddHexTint(int32_t column, int32_t row, int32_t value);
void TrampleHexHard(int32_t column, int32_t row);
void ResetHexGround(int32_t column, int32_t row);
void MarkObjectGround(const tjednotka* o, int32_t column, int32_t row, int32_t direction);
// One regrowth pass; the game tick runs it on every fifth tick.
void RegrowGroundStep();
// Redraw.
void MarkNodeChanged(int32_t gx, int32_t gy);
void RedrawHexForLocalSide(int32_t column, int32_t row);

} // namespace korv
