/*
 * Keeps three things in step: a vehicle's controller pointer, the operator's count and the
 * vehicle's derived parameters. The pointer changes first, RecountRemoteVehicles follows, and the
 * rebuild comes last because the parameters depend on who controls the vehicle.
 */
#include "world/economy/remote_links.h"

#include "world/economy/params.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"

namespace korv {

namespace {

constexpr uint8_t kRemoteControl = 2;

tvehicle* RemoteVehicle(tjednotka* o) {
    tvehicle* v = AsVehicle(o);
    return v != nullptr && v->control == kRemoteControl ? v : nullptr;
}

// Takes v off the map, rebuilds its derived parameters and puts it back.
void Rebuild(tvehicle* v) {
    // A vehicle that is not placed has nothing to take off the map, so only its parameters are
    // worked out.
    if (v->placed == 0) {
        RecalcVehicleParams(v);
        return;
    }
    RemoveUnitWithTarget(v, true);
    RecalcVehicleParams(v);
    PlaceUnitWithTarget(v, true);
}

void Changed(tvehicle* v) {
    RequestInfoRefresh(v, false);
    ObjectsChanged = true;
}

} // namespace

bool LinkRemoteVehicle(tjednotka* o, tjednotka* op) {
    tvehicle* v = RemoteVehicle(o);
    tclovek* h = AsHuman(op);
    if (v == nullptr || h == nullptr) return false;
    // The earlier link goes before the new operator is tested, so a refused link leaves the
    // vehicle with no controller at all.
    if (v->controller != nullptr) UnlinkRemoteVehicle(v);
    v->controller = h;
    bool linked = RecountRemoteVehicles(h);
    if (!linked) v->controller = nullptr;
    Changed(v);
    Rebuild(v);
    return linked;
}

bool UnlinkRemoteVehicle(tjednotka* o) {
    tvehicle* v = RemoteVehicle(o);
    if (v == nullptr || v->controller == nullptr) return false;
    tclovek* former = AsHuman(v->controller);
    // The pointer is cleared before the recount, so that the former operator is no longer this
    // vehicle's controller when it runs.
    v->controller = nullptr;
    if (former != nullptr) RecountRemoteVehicles(former);
    Changed(v);
    if (v->placed != 0) Rebuild(v);
    return true;
}

void UnlinkAllRemoteVehicles(tjednotka* op) {
    if (op == nullptr) return;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tvehicle* v = RemoteVehicle(ObjectTable[i]);
        if (v != nullptr && v->placed != 0 && v->controller == op) UnlinkRemoteVehicle(v);
    }
}

} // namespace korv
