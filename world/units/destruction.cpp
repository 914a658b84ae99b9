/*
 * Removes units, buildings and crates from the game and cuts the links that other records hold to
 * them. destroy_unit wraps DestroyUnitSteps, which runs in a fixed order: side effects that still
 * need the live record, then the map (TakeOffMap), then DropReferencesTo, and last
 * destroy_unit_structure, which empties the table slot and frees the record. Values needed after
 * that point are copied beforehand. The routine re-enters itself for parts, occupants and humans
 * that cannot be set down, so a link is cleared before the object behind it is destroyed. An
 * object in the middle of its own update is only marked, and DestroyDeferredObject finishes the
 * job later.
 */
#include "world/units/destruction.h"

#include <vector>

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/entering.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

constexpr int32_t kJumpActivity = 45;
constexpr int32_t kTeleportActivity = 46;

// Covers both homes of an object: the numbered table, where empty slots are skipped, and the
// linked list of negative objects. The list reads n->next after f returns, so f must not destroy
// the object it is given.
template <typename F> void ForEveryObject(F&& f) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) f(ObjectTable[i]);
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next) f(n->obj);
}

// Compares links by address, not by content. An empty chain or a null r gives false.
bool InChain(const tmakeway* chain, const tmakeway* r) {
    for (; chain != nullptr; chain = chain->next)
        if (chain == r) return true;
    return false;
}

// Whether the walk that drops the references to `o` could change anything:
// a slot holds it, an object serves one of its make-way links, or a
// building's occupant list has entries past its count (the walk closes up
// every list). When none holds, the walk is passed over.
bool MayBeHeld(const tjednotka* o) {
    if (ReferenceCount(o) != 0) return true;
    for (const tmakeway* r = o->request; r != nullptr; r = r->next)
        if (ReferenceCount(r) != 0) return true;
    // DropReferencesTo rewrites the occupant list of each building it visits, not just those that
    // hold `o`. With a count of 3, a pointer left in slot 5 is therefore enough to require the
    // full walk.
    for (TBuildingMark* mark : BuildingMarks()) {
        const tbuilding* b = BuildingOfMark(mark);
        if (b->occupant_count > kMaxOccupants) return true;
        for (int32_t i = b->occupant_count; i < kMaxOccupants; ++i)
            if (b->occupants[i] != nullptr) return true;
    }
    return false;
}

// A copy of a dead human of the local side, kept in the table for the
// mission's end screens; never placed.
void MakeDeadUnitCopy(const tclovek* h) {
    // With a full table no copy is made and the death goes on without one.
    if (ObjectCount >= kMaxObjects) return;
    auto* d = static_cast<tclovek*>(NewObjectRecord(kKindHuman));
    // Numbers start at 1 and slots at 0: with 41 objects the copy gets number 42 and goes into
    // slot 41.
    d->number = static_cast<int16_t>(++ObjectCount);
    d->dead_unit = 1;
    d->sortnum = h->sortnum;
    // In a copy this field carries the number of the human that died, not that human's own
    // `nostop`.
    d->nostop = h->number;
    d->side = h->side;
    d->nation = h->nation;
    d->name = h->name;
    d->sex = h->sex;
    d->class_ = h->class_;
    d->max_life = h->max_life;
    d->x = h->x;
    d->y = h->y;
    for (int32_t i = 0; i < 4; ++i) {
        d->skill[i] = h->skill[i];
        d->base_skill[i] = h->base_skill[i];
        d->experience[i] = h->experience[i];
        d->limits[i] = h->limits[i];
    }
    d->attr[0] = h->attr[0];
    d->attr[1] = h->attr[1];
    d->active_attack = h->active_attack;
    d->attack_kind = h->attack_kind;
    d->speed = h->speed;
    d->defence = h->defence;
    d->importance = h->importance;
    d->last_mission = h->last_mission;
    d->colour1 = h->colour1;
    d->colour2 = h->colour2;
    d->colour_code = h->colour_code;
    d->colour_digit = h->colour_digit;
    d->gallery = h->gallery;
    d->gallery_name = h->gallery_name;
    d->face = h->face;
    d->face_seed = h->face_seed;
    d->speaker = h->speaker;
    d->voice = h->voice;
    ObjMapHooks().CopyPortraitAsDead(h, d);
    ObjectTable[d->number - 1] = d;
    ObjectsChanged = true;
}

