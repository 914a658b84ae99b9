#pragma once
// The lines of the command icons that act on the acting building at once:
// research, a change of profession, an upgrade or laboratory add-on, a
// vehicle from the factory choices, a turret's weapon and the artefacts.
// The other icons' lines are the selection's own encoders.
#include <cstdint>

namespace korv {

// Posts the icon's line (Shift appends, Ctrl orders the leader alone).
// False for an icon that is not of these kinds; true when the icon is one
// of them, whether or not its condition let a line go.
bool PostIconTableOrder(int32_t icon, uint8_t flags);

} // namespace korv
