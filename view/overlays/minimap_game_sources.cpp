/*
 * Answers the minimap's questions from live game state: research, side flags, map hexes, object
 * tables and pending impacts. The drawing code asks through the TMinimapSources interface, first
 * whether a side has radar or detector at all, then object by object what they find. Countdowns,
 * impacts and fog objects are copied into fresh vectors on each call, so the caller works on a
 * snapshot. The object keeps no state of its own; the two view calls at the end are the ones that
 * act on the session.
 */
#include "view/overlays/minimap_game_sources.h"

#include "behaviour/unit_pass.h"
#include "script/builtins/attitude_camera_builtins.h"
#include "session/game_keys.h"
#include "session/view_scroll.h"
#include "view/fog_copy.h"
#include "view/fog_objects.h"
#include "world/combat/impacts.h"
#include "world/economy/bases.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// The occupancy bits that an element's footprint puts on its hexes.
constexpr uint8_t kElementFootprintBits = 0x0C;

// The technologies behind the minimap's detections and circles.
constexpr int32_t kTechLandingSight = 7, kTechDetector = 8, kTechEarlyWarning = 9, kTechRadar = 19;
// The upgrade that widens what the detector finds.
constexpr int32_t kUpgradeDetector = 45;

// Weapon numbers start at 1, so 0 or a number past the table counts as no siberium.
bool WeaponCostsSiberium(int32_t weapon) {
    return weapon >= 1 && weapon <= MaxWeapons && tdefvehicles.weapons[weapon].siberium > 0;
}

bool HexSeenByLocalSide(int32_t col, int32_t row) {
    const thexcell* h = HexAt(col, row);
    return h != nullptr && h->vis[GetVisionSlot(LocalSide)] > 0;
}

} // namespace

int32_t TGameMinimapSources::FootprintKind(const tjednotka* o) {
    // A building covers the hexes of its own footprint (it stands on each of
    // them), which lie within two hexes of its anchor.
    return o != nullptr && o->size >= 1 && o->size <= 5 ? o->size : 5;
}

// The set number is checked before it is used as an index. Elements whose set has the destroy flag
// count as green, the others come out grey in MinimapTerrainColour.
bool TGameMinimapSources::GreenElement(const tenvelement* e) {
    return e != nullptr && e->set >= 1 && e->set <= MaxEnviroments && tdefenviroments.sets[e->set].destroy;
}

bool TGameMinimapSources::UnderElementFootprint(int32_t col, int32_t row) {
    const thexcell* h = HexAt(col, row);
    return h != nullptr && (h->occupancy & kElementFootprintBits) != 0;
}

// The result feeds the blend in MinimapTerrainColour, where 8 and more means fully worn. A node
// missing at these coordinates counts as unworn.
int32_t TGameMinimapSources::GroundLevel(int32_t gx, int32_t gy) {
    const tgraphichex* n = NodeAt(gx, gy);
    if (n == nullptr) return 0;
    const int32_t level = n->grass & 15;
    // Without growth the level is halved, so it peaks at 7 and the ground colour still shows
    // through. A grass value of 12 gives 6 there, but 12 and thus full wear where growth is set.
    return n->growth == 0 ? level / 2 : level;
}

// The side flags the unit pass gathers every tick.
bool TGameMinimapSources::SideFlag(int32_t side, int32_t flag) { return SideFactFlag(side, flag); }

bool TGameMinimapSources::Researched(int32_t side, int32_t tech) { return HasResearched(side, tech); }

// Research alone is not enough: the side flag gathered for the current state must be set too.
// HasDetector follows the same pattern.
bool TGameMinimapSources::HasRadar(int32_t side) { return Researched(side, kTechRadar) && SideFlag(side, 2); }

bool TGameMinimapSources::HasDetector(int32_t side) {
    return Researched(side, kTechDetector) && SideFlag(side, 3);
}

// Tests human, vehicle and building in turn, each by what it carries, runs on or is armed with.
// Other kinds of object are not found.
bool TGameMinimapSources::RadarFinds(const tjednotka* o) {
    if (const tclovek* h = AsHuman(o)) return h->cargo_kind == 3;
    if (const tvehicle* v = AsVehicle(o))
        return !IsMountChassis(v) && (v->engine == 3 || v->cargo[2] > 0 || WeaponCostsSiberium(v->weapon));
    if (const tbuilding* b = AsBuilding(o)) {
        const tbase* base = GetBase(b->base);
        // The base's store is credited to its depot alone, so a stocked base shows up as one
        // building rather than as all of them.
        if (base != nullptr && base->depot == b && base->store != nullptr && base->store->amount[2] >= 1) return true;
        const int32_t cls = BuildingClassOf(b);
        // These classes are found whatever they hold. Classes 32 and 33 below depend on the weapon
        // in their turret.
        if (cls == 11 || cls == 14 || cls == 21 || cls == 28 || cls == 30 || cls == 34) return true;
        return (cls == 32 || cls == 33) && WeaponCostsSiberium(b->turret_weapon);
    }
    return false;
}

