#pragma once
// The parts a selected workshop or factory may build a vehicle from
// (chassis, engine, control, weapon) and the weapons a selected bunker or
// turret may mount, with the player's current choice in each list. The
// choices are interface state: they are kept per building here, never in
// the building's record, and reach the world only inside the construction
// or weapon line the player posts.
#include <cstdint>
#include <map>
#include <string>

namespace korv {

struct tjednotka;
struct tbuilding;

constexpr int32_t kFactoryLists = 5;
constexpr int32_t kFactoryListLength = 15;
// The lists: chassis, engines, controls, weapons, turret weapons.
enum : int32_t { kListChassis = 0, kListEngine = 1, kListControl = 2, kListWeapon = 3, kListTurret = 4 };

struct TFactoryChoice {
    std::string name;  // display name
    int32_t part = 0;  // the part's number in its definition table; -1 for the placeholder
};

struct TChosenParts {
    int32_t part[4] = {}; // chassis, engine, control, weapon (a turret uses the weapon)
};

struct TFactoryChoices {
    tbuilding* prepared = nullptr;
    TFactoryChoice lists[kFactoryLists][kFactoryListLength];
    int32_t count[kFactoryLists] = {};
    int32_t current[kFactoryLists] = {1, 1, 1, 1, 1}; // 1-based
    // Raised when a new building is prepared, cleared when the choice is dropped.
    uint8_t signal[kFactoryLists] = {};
    // The choices kept with each building, by its number.
    std::map<int32_t, TChosenParts> kept;
};

TFactoryChoices& FactoryChoices();
// Forgets the prepared building and every kept choice (a new game).
void ResetFactoryChoices();
// Rebuilds the lists for a workshop, factory, bunker or turret that is not
// already prepared; any other object (or none) drops the choice.
void PrepareFactoryChoices(tjednotka* o);
// Keeps the current choices with the prepared building.
void StoreFactoryChoices();
// The choices kept with a building (all 0 when none are).
TChosenParts ChosenPartsOf(const tjednotka* b);
// The text of the placeholder entry when no engine can be built.
constexpr int32_t kNoEngineText = 359;

} // namespace korv