// Ten units of cargo[3] make one crate and a remainder is lost: 37 gives 3. A driver with cargo
// kind 4 adds one more, so the count has to be taken while the driver is still linked to the
// vehicle.
int32_t SpecialCratesCarried(const tjednotka* o) {
    if (const tclovek* h = AsHuman(o)) return h->cargo_kind == 4 ? 1 : 0;
    if (const tvehicle* v = AsVehicle(o)) {
        int32_t n = v->cargo[3] > 0 ? v->cargo[3] / 10 : 0;
        if (const tclovek* d = AsHuman(v->driver); d != nullptr && d->cargo_kind == 4) ++n;
        return n;
    }
    return 0;
}

// Humans and crates give 0, which matches none of the weapon numbers tested by the caller.
int32_t WeaponOf(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon;
    if (const tbuilding* b = AsBuilding(o)) return b->turret_weapon;
    return 0;
}

// Sets down the humans of a building that goes away; the rest of its
// occupants are destroyed. The mason steps out at an entrance or the ring.
void EmptyBuilding(tbuilding* b, std::vector<tclovek*>& set_down) {
    TObjMapHooks& hooks = ObjMapHooks();
    // The list is copied and the slots emptied before anything is destroyed, because the nested
    // destroy_unit calls walk the occupant lists themselves and would otherwise change this one
    // during the loop.
    std::vector<pjednotka> occupants(b->occupants, b->occupants + (b->occupant_count < 16 ? b->occupant_count : 16));
    for (auto& slot : b->occupants) slot = nullptr;
    b->occupant_count = 0;
    for (size_t i = 0; i < occupants.size(); ++i) {
        pjednotka o = occupants[i];
        if (tclovek* h = AsHuman(o)) {
            // Occupants are dealt out over the six neighbours by list position, so the seventh
            // gets the same hex as the first. Nothing is placed yet: TakeOffMap does that once the
            // building is off the map, and destroys those that do not fit.
            h->x = b->x + HexDirX[i % 6];
            h->y = b->y + HexDirY[i % 6];
            h->inside = nullptr;
            h->activity = 0;
            set_down.push_back(h);
        } else if (o != nullptr) {
            destroy_unit(o, true);
        }
    }
    if (tclovek* m = AsHuman(b->mason)) {
        b->mason = nullptr;
        m->inside = nullptr;
        bool found = false;
        // Entrances are tried before the ring, and the first hex with a move cost of at least 1
        // wins. Unlike the occupants, the mason is placed at once, while the building still stands
        // on the map.
        for (const thexlist* l : {b->entrances, b->footprint_ring}) {
            if (l == nullptr || found) continue;
            const auto n = static_cast<int32_t>(l->hexes.size());
            for (int32_t i = 0; i < l->count && i < n && !found; ++i) {
                const int32_t x = b->x + (*l)[i].x, y = b->y + (*l)[i].y;
                if (GetHexMoveCost(x, y, 6) >= 1) {
                    // A mason whose goal was its own hex gets the new hex as its goal, so it does
                    // not set off back to the old one; any other goal is kept. The test needs the
                    // old x and y, so it comes before they are overwritten.
                    if (m->unitmode != 0 && m->goal_x == m->x && m->goal_y == m->y) {
                        m->goal_x = x;
                        m->goal_y = y;
                    }
                    m->x = x;
                    m->y = y;
                    found = true;
                }
            }
        }
        if (!found) {
            destroy_unit(m, true);
        } else {
            hooks.RecalcParameters(m);
            m->placed = 1;
            PlaceUnitOnMap(m, true);
        }
    }
    hooks.DissolveBaseOf(b);
}

// A human that goes leaves the vehicle it sits in: the vehicle loses its
// driver and is recalculated; a placed vehicle sees again with what it now
// has, so that its counters stay exactly undoable.
void LeaveVehicleForGood(tclovek* h, tvehicle* v) {
    // Sight is taken away with the old parameters and added again with the new ones. Recalculating
    // before the removal could subtract something other than what was counted.
    TObjMapHooks& hooks = ObjMapHooks();
    v->driver = nullptr;
    h->inside = nullptr;
    hooks.ReplaceUnitReferences(h);
    const bool on_map = v->placed != 0 && v->map_count > 0;
    if (on_map) ApplyObjectSightAll(v, false);
    hooks.RecalcParameters(v);
    if (on_map) ApplyObjectSightAll(v, true);
    // Losing the driver cancels the dying state only above 250 life: 251 clears it, 250 leaves it.
    if (v->life > 250) v->dying = 0;
}

