/*
 * Turns an existing building into another kind, swaps the weapon of a building or vehicle, and
 * fills building records that stay out of the object table. Both kind changes store the new kind
 * and its defence, clear production, and take a placed building off the map and put it back around
 * the recalculation of its parameters. ChangeBuildingKind leaves that recalculation to
 * SetBuildingWeapon. NewBuildingRecord runs first, and NewBuildingFromDef completes what it
 * returns.
 */
#include "world/units/buildingchange.h"

#include <cmath>
#include <string>

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Each level above the first adds a tenth of the kind's defence, rounded to a whole number: a
// defence of 24 at level 2 gives 26.4, stored as 26.
int32_t LevelDefence(int32_t level, int32_t kind) {
    const long double factor = static_cast<long double>(level - 1) / 10 + 1;
    return static_cast<int32_t>(std::nearbyintl(factor * tdefbuildings.buildings[kind].defense));
}

// Kinds count from 1, and the number must lie within both the array and the kinds loaded.
bool KindInRange(int32_t kind) { return kind >= 1 && kind <= MaxBuildings && kind <= max_building; }

void ClearProduction(tbuilding* b) {
    for (auto& v : b->production) v = 0;
    b->redraw = 1;
}

} // namespace

void UpgradeBuildingKind(tbuilding* b, int32_t addon_class) {
    if (b == nullptr || !KindInRange(b->btype)) return;
    // The upgrade is looked up for the building's own nation; a result of 0 means there is none,
    // and the building stays untouched.
    const int32_t next = FindBuildingKind(tdefbuildings.buildings[b->btype].upgraded_to, b->nation);
    if (next == 0) return;
    TObjMapHooks& hooks = ObjMapHooks();
    b->btype = static_cast<uint8_t>(next);
    NoteSightTerrainChange(); // the new kind may screen sight differently
    b->defence = LevelDefence(b->level, next);
    ClearProduction(b);
    hooks.DropPortraitImage(b->number);
    if (b->has_extensions != 0) {
        // The new kind decides which wing gets the add-on: the nation's kind for 7 fills the
        // first, its kind for 8 the second.
        if (next == FindBuildingKind(7, b->nation)) b->addon1 = static_cast<uint8_t>(FindBuildingKind(addon_class, b->nation));
        else if (next == FindBuildingKind(8, b->nation)) b->addon2 = static_cast<uint8_t>(FindBuildingKind(addon_class, b->nation));
    }
    hooks.LoadObjectSprites(b);
    // The new kind may screen sight differently: the units around see again.
    const bool on_map = b->placed != 0;
    if (on_map) RemoveUnitAndRefresh(b, true);
    b->activity = 18;
    hooks.RecalcParameters(b);
    if (on_map) PlaceUnitAndRefresh(b, true);
    RequestInfoRefresh(b, true);
}

void ChangeBuildingKind(tbuilding* b, int32_t kind) {
    if (b == nullptr || !KindInRange(kind)) return;
    TObjMapHooks& hooks = ObjMapHooks();
    const bool on_map = b->placed != 0;
    if (on_map) RemoveUnitAndRefresh(b, true);
    b->btype = static_cast<uint8_t>(kind);
    NoteSightTerrainChange();
    b->activity = 18;
    b->defence = LevelDefence(b->level, kind);
    ClearProduction(b);
    const int32_t cls = RuleBuildingClass(kind);
    // Classes 32 and 33 keep their old weapon number in act_p3. This must come before the next
    // call, which sets turret_weapon to 0.
    b->act_p3 = (cls == 32 || cls == 33) ? b->turret_weapon : 0;
    // True because this function handles the map itself; SetBuildingWeapon would otherwise take
    // the building off and place it too.
    SetBuildingWeapon(b, 0, true);
    if (on_map) PlaceUnitAndRefresh(b, true);
    hooks.DropPortraitImage(b->number);
    hooks.LoadObjectSprites(b);
    RequestInfoRefresh(b, true);
    ObjectsChanged = true;
}

void SetBuildingWeapon(tjednotka* o, int32_t weapon, bool keep_on_map) {
    if (o == nullptr) return;
    TObjMapHooks& hooks = ObjMapHooks();
    const bool move = !keep_on_map && o->placed != 0;
    if (move) RemoveUnitFromMap(o, true);
    // The effects of the old weapon are dropped while the object still carries it, since these
    // tests look at its present weapon.
    if (HasWeapon10(o)) hooks.DropLinkBeams(o);
    else if (HasWeapon49(o)) hooks.DropTimeLapseField(o);
    if (tbuilding* b = AsBuilding(o)) b->turret_weapon = static_cast<uint8_t>(weapon);
    else if (tvehicle* v = AsVehicle(o)) v->weapon = static_cast<uint8_t>(weapon);
    hooks.LoadObjectSprites(o);
    hooks.RecalcParameters(o);
    if (move) PlaceUnitOnMap(o, true);
}

tbuilding* NewBuildingRecord(const tbuildingcreate& p) {
    // AllocObject may set the changed flag, but this record does not stay in the table, so the
    // flag is put back.
    const bool changed = ObjectsChanged;
    tcreateparams head = p;
    auto* b = static_cast<tbuilding*>(AllocObject(head, kKindBuilding, -1));
    ObjectsChanged = changed;
    if (b == nullptr) return nullptr;
    UnlinkNegativeObject(b);
    b->number = 0;
    b->aim_dir = static_cast<int8_t>(((b->dir + 3) * 6) % 36);
    return b;
}

void NewBuildingFromDef(tbuilding* b, const tbuildingcreate& p) {
    if (b == nullptr) return;
    // SetBuildingFromKind indexes the kind table without a test, so the range is checked here
    // first.
    if (!KindInRange(p.kind)) throw Error("Building definition error: druh=" + std::to_string(p.kind));
    const tdefbuilding& kind = tdefbuildings.buildings[p.kind];
    SetBuildingFromKind(b, p);
    b->speed = 0;
    b->attack_kind = 0;
    b->turret_weapon = 0;
    b->aim_dir = static_cast<int8_t>(((b->dir + 3) * 6) % 36);
    for (auto& u : b->ui_values) u = 1;
    const int32_t cls = kind.building_class;
    b->has_extensions = (cls >= 6 && cls <= 8) ? 1 : 0;
    if (b->has_extensions != 0) {
        b->addon1 = static_cast<uint8_t>(FindBuildingKind(p.addon1, b->nation));
        b->addon2 = static_cast<uint8_t>(FindBuildingKind(p.addon2, b->nation));
    }
    ObjMapHooks().LoadObjectSprites(b);
    ObjMapHooks().RecalcParameters(b);
}

} // namespace korv
