#pragma once
// The per-frame states of the command icons for the local player's
// selection: which icons are hidden, enabled, shown disabled with a reason
// or shown as done, which look pressed, and the icon group the command
// panel shows for the selection. The rules read the world (research,
// the mission's building restrictions, the acting unit's kind, nation,
// class, weapon and activity) and change nothing in it.
#include <cstdint>

#include "gameui/icons/icon_table.h"

namespace korv {

struct tjednotka;

// What the rules ask of the parts around them. The defaults: no side
// state flag is set, no artefact is held.
class TIconStateHooks {
public:
    virtual ~TIconStateHooks() = default;
    // Side state flag f (0 invisibility research open, 4 recycling, 5 and 6
    // the stand-ground defaults) of side s: the unit pass's facts by default.
    virtual bool SideStateFlag(int32_t side, int32_t flag);
    // Shift is held (the icons show what the queue leaves).
    virtual bool ShiftHeld() { return false; }
};
TIconStateHooks& IconStateHooks();
void SetIconStateHooks(TIconStateHooks* hooks);

// The group the command panel shows for the selection.
extern uint8_t SelectionIconGroup;
// Set when any icon's state changed in the last pass.
extern bool IconStatesChanged;

// The acting unit of the selection: the leader, the building or vehicle a
// human leader is in, or the factory of an extension leader (its linked part).
tjednotka* IconActingUnit();

// Recomputes the state of every icon and the selection's group.
void UpdateIconStates();

// True when the shared set of the group that `icon` opens holds an icon
// (codes 2..238) whose state lies in [low, high].
bool IconGroupHasShownIcon(int32_t icon, uint8_t low, uint8_t high);
// A placed building of that side and nation with class 2 or 3 exists.
bool SideHasFactoryFor(int32_t side, int32_t nation);
int32_t SideBaseCount(int32_t side);

} // namespace korv