// First cuts the ties between the object and its container or contents, then takes it off the map,
// and only then sets down the humans of a building, since the hexes they need may be under it.
void TakeOffMap(pjednotka o) {
    TObjMapHooks& hooks = ObjMapHooks();
    std::vector<tclovek*> set_down;
    bool in_vehicle = false;
    if (tclovek* h = AsHuman(o)) {
        // The flag is set for a human in a vehicle or in a building. Such a human occupies no hex,
        // so the map removal further down is skipped.
        if (tvehicle* v = AsVehicle(h->inside)) {
            in_vehicle = true;
            LeaveVehicleForGood(h, v);
        } else if (tbuilding* b = AsBuilding(h->inside)) {
            in_vehicle = true; // not on the map itself either
            // RemoveFromBuilding raises an error for a human that is neither occupant nor mason,
            // hence the test. In that case only the human's own pointer is cleared.
            if (HoldsHuman(b, h)) RemoveFromBuilding(b, h);
            else h->inside = nullptr;
        }
    } else if (tvehicle* v = AsVehicle(o)) {
        if (tclovek* d = AsHuman(v->driver)) d->inside = nullptr;
        v->driver = nullptr;
    } else if (tbuilding* b = AsBuilding(o)) {
        EmptyBuilding(b, set_down);
    }
    // A building may screen the sight of the units around it: they see
    // again without it, so that their counters stay exactly undoable.
    if (o->kind == kKindBuilding) RemoveUnitAndRefresh(o, true);
    else if (!in_vehicle) RemoveUnitWithTarget(o, true);
    // Being thrown out costs 200 life, with a floor of zero: 900 becomes 700, 150 becomes 0.
    // Parameters are recalculated after the loss and before the human is placed.
    for (tclovek* h : set_down) {
        h->life = h->life > 200 ? h->life - 200 : 0;
        NoteObjectChange(h);
        hooks.RecalcParameters(h);
        if (CanPlaceUnit(h)) {
            h->placed = 1;
            PlaceUnitOnMap(h, true);
        } else {
            destroy_unit(h, true);
        }
    }
    if (o->kind == kKindBuilding) hooks.MakeSelectionConsistent();
}

