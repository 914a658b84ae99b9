#pragma once
// McSkirmish: the computer opponent of a skirmish game. One task runs the
// economy of one side from its configuration: where each kind of building
// may stand (twelve position lists), which vehicles to produce (vehicle
// entries), how to fortify (fortification entries) and an ordered strategy
// of what to build, upgrade, research and produce. Every fifteenth step
// plans the side's work anew and gives the orders.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/mc_helpers.h"

namespace korv {

struct tjednotka;

constexpr int32_t kSkirmishPosLists = 12, kSkirmishPositions = 15, kSkirmishVehicleEntries = 20,
                  kSkirmishFortEntries = 10, kSkirmishCrateSets = 7;
// Script events.
constexpr int32_t kEvMcSVehicleAdded = 49, kEvMcSNeedCrates = 50;

struct tmcsposition {
    int16_t x = 0, y = 0, direction = 0;
    bool Empty() const { return x == 0 && y == 0 && direction == 0; }
    bool operator==(const tmcsposition&) const = default;
};

struct tmcsvehentry {
    tintlist chassisList, controlList, engineList, weaponList;
    tareaspec area;
    tintset vehicles;
    uint8_t active = 0;
};

struct tmcsfortentry {
    tintlist classList, weaponList;
};

// Item types of the strategy.
constexpr uint8_t kMcsBuild = 0, kMcsFort = 1, kMcsFortUpgrade = 2, kMcsVehicles = 3, kMcsTech = 4, kMcsMaterial = 5,
                  kMcsBlank = 6;

struct tmcsitem {
    uint8_t type = 0;
    uint8_t buildClass = 0;
    int16_t index = 0;
    int32_t number = 0;
    int16_t count = 0;
    bool operator==(const tmcsitem&) const = default;
};

struct tmcskirmish {
    int32_t taskId = 0;
    int16_t side = 0, nation = 0;
    int16_t depot = 0;
    int16_t tickCounter = 0;
    tmcsposition positions[kSkirmishPosLists][kSkirmishPositions] = {};
    tmcsvehentry vehicleEntries[kSkirmishVehicleEntries];
    tmcsfortentry fortEntries[kSkirmishFortEntries];
    std::vector<tmcsitem> strategy; // in script order
    tintset parkingSet;
    tareaspec parkingArea;
    tintset crateSets[kSkirmishCrateSets]; // sets 1..7 at [0..6]
    uint8_t needCrates = 0;
};

// Script keywords of the strategy items and the position list constants.
constexpr int32_t kMcsKwBuild = 1, kMcsKwUpgrade = 2, kMcsKwTech = 3, kMcsKwVeh = 4, kMcsKwFort = 5,
                  kMcsKwFortUpgrade = 6, kMcsKwMat = 7, kMcsKwBlank = 8;

// A script value as the readers see it: a number or a list of values.
struct tmcsvalue {
    bool list = false;
    int32_t number = 0;
    std::vector<tmcsvalue> items;
    static tmcsvalue Num(int32_t n) { return {false, n, {}}; }
    static tmcsvalue List(std::vector<tmcsvalue> v) { return {true, 0, std::move(v)}; }
    // A script element turned into a list: a number is a one-element list.
    std::vector<tmcsvalue> AsList() const { return list ? items : std::vector<tmcsvalue>{*this}; }
};

void McSkirmishCreate(int32_t slot);
void SetSkirmishPosList(int32_t slot, const tmcsvalue& value);
void SetSkirmishStrategy(int32_t slot, const tmcsvalue& value);
// The entry used (1..20), 0 when none; a nil list is given as a null pointer.
int32_t SetSkirmishVehicles(int32_t slot, int32_t entry, const tintlist* weapons, const tintlist* chassis,
                            const tintlist* engines, const tintlist* controls, int32_t area_number);
int32_t SetSkirmishFortification(int32_t slot, int32_t entry, const tintlist* classes, const tintlist* weapons);
bool SetSkirmishParking(int32_t slot, int32_t unit, bool add);
void SetSkirmishParkingArea(int32_t slot, int32_t area_number);

// A vehicle a factory finished goes to the nearest skirmish task of its side
// that accepts it.
void AdoptVehicleForSkirmish(tjednotka* vehicle);
// A member gave up or finished an order: a crate it went for is known taken.
void NotifySkirmishUnit(tjednotka* o);
void MarkSkirmishCrateTaken(int32_t slot, const tjednotka* unit);

void McSkirmishStep(int32_t slot);
void McSkirmishSave(const tmcskirmish& s);
std::unique_ptr<tmcskirmish> McSkirmishLoad();
void McSkirmishFree(int32_t slot);

// The hex key of the crate sets.
inline int32_t SkirmishHexKey(int32_t x, int32_t y) { return x + 1024 * y; }

} // namespace korv
