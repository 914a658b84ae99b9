#pragma once
// The encoders that turn an order of the local player into command lines
// for the command queue: tick, mode ("+" appends, ">" replaces), a one-byte
// command letter, the unit list and the named fields. Lines are bytes: a
// letter or option byte of 128 and above is written raw. Nothing is ever
// changed in the world here; the command interpreter does that when the
// line's tick comes.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tjednotka;

// The shift-and-button flags of the input that gives the current order
// (selection.h names the bits): Shift appends, Ctrl orders the leader alone.
extern uint8_t OrderFlags;
inline bool OrderAppend() { return (OrderFlags & 1) != 0; }
inline bool OrderLeaderOnly() { return (OrderFlags & 4) != 0; }

// The building the player is placing: the kind chosen by the icon, the
// direction 0..5 turned with the right button, the hex under the cursor and
// whether it can stand there (0 none).
struct TBuildPlacement {
    int32_t kind = 0, direction = 0, x = 0, y = 0;
    int32_t validity = 0;
    // The unit that places it (its number), and that unit's side and nation.
    int32_t placing = 0, side = 0, nation = 0;
    // Whether the hex behind the building is free; for a workshop the hexes
    // of its five extensions (x 0: off the map) and whether one can stand
    // there; for a laboratory the hexes and facings of its two add-ons.
    bool back_free = false;
    struct TSpot {
        int32_t x = 0, y = 0, usable = 0; // usable holds the facing for an add-on
    };
    TSpot extension_spots[5] = {}, addon_spots[2] = {};
    // A laboratory's two wings as it will stand: its nation's basic wing
    // kind (0 for any other building).
    int32_t addon_kinds[2] = {};
};
extern TBuildPlacement BuildPlacement;

// Field texts: " unit:0044 ", " to:0030,0041 ", " par:0003 " and the like.
std::string Field(const char* name, int32_t value);
std::string Field2(const char* name, int32_t a, int32_t b);

// Posts tick, mode, letter, the unit list and `fields` once for every chunk
// of the selection (40 units a line); nothing without a unit.
void PostForSelection(uint8_t letter, bool leader_only, bool append, const std::string& fields);
// The same with the first chunk only.
void PostForFirstChunk(uint8_t letter, bool leader_only, bool append, const std::string& fields);

void PostSelectionCommand(uint8_t letter, bool leader_only, bool append);
void PostUnitCommand(uint8_t letter, int32_t unit, bool leader_only, bool append);
void PostUnitHexCommand(uint8_t letter, int32_t unit, int32_t x, int32_t y, bool leader_only, bool append);
void PostUnitParCommand(uint8_t letter, int32_t unit, int32_t par, bool append, bool leader_only);
void PostHexCommand(uint8_t letter, int32_t x, int32_t y, bool append, bool leader_only);
void PostHexParCommand(uint8_t letter, int32_t x, int32_t y, bool append, bool leader_only, int32_t par);
void PostOneUnitParCommand(uint8_t letter, int32_t unit, int32_t par, bool append);
// Buries the dead body (a line of its own: the selection takes no part).
void PostBuryCommand(int32_t body);
void PostMoveCommand(int32_t x, int32_t y, bool leader_only, bool append);
// Puts down the building of the placement state at (x, y).
void PostBuildCommand(int32_t x, int32_t y, bool leader_only, bool append);
void PostUpgradeCommand(int32_t kind, bool leader_only, bool append);
void PostProfessionCommand(int32_t human_class, bool leader_only, bool append);
void PostConstructCommand(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, bool append,
                          bool leader_only);
void PostResearchCommand(int32_t technology, bool leader_only, bool append);
void PostChargeCommand(bool remote, const tjednotka* on, int32_t x, int32_t y, bool append, bool leader_only);
void PostUnitOptionCommand(int32_t option, int32_t value, bool leader_only, bool append);
void PostWeaponCommand(int32_t weapon, bool leader_only, bool append);

// One unit of a formation: its number and its offset from the leader's hex.
struct TFormationEntry {
    int32_t unit = 0, dx = 0, dy = 0;
};
// The formation at hex (x, y), 14 entries a line; the caller tests the lock.
void PostFormationCommand(int32_t x, int32_t y, const std::vector<TFormationEntry>& entries, bool append);

// Side options: the option byte (150 stand ground, 152 run away wounded,
// 153 non-combat units run away, 154 vehicles run away) and its value.
constexpr uint8_t kOptionStandGround = 150, kOptionRunAwayWounded = 152, kOptionRunAwayNonCombat = 153,
                  kOptionRunAwayVehicles = 154;
void PostSideOption(uint8_t option, int32_t value);
// The option of the local side as a side-option line (none for side 0).
void SetSideOptionFromInterface(uint8_t option, bool on);
// The session's game-option setters post these lines (the game's options,
// applied at tick 1 and when the options dialog confirms them).
void InstallInterfaceOptionSetters();

// The report "1"/"0" of a change of an object's selected state.
void PostSelectionReport(const tjednotka* o, bool selected);

} // namespace korv