// The reach grows with the upgrade value. People in the open and mounts are found at any value,
// vehicles with a driver or with control 5 from 1 up, and occupied buildings at exactly 2.
bool TGameMinimapSources::DetectorFinds(const tjednotka* o, int32_t side) {
    const int32_t u = GetUpgradeValue(kUpgradeDetector, side);
    if (const tclovek* h = AsHuman(o)) return h->inside == nullptr;
    if (const tvehicle* v = AsVehicle(o))
        return IsMountChassis(v) || (u >= 1 && ((v->control == 1 && v->driver != nullptr) || v->control == 5));
    if (const tbuilding* b = AsBuilding(o)) return u == 2 && b->occupant_count > 0;
    return false;
}

// Due ticks are absolute; DrawMinimapUnits subtracts the current tick and picks the circle. A
// negative anim3 means that nothing is scheduled, so such objects are skipped.
std::vector<TMinimapCountdown> TGameMinimapSources::Countdowns() {
    std::vector<TMinimapCountdown> out;
    const int32_t side = LocalSide;
    // Either condition reveals the spot of every crate. Without them a crate's countdown shows
    // just when the local side sees the hex.
    const bool sight = (Researched(side, kTechLandingSight) && SideFlag(side, 0)) || FogOffMode != 0;
    // The crates still to come down, then the people still to arrive.
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        const tjednotka* o = n->obj;
        if (o == nullptr || o->anim3 < 0) continue;
        TMinimapCountdown c;
        c.col = o->x, c.row = o->y, c.due_tick = o->anim3;
        c.offset_col = o->crater1, c.offset_row = o->crater2;
        c.may_see = sight || HexSeenByLocalSide(o->x, o->y);
        out.push_back(c);
    }
    if (Researched(side, kTechEarlyWarning))
        for (int32_t i = 0; i < ObjectCount; ++i) {
            const tclovek* h = AsHuman(ObjectTable[i]);
            // A person still to arrive is in the object table but not placed yet. may_see is left
            // alone here, since the caller does not read it for held humans.
            if (h == nullptr || h->placed != 0 || h->anim3 < 0) continue;
            TMinimapCountdown c;
            c.col = h->x, c.row = h->y, c.due_tick = h->anim3;
            c.held_human = true;
            out.push_back(c);
        }
    return out;
}

std::vector<TMinimapImpact> TGameMinimapSources::Impacts() {
    std::vector<TMinimapImpact> out;
    // Takes unfinished impacts of type 24. Their due value goes out as time_value, from which the
    // caller derives the ring's radius.
    for (const tpendingimpact* p = PendingImpacts; p != nullptr; p = p->next)
        if (p->type == 24 && p->done == 0) out.push_back({p->x, p->y, p->due});
    return out;
}

// Kind 1 carries its full list of hexes and a side, with side 0 when it has no record. The other
// kinds carry one hex and their resource number, which DrawMinimapMarks uses to choose the colour.
std::vector<TMinimapAreaObject> TGameMinimapSources::AreaObjects() {
    std::vector<TMinimapAreaObject> out;
    for (int32_t i = 0; i < FogObjectCount(); ++i) {
        const TFogObject* f = GetFogObject(i);
        TMinimapAreaObject a;
        a.kind = f->kind;
        if (f->kind == 1) {
            a.side = f->record ? f->record->side : 0;
            for (const thexoffset& h : f->hexes) a.hexes.emplace_back(h.x, h.y);
        } else {
            a.colour_kind = f->resource;
            a.hexes.emplace_back(f->x, f->y);
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Both ways of steering the camera are cleared, the followed object and the camera target; leaving
// one would let it move the view after the click.
void TGameMinimapSources::CancelScriptedScroll() {
    session::ViewScroll.follow_object = 0;
    CameraTarget = TCameraTarget{};
}

void TGameMinimapSources::GameMouseEvent(int32_t x, int32_t y, uint32_t flags) {
    // Note the changed order: the session takes the flags first.
    session::GameMouseEvent(flags, x, y, 0);
}

// Built on the first call and kept until the program ends, so its address can be handed to
// SetMinimapSources.
TGameMinimapSources& GameMinimapSources() {
    static TGameMinimapSources sources;
    return sources;
}

} // namespace korv
