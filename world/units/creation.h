#pragma once
// The only way objects come into being. Callers fill a creation parameter
// record, run the placement check of the kind where they need one and then
// call the creator; the creator allocates the record under a number, fills
// the kind's tail and puts the object on the map. Object numbers and the
// random values drawn here must come out alike on every machine, so the
// order of allocation and of the draws is fixed: a human draws its
// aggressivity from stream 16, its face from stream 13 and its voice from
// stream 6; a crate its two fall offsets from stream 16.
#include <cstdint>
#include <memory>
#include <string>

#include "world/objects/objects.h"

namespace korv {

// Set while a mission runs (dead-unit copies are made only then).
extern bool MissionRunning;

struct thumancreate : tcreateparams {
    std::string name;
    uint8_t sex = 1;
    uint8_t class_ = 1;
    uint8_t importance = 0;
    uint8_t gallery = 0; // 0 random face, 1 gallery face, 2 given portrait
    std::string gallery_name;
    int32_t face = 0;
    TXichtPortret* portrait = nullptr; // handed over to the human
    int32_t face_seed = 0;             // in and out
    int32_t attr[2] = {};
    int32_t base_skill[4] = {};
    int32_t skill_values[4] = {};
    uint8_t experience_given = 0;
    uint8_t last_mission = 0;
    int32_t aggressivity = 0; // -99 draws one
    pjednotka inside = nullptr; // filled by the check
    uint8_t crawl = 0;
    char speaker = 0;
    uint8_t voice = 0; // 0 draws one
    uint8_t allow_high_skills = 0;
};

struct tvehiclecreate : tcreateparams {
    int32_t chassis = 0, engine = 0, control = 0, weapon = 0;
    int32_t fuel = 0; // percent of the capacity, or minus the fuel itself
    pjednotka driver = nullptr; // filled by the check
};

struct tbuildingcreate : tcreateparams {
    int32_t kind = 0;
    int32_t level = 0;
    int16_t base = 0;
    pjednotka mason = nullptr;
    uint8_t addon1 = 0, addon2 = 0;
    std::unique_ptr<thexlist> footprint; // nil: the kind's; the creator takes it
    bool shape_valid = false;            // set by the check
};

struct tcratecreate : tcreateparams {
    int32_t amount = 0;
    int32_t spare = 0;
    uint8_t delayed = 0;
    uint8_t crate_type = 0;
    uint8_t late = 0;
};

bool CheckUniqueIdentifier(const tcreateparams& p);
bool CanPlaceHuman(thumancreate& p);
bool CanPlaceVehicle(tvehiclecreate& p);
// out_code is 444 when an extension's factory already holds this kind.
// The check reads no state of the local interface, so that every machine
// of a multiplayer game answers alike: without keep_footprint, the object
// that does not count as standing in the way (the interface passes its
// active object) and, with test_explored, the vision slot whose explored
// bits the footprint needs (the interface passes its local slot, or -1
// when its side sees everything). The simulation's form has no such object
// and tests the placing side's own slot.
bool CanPlaceBuilding(tbuildingcreate& p, bool keep_footprint, int32_t& out_code, bool test_explored,
                      const tjednotka* self, int32_t explored_slot);
bool CanPlaceBuilding(tbuildingcreate& p, bool keep_footprint, int32_t& out_code, bool test_explored);
bool CanPlaceCrate(const tcratecreate& p);

tclovek* CreateHuman(thumancreate& p, bool dead_unit = false);
tvehicle* CreateVehicle(tvehiclecreate& p);
// A kind of 0 or above the loaded kinds raises "Building definition error: druh=<kind>".
tbuilding* CreateBuilding(tbuildingcreate& p);
// The fields every new building record takes from its parameters and its
// kind: position, state, life, kind, level and size. The kind must be valid.
void SetBuildingFromKind(tbuilding* b, const tbuildingcreate& p);
tcrate* CreateCrate(const tcratecreate& p);
tvehicle* CreateChassis25Vehicle(int32_t x, int32_t y, int32_t dir, int32_t side);

} // namespace korv