void DestroyUnitSteps(pjednotka o, bool create_dead_unit) {
    TObjMapHooks& hooks = ObjMapHooks();
    // Copies made by MakeDeadUnitCopy never stand on the map, so they skip all the steps for live
    // objects and only give up their slot, portrait and record.
    if (o->dead_unit != 0) {
        if (o->number > 0 && o->number <= kMaxObjects && ObjectTable[o->number - 1] == o)
            ObjectTable[o->number - 1] = nullptr;
        hooks.DropPortraitImage(o->number);
        // The copy owns the copy of the portrait; it goes with the record.
        if (tclovek* h = AsHuman(o); h != nullptr && h->portrait != nullptr) hooks.FreePortrait(h);
        FreeObjectRecord(o);
        return;
    }
    // This comes before the first side effect on a live object, so the later call from
    // EndObjectUpdate starts from an untouched record. Number 0 is excluded because
    // UpdatingObjectNumber is also 0 when no update runs.
    if (o->number != 0 && o->number == UpdatingObjectNumber) {
        DeferredDestroyNumber = o->number;
        return;
    }
    // A local human gets a real copy and a log message. In a multiplayer game other humans only
    // advance ObjectCount, which keeps the numbering in step with the machine that made the copy;
    // walks over the table must therefore accept empty slots.
    if (create_dead_unit && MissionRunning && o->kind == kKindHuman) {
        const tclovek* h = AsHuman(o);
        if (LocalSide != 0 && o->side == LocalSide) {
            MakeDeadUnitCopy(h);
            hooks.AddLogMessage(11, 2, o->x, o->y, 385, h->name);
        } else if (MultiplayerGame != 0 && ObjectCount < kMaxObjects) {
            ++ObjectCount; // the machine of the human's side made a copy under this number
        }
    }
    if (hooks.HasPendingList() && (LocalSide == 0 || o->side == LocalSide)) {
        hooks.ClearPendingList();
        InfoFullRefreshRequested = true;
    }
    // Position and direction are saved for two uses: to undo the temporary move to a landing
    // place, and to drop the crates after the record is freed.
    const int32_t ax = o->x, ay = o->y;
    const uint8_t adir = o->dir;
    const int32_t crates = SpecialCratesCarried(o);

    const int32_t weapon = WeaponOf(o);
    // The tests form one chain, so at most one of these hooks runs and the weapon numbers take
    // precedence over remote control.
    if (weapon == 10) hooks.DropLinkBeams(o);
    else if (weapon == 49) hooks.DropTimeLapseField(o);
    else if (const tvehicle* v = AsVehicle(o); v != nullptr && v->controller != nullptr) hooks.UnlinkRemoteVehicle(o);
    else if (const tclovek* h = AsHuman(o); h != nullptr && h->remote_count > 0) hooks.UnlinkControlledVehicles(o);
    // Either coordinate being nonzero counts as an exit; (0, 0) means there is none.
    if (const tbuilding* b = AsBuilding(o); b != nullptr && BuildingClassOf(b) == 34 && (b->teleport_x | b->teleport_y) != 0)
        hooks.RemoveTeleportExitMark(o);
    // The target goes with its holder. It is unlinked first, and marked as not placed so that the
    // nested call does not take it off the map.
    if (o->activity == 52 && o->action_target != nullptr) {
        pjednotka t = o->action_target;
        o->action_target = nullptr;
        t->placed = 0;
        destroy_unit(t, false);
    }
    // Up to half of the duration the landing place is still reserved. With a duration of 45 the
    // limit is 22, so progress 21 frees it and 22 does not. The object is moved there for a moment
    // because RemoveUnitFromMap works from the record's own position.
    if ((o->activity == kJumpActivity || o->activity == kTeleportActivity) &&
        o->act_progress < o->act_duration / 2 && o->placed != 0) {
        // The landing place of a jump or a teleport not yet made goes first.
        o->x = o->act_p1;
        o->y = o->act_p2;
        o->dir = static_cast<uint8_t>(o->act_p3);
        RemoveUnitFromMap(o, false);
        o->x = ax;
        o->y = ay;
        o->dir = adir;
    }
    // Clearing FocusObject2 here as well keeps the next block from resetting the order mode a
    // second time.
    if (ActiveObject == o) {
        hooks.ResetOrderMode();
        if (FocusObject2 == o) FocusObject2 = nullptr;
        ActiveObject = nullptr;
    }
    if (FocusObject2 == o) {
        hooks.ResetOrderMode();
        FocusObject2 = nullptr;
    }
    hooks.ClearUnitLinks(o);

    // Crates leave by a shorter path, without the hooks for containers, sounds, palettes and
    // bases. The order is the same: map, references, record.
    if (o->kind == kKindCrate) {
        hooks.DropFromMapView(o);
        hooks.ReplaceUnitReferences(o);
        if (o->placed != 0) RemoveUnitFromMap(o, false);
        DropReferencesTo(o);
        destroy_unit_structure(o);
        return;
    }
    ObjectsChanged = true;
    hooks.ObjectDestroyed(o);
    hooks.ReplaceUnitReferences(o);
    // Each part slot is emptied before its part is destroyed, so the nested call finds no link
    // back from this vehicle.
    if (tvehicle* v = AsVehicle(o); v != nullptr && v->vtype == 2) {
        for (TObjSlot& part : v->parts) {
            pjednotka p = part;
            part = nullptr;
            if (p != nullptr) destroy_unit(p, false);
        }
    }
    // An object that is not placed skips TakeOffMap but may still sit in a vehicle or have a
    // driver, and those links must be cut too.
    if (o->placed != 0) {
        TakeOffMap(o);
    } else if (tclovek* h = AsHuman(o)) {
        if (tvehicle* v = AsVehicle(h->inside)) LeaveVehicleForGood(h, v);
    } else if (tvehicle* v = AsVehicle(o)) {
        if (tclovek* d = AsHuman(v->driver)) d->inside = nullptr;
    }
    hooks.StopObjectSounds(o);
    // TakeOffMap has already cleared `inside` for a placed human, so the building test below
    // matters for one that was not placed.
    if (tclovek* h = AsHuman(o)) {
        if (h->charge != 0) hooks.RemoveMine(h->charge);
        // A human a building swallowed is neither its occupant nor its mason.
        if (tbuilding* b = AsBuilding(h->inside)) {
            if (HoldsHuman(b, h)) RemoveFromBuilding(b, h);
            else h->inside = nullptr;
        }
    }
    hooks.FreeObjectPalettes(o);
    hooks.DropFromMapView(o);
    DropReferencesTo(o);
    // Kind and side are copied because the next call frees the record. Extensions and bases are
    // worked out afterwards, when the building is no longer in the object table.
    const bool building = o->kind == kKindBuilding;
    const int32_t side = o->side;
    destroy_unit_structure(o);
    if (crates > 0) hooks.DropSpecialCrates(crates, ax, ay);
    if (building) {
        hooks.RelinkExtensions(side);
        hooks.RecalculateBases();
    }
}

} // namespace

