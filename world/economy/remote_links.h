#pragma once
// Remote control links: a vehicle of control kind 2 is driven by an operator
// (a class-3 human in a control building or a control vehicle) whose
// remote_count stays below its skill-3 level. Linking and unlinking rebuild
// the vehicle's derived parameters, which read the operator's skill.
#include "world/objects/objects.h"

namespace korv {

// Links v to the operator, undoing an existing link first; false when v is
// no remote vehicle, either is missing, or the operator cannot operate.
bool LinkRemoteVehicle(tjednotka* v, tjednotka* op);
// Undoes v's link; false when v is no remote vehicle with a controller.
bool UnlinkRemoteVehicle(tjednotka* v);
// Unlinks every placed remote vehicle of the operator, in number order.
void UnlinkAllRemoteVehicles(tjednotka* op);

} // namespace korv
