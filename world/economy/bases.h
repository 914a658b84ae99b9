#pragma once
// Bases, their resource stores and their power balance. A depot opens a
// base; every other building of the side belongs to the base whose depot
// reaches it. A store holds a side's CANS, OIL and SIBERIUM (resources
// 1..3) and the power figures of the bases that draw on it; stores are
// shared by all bases of a side unless SeparateStores is on. Everything
// walks the object table in number order and the lists in their order, so
// every machine of a game computes the same bases.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/objects/objects.h"

namespace korv {

constexpr int32_t kMaxBases = 50;

struct tstore {
    uint8_t side = 0;
    int32_t amount[3] = {}; // CANS, OIL, SIBERIUM (resources 1..3 at [0..2])
    int32_t demand = 0;
    int32_t nominal = 0;
    int32_t supply = 0;
    int32_t potential = 0;
    uint8_t supply_percent = 0;
};

struct tbase {
    uint8_t side = 0;
    tstore* store = nullptr;
    tbuilding* depot = nullptr;
};

// Bases 1..count at [0..count-1]; pools 1..count likewise.
extern std::vector<tbase> Bases;
extern std::vector<std::unique_ptr<tstore>> Pools;
extern bool MultipleBases;
extern bool SeparateStores;

// Empties both lists (a new game).
void ClearBases();
// The base record of number k (1..count), nil otherwise; its store likewise.
tbase* GetBase(int32_t k);
tstore* GetBaseStore(int32_t k);

// --- Bases and pools ---
void CreateBaseForDepot(tbuilding* depot);
void RemoveBaseOfDepot(tbuilding* depot);
void AssignBuildingBases();
void RecountBaseMembers(int32_t base);
void DetachBaseMembers(int32_t base);
int32_t FindBaseOfBuilding(const tjednotka* o);
int32_t GetBaseForNewBuilding(int32_t kind, int32_t facing, int32_t side, int32_t row, int32_t column);
int32_t FindBaseForPosition(int32_t side, int32_t column, int32_t row);
int16_t GetBaseReach(const tbuilding* depot, int32_t column, int32_t row);
bool CanJoinBase(const tjednotka* building, int32_t base);
bool CanRelinkToBase(const tjednotka* building);
int32_t GetNearestBaseDistance(int32_t side, int32_t column, int32_t row);
int32_t FindLastBaseOfSide(int32_t side);
int32_t FindLastPoolOfSide(int32_t side);
int32_t GetPoolIndex(const tstore* store);

// --- Costs (amounts are CANS, OIL, SIBERIUM in order) ---
struct tcost {
    int32_t r[3] = {};
};
tcost GetVehicleCost(int32_t chassis, int32_t engine, int32_t control, int32_t weapon);
bool CanAffordVehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon);
bool PayVehicleCost(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon);
bool PayWeaponCost(int32_t weapon, int32_t base);
tcost GetBuildingKindCost(int32_t kind);
bool PayBuildingCost(int32_t kind, int32_t base, int32_t held[3], bool pay);
bool PayBuildingCostNow(int32_t kind, int32_t base, int32_t held[3]);
// out[0] the sum, out[1..3] the resources, out[4] unused.
void GetBuildingRefund(const tjednotka* building, int32_t out[5], long double factor);
void GetVehicleCostScaled(int32_t chassis, int32_t engine, int32_t control, int32_t out[5], long double factor,
                          int32_t weapon);
// Adds values[1..3]; a sum beyond the 32-bit range raises "Store overflow.".
void AddToBaseStore(int32_t base, const int32_t values[5]);

// --- Power ---
int32_t GetBuildingPowerDemand(tbuilding* b);
int32_t GetBuildingNominalPower(const tbuilding* b);
int32_t GetBuildingPowerOutput(const tbuilding* b);
int32_t GetPowerPlantOutput(const tbuilding* b);
void RecalcBase(int32_t base);
bool RollPowerSupply(int32_t base);
bool BaseLacksPower(int32_t base);
bool HasBasePower(const tjednotka* o);

// The kind's building class, -1 for no building.
int32_t KindClass(const tbuilding* b);

} // namespace korv