void DropReferencesTo(const tjednotka* o) {
    if (o == nullptr) return;
    // A hex that still names it (a stale step target) is cleared too.
    if (o->kind == kKindBuilding) NoteSightTerrainChange(); // a building may screen sight
    // A hex is cleared only if it still names this object, so a unit that has since taken the hex
    // keeps it.
    ForEachCoveredHex(o, [o](int32_t x, int32_t y) {
        if (thexcell* h = HexAt(x, y); h != nullptr && h->unit == o) h->unit = nullptr;
    });
    // The quick path skips the walk over all objects, but the two focus pointers still have to be
    // cleared here.
    if (!MayBeHeld(o)) {
        if (ActiveObject == o) ActiveObject = nullptr;
        if (FocusObject2 == o) FocusObject2 = nullptr;
        return;
    }
    ForEveryObject([o](pjednotka p) {
        if (p == o) return;
        if (p->attack_target == o) p->attack_target = nullptr;
        if (p->action_target == o) p->action_target = nullptr;
        if (p->healer == o) p->healer = nullptr;
        if (p->transport == o) p->transport = nullptr;
        // Only the requester is cleared; the link stays in the chain of p. The next line handles
        // the opposite case, an object serving a link that belongs to `o`.
        for (tmakeway* r = p->request; r != nullptr; r = r->next)
            if (r->requester == o) r->requester = nullptr;
        if (p->serve_request != nullptr && InChain(o->request, p->serve_request)) p->serve_request = nullptr;
        if (tclovek* h = AsHuman(p)) {
            if (h->inside == o) h->inside = nullptr;
            if (h->tamer == o) h->tamer = nullptr;
        } else if (tvehicle* v = AsVehicle(p)) {
            if (v->driver == o) v->driver = nullptr;
            if (v->controller == o) v->controller = nullptr;
            for (TObjSlot& part : v->parts)
                if (part == o) part = nullptr;
        } else if (tbuilding* b = AsBuilding(p)) {
            if (b->mason == o) b->mason = nullptr;
            for (TObjSlot& e : b->ext)
                if (e == o) e = nullptr;
            // Closes the gap in place: A, o, B with a count of 3 becomes A, B with a count of 2.
            // The slots after the new count are set to null, which is the state MayBeHeld checks
            // for.
            int32_t n = 0;
            for (int32_t i = 0; i < b->occupant_count && i < kMaxOccupants; ++i)
                if (b->occupants[i] != o) b->occupants[n++] = b->occupants[i];
            for (int32_t i = n; i < kMaxOccupants; ++i) b->occupants[i] = nullptr;
            b->occupant_count = static_cast<uint8_t>(n);
        }
    });
    if (ActiveObject == o) ActiveObject = nullptr;
    if (FocusObject2 == o) FocusObject2 = nullptr;
}

// A null object is ignored. Nested calls pass through here too, so an exception deep inside meets
// this handler once per level.
void destroy_unit(pjednotka o, bool CreateDeadUnit, bool /*Force*/) {
    if (o == nullptr) return;
    try {
        DestroyUnitSteps(o, CreateDeadUnit);
    } catch (...) {
        RaiseWithHeading("procedure destroy_unit(obj:pjednotka; CreateDeadUnit: Boolean = True; Force: Boolean = False); ");
    }
}

void destroy_unit_structure(pjednotka o) {
    if (o == nullptr) return;
    try {
        // The slot is compared with the object itself, so a number whose slot holds another object
        // does not erase that one. Anything not found in the table is taken to be on the negative
        // list.
        if (o->number > 0 && o->number <= kMaxObjects && ObjectTable[o->number - 1] == o)
            ObjectTable[o->number - 1] = nullptr;
        else
            UnlinkNegativeObject(o);
        ObjMapHooks().DropPortraitImage(o->number);
        if (tclovek* h = AsHuman(o); h != nullptr && h->portrait != nullptr) ObjMapHooks().FreePortrait(h);
        // The number is cleared only after the slot and the portrait image, both of which are
        // found through it.
        o->number = 0;
        FreeObjectRecord(o);
    } catch (...) {
        RaiseWithHeading("procedure destroy_unit_structure(obj:pjednotka); ");
    }
}

// The mark is cleared first, and EndObjectUpdate has already reset the updating number, so this
// call is not deferred again. The lookup by number makes it a no-op if the object is already gone.
void DestroyDeferredObject(int32_t number) {
    DeferredDestroyNumber = 0;
    if (pjednotka o = GetObjectByNumber(number)) destroy_unit(o, true);
}

} // namespace korv
