#pragma once
// Where the view looks: centred on a hex (the blast, a hint's place, a
// selection group), and the view's blast flag, set while the heaviest
// blast's wave runs. Both are view state only (the view rectangle stays out
// of the state hash).
#include <cstdint>

#include "world/combat/combat_hooks.h"

namespace korv {

// Set from the blast's start to the end of its wave; cleared with the game view's state.
extern bool ViewBlastFlag;

// The view origin := the hex's map pixel less half the view's size, then
// kept inside the map.
void CentreViewOnHex(int32_t x, int32_t y);

template <typename Base> class TBlastViewCombatHooksOver : public Base {
public:
    void SetBlastFlag(bool on) override { ViewBlastFlag = on; }
    void CentreViewOn(int32_t x, int32_t y) override { CentreViewOnHex(x, y); }
};

} // namespace korv
