#pragma once
// Fog objects: the local player's memory of buildings and crates that went
// out of sight, drawn under the fog as they were last seen until the hexes
// are seen again. At most 1000; removing one moves the last into its place.
// The simulation never reads them: they are presentation of the local side.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/geometry/hexlist.h"

namespace korv {

struct tjednotka;
struct tbuilding;
class TRegPic;

inline constexpr int32_t kMaxFogObjects = 1000;

struct TFogObject {
    uint8_t kind = 0; // 1 building, 2 crate
    int32_t x = 0, y = 0;
    std::vector<thexoffset> hexes; // absolute hexes covered (a building's footprint)
    // The remembered record: a copy of the building with its references into
    // the game state cleared, or a crate record holding direction, amount
    // and resource kind.
    std::unique_ptr<tjednotka> record;
    TRegPic* pictures[2] = {};
    uint8_t dir = 0;
    int32_t amount = 0;
    uint8_t resource = 0;
    // A building's highest life when it was remembered (its damage stages).
    int32_t highest_life = 0;

    TFogObject() = default;
    TFogObject(TFogObject&&) noexcept;
    TFogObject& operator=(TFogObject&&) noexcept;
    ~TFogObject();

private:
    // Frees the pictures (their areas are repainted) and the record.
    void Release();
};

int32_t FogObjectCount();
TFogObject* GetFogObject(int32_t i);

void RememberBuilding(const tjednotka* b);
void RememberCrate(const tjednotka* c);
bool AddBuildingFogObject(const tjednotka* b);
bool AddCrateFogObject(const tjednotka* c);
// Removes every fog object on the hex; whether there was one.
bool RemoveFogObjectsAt(int32_t col, int32_t row);
void RemoveFogObjectsUnder(const tjednotka* o);
bool FindCrateFogObject(int32_t col, int32_t row);
void ClearFogObjects();
// A saved fog object, as the game-state reader rebuilt it (kind 1 with its
// building record, kind 2 with hex, direction, amount and resource kind).
void RestoreFogObject(TFogObject&& f);

} // namespace korv
