// Putting units on the map and taking them off for the mission built-ins.
#include "script/builtins/unit_placement.h"

#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_ops.h"
#include "core/random.h"
#include "script/game_state.h"
#include "world/economy/bases.h"
#include "world/economy/params.h"
#include "world/geometry/hex.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/entering.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Building classes that found a base of their own.
bool FoundsBase(int32_t cls) { return cls == 0 || cls == 1 || cls == 35; }
// Takes a class from GetBuildingClass, while FoundsBase is given one from KindDefinitionClass.
bool LinksExtensions(int32_t cls) { return cls == 2 || cls == 3 || (cls >= 16 && cls <= 25); }

// A btype outside the definitions gives -1, which matches none of FoundsBase's classes.
int32_t KindDefinitionClass(const tbuilding* b) {
    return b->btype >= 1 && b->btype <= MaxBuildings ? tdefbuildings.buildings[b->btype].building_class : -1;
}

} // namespace

void SetBuildingPositionFields(tjednotka* o, int32_t x, int32_t y, int32_t d) {
    tbuilding* b = AsBuilding(o);
    if (b == nullptr) return;
    // Brings any direction into 0..5, negative ones too: -1 becomes 5.
    const int32_t f = ((d % 6) + 6) % 6;
    // As creation places them: a laboratory moved by a script keeps its
    // wings where a new one would have them.
    b->addon1_dir = static_cast<uint8_t>(LabWingFacing(f, 0));
    b->addon2_dir = static_cast<uint8_t>(LabWingFacing(f, 1));
    LabWingHex(x, y, f, 0, b->addon1_x, b->addon1_y);
    LabWingHex(x, y, f, 1, b->addon2_x, b->addon2_y);
}

void PutUnitOnMap(int32_t n, bool arrival) {
    tjednotka* o = GetObjectByNumber(n);
    if (o == nullptr || o->placed != 0) return;
    tclovek* human = AsHuman(o);
    if (human != nullptr && human->inside != nullptr) return;
    o->move_flag = 0;
    RecalcObjectParamsDeep(o);
    // The goal becomes the unit's own hex, so none from before remains.
    o->goal_x = o->x;
    o->goal_y = o->y;
    if (arrival && human != nullptr && ScriptGameState.enable_human_prediction) {
        // Announced: the human lands later, somewhat up and left of its hex
        // (down and right when that lies off the map).
        o->anim3 = GameTick + kAnnouncedArrivalTicks;
        // Both offsets are drawn before the map test, so the random stream moves on by two draws
        // whichever way the human comes in.
        int32_t dx = StreamRandom16(11) - 10;
        int32_t dy = StreamRandom16(11) - 10;
        if (IsOutsideMap(o->x + dx, o->y + dy)) dx = -dx, dy = -dy;
        o->crater1 = static_cast<int8_t>(dx);
        o->crater2 = static_cast<int8_t>(dy);
        // Leaves with placed still 0: the landing itself is not done here.
        return;
    }
    PlaceUnitAndRefresh(o, true);
    RequestInfoRefresh(o, false);
    o->placed = 1;
    ObjectsChanged = true; // the face boxes show the unit from the next frame on
    tvehicle* vehicle = AsVehicle(o);
    // The driver is not put on the map separately; its flag follows the vehicle's.
    if (vehicle != nullptr && vehicle->driver != nullptr) vehicle->driver->placed = 1;
    o->act_flag = 1;
    if (arrival) {
        o->activity = 21;
        o->act_p1 = 30;
        o->act_p2 = 0;
        UnitInterfaceHooks().AddSmallExplosion(o->x, o->y, true);
    } else {
        o->activity = 0;
        o->act_p1 = 2;
        o->act_p2 = 1;
        o->act_p3 = 0;
    }
    if (tbuilding* b = AsBuilding(o)) {
        MarkObjectGround(b, b->x, b->y, b->dir);
        if (FoundsBase(KindDefinitionClass(b))) {
            // A base number already set is kept; otherwise the building gets a new base. This has
            // to come before AssignBuildingBases, so that the new base exists when bases are
            // handed out.
            if (b->base <= 0) CreateBaseForDepot(b);
        } else {
            // Cleared so that the assignment below starts without an old base number.
            b->base = 0;
        }
        AssignBuildingBases();
        if (LinksExtensions(GetBuildingClass(b->btype))) ObjMapHooks().RelinkExtensions(b->side);
        RecalcBase(0);
    }
    if (vehicle != nullptr) MarkObjectGround(vehicle, vehicle->x, vehicle->y, vehicle->dir);
    SetUnitTickStamp(o);
}

void TakeUnitOffMap(int32_t n) {
    tjednotka* o = GetObjectByNumber(n);
    if (o == nullptr || o->placed == 0) return;
    ClearOrders(o);
    tclovek* human = AsHuman(o);
    // A human in a container is taken out of it instead of off the map, and the container stays.
    if (human != nullptr && human->inside != nullptr) {
        if (tvehicle* v = AsVehicle(human->inside)) {
            v->driver = nullptr;
            human->inside = nullptr;
        } else if (tbuilding* b = AsBuilding(human->inside)) {
            const bool standing = b->placed != 0;
            // A standing building is lifted and put back around the change, so the removal runs
            // with the old occupants and the placing with the new ones.
            if (standing) RemoveUnitWithTarget(b, true);
            RemoveFromBuilding(b, human);
            if (standing) PlaceUnitWithTarget(b, true);
        } else {
            human->inside = nullptr;
        }
    } else {
        RemoveUnitAndRefresh(o, true);
    }
    RequestInfoRefresh(o, false);
    o->placed = 0;
    ObjectsChanged = true;
    o->activity = 0;
    o->move_flag = 0;
    // The driver keeps its seat and loses only its placed flag, so PutUnitOnMap can bring both
    // back together.
    if (tvehicle* v = AsVehicle(o)) {
        if (v->driver != nullptr) v->driver->placed = 0;
    } else if (tbuilding* b = AsBuilding(o)) {
        // Bounded by the count and by the array size, so a count that is too large cannot read
        // past the array.
        for (int32_t i = 0; i < b->occupant_count && i < kMaxOccupants; ++i)
            if (b->occupants[i] != nullptr) b->occupants[i]->placed = 0;
        // Gives up the base, so PutUnitOnMap creates a new one if this building founds bases.
        b->base = 0;
    }
    ObjMapHooks().DropFromMapView(o);
    if (o->kind == kKindVehicle) ObjMapHooks().StopObjectSounds(o);
}

} // namespace korv
