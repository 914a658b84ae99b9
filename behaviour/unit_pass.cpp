#include "behaviour/unit_pass.h"

#include "behaviour/unit_hooks.h"
#include "behaviour/unit_ops.h"
#include "behaviour/unit_update.h"
#include "world/combat/impacts.h"
#include "world/combat/time_lapse.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/objects/worldlinks.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/units/destruction.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {

int32_t Searchcredits = 0;
int32_t FirstUnitSlot = 1;
int32_t NextFirstUnitSlot = 0;
tsidefacts SideFacts[kSides];
bool LinkUnitsPresent = false;
bool DialogueMode = false;


namespace {

constexpr int32_t kCreditsPerTick = 2000;
constexpr int32_t kLandingWindow = 525;
constexpr int32_t kLandingAnnounce = 60;
// How many slots ahead the walks ask for the records' per-tick lines: the
// facts walk does little per object, the update and weapon walks much.
constexpr int32_t kFactsAhead = 8;
constexpr int32_t kUpdateAhead = 2;

bool ObserverMode() { return LocalSide == 0 || WorldLinks().LocalSideSeesAll(); }

bool SeenByLocalSide(const tjednotka* o) { return o->seen_by[GetVisionSlot(LocalSide)] > 0; }

bool IsSpecialClass(int32_t c) { return c == 5 || c == 8 || c == 9; }

void NoteSelection(tsidefacts& r, const tjednotka* o) {
    if (o->unitmode == 0)
        r.selected_hold = true;
    else
        r.selected_free = true;
}

void CountControl(tsidefacts& r, int32_t control) {
    if (control == 2) ++r.remote_count;
    if (control == 3) ++r.computer_count;
}

void FactsOf(tjednotka* o, bool& hint15_open) {
    tsidefacts& r = SideFacts[o->side];
    if (tclovek* h = AsHuman(o)) {
        if (IsSpecialClass(h->class_)) ++r.special_class_count;
        if (h->activity == 22 && IsSpecialClass(h->new_class)) ++r.special_class_count;
        if (h->nation < 4) r.nation_present[h->nation] = true;
        if (h->selected != 0 && h->inside == nullptr) NoteSelection(r, h);
    } else if (tvehicle* v = AsVehicle(o)) {
        CountControl(r, v->control);
        if (v->selected != 0) NoteSelection(r, v);
    } else if (tbuilding* b = AsBuilding(o)) {
        const int32_t cls = BuildingClassOf(b);
        if (IsReady(b)) {
            if (cls == 6 || cls == 7 || cls == 8) {
                for (const uint8_t addon : {b->addon1, b->addon2}) {
                    switch (GetBuildingClass(addon)) {
                        case 11: r.addon11 = true; break;
                        case 12: r.addon12 = true; break;
                        case 13: r.addon13 = true; break;
                        case 15: r.addon15 = true; break;
                        default: break;
                    }
                }
            }
            if (cls == 2 || cls == 3) {
                r.factory = true;
                if ((b->activity == 23 || b->activity == 24) && b->act_progress != b->act_duration)
                    CountControl(r, b->construct[2]);
            }
        }
        if (cls == 33) ++r.computer_count;
        if (hint15_open && b->side == LocalSide && (cls == 32 || cls == 33) && b->turret_weapon == 0 &&
            b->activity != 18 && b->activity != 29) {
            UnitInterfaceHooks().ShowCommonHint(15);
            hint15_open = false;
        }
    }
    if (HasWeapon10(o) && r.link_count < kMaxLinkUnits) {
        r.link_units[r.link_count++] = o;
        LinkUnitsPresent = true;
    }
}

bool LocalSideDetects(int32_t tech, bool addon) { return HasResearched(LocalSide, tech) && addon; }

void LandingPass() {
    tsidefacts& L = SideFacts[LocalSide];
    tnegnode* n = NegativeObjects;
    while (n != nullptr) {
        tnegnode* next = n->next;
        pjednotka o = n->obj;
        const int32_t t = o->anim3;
        if (t >= 0 && GameTick <= t && t <= GameTick + kLandingWindow) {
            if (t <= GameTick + kLandingAnnounce) {
                L.notice = LocalSideDetects(7, L.addon15) || SeenByLocalSide(o) || ObserverMode();
                if (o->placed == 0 && !PlaceUnitNear(o, 3)) {
                    destroy_unit(o, true, false);
                    n = next;
                    continue;
                }
                MarkObjectGround(o, o->x, o->y, 0);
                if (t == GameTick + kLandingAnnounce) UnitInterfaceHooks().AddSmallExplosion(o->x, o->y, L.notice);
            }
            if (LocalSideDetects(9, L.addon12)) {
                L.notice = true;
                if (t == GameTick + 520) UnitInterfaceHooks().PlayDetectionSound();
            }
        }
        if (L.notice && t == GameTick) {
            TUnitInterfaceHooks& ui = UnitInterfaceHooks();
            pjednotka h = FindNearestVisibleHuman(o->x, o->y, LocalSide);
            if (h != nullptr) ui.PlayExclamation(h, 6, 26, false);
            ui.AddLogMessage(2, o->x, o->y, 381, {});
            if (LocalSideDetects(7, L.addon15) && !SeenByLocalSide(o) && !ObserverMode()) ui.RememberCrate(o);
        }
        n = next;
    }
}

// Whether LandingPass acts in this tick: a crate of the separate list lands
// or is announced (its time within the landing window). Otherwise it only
// reads.
bool LandingDue() {
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        const int32_t t = n->obj->anim3;
        if ((t >= 0 && GameTick <= t && t <= GameTick + kLandingWindow) || t == GameTick) return true;
    }
    return false;
}

// The arrival step of table slot i (0-based): a human off the map whose time
// has come is placed, or announced while its time is near. False when the
// slot holds no such human: then nothing was read but its record.
bool ArriveAt(int32_t i, tsidefacts& L) {
    tclovek* h = AsHuman(ObjectTable[i]);
    if (h == nullptr || h->placed != 0) return false;
    const int32_t t = h->anim3;
    if (t < GameTick || t > GameTick + kLandingWindow) return false;
    if (t == GameTick && PlaceUnitNear(h, 3)) {
        MarkObjectGround(h, h->x, h->y, 0);
        SetUnitTickStamp(h);
    }
    if (LocalSideDetects(9, L.addon12)) L.notice = true;
    if (t == GameTick + kLandingAnnounce) UnitInterfaceHooks().AddSmallExplosion(h->x, h->y, true);
    return true;
}

// The arrival step of every slot in order. `waiting`, when not nil, lists
// in ascending order the slots below `walked` that held a human off the map
// when the side facts were gathered: until one of them acts nothing can have
// changed any record, so the other slots below `walked` are passed over
// without reading their records; after it, the table is walked on.
void ArrivalPass(const uint16_t* waiting, int32_t count, int32_t walked) {
    tsidefacts& L = SideFacts[LocalSide];
    int32_t i = 0;
    if (waiting != nullptr) {
        int32_t k = 0;
        while (k < count && !ArriveAt(waiting[k], L)) ++k;
        i = k < count ? waiting[k] + 1 : walked;
    }
    for (; i < ObjectCount; ++i) ArriveAt(i, L);
}

// Beyond its own lines a unit's update and weapon step read its first order,
// and its hex while a time field may slow it (`hexes`): asked for once its
// lines are on the way (kUpdateAhead slots later than them), a slot before
// the update comes to it.
void PrefetchOwnReads(const tjednotka* o, bool hexes) {
    if (o == nullptr) return;
    if (hexes)
        if (const thexcell* h = HexAt(o->x, o->y)) __builtin_prefetch(&h->timelapse);
    if (o->orders != nullptr) __builtin_prefetch(o->orders);
}

// The slot `by` after `slot` round a table of `count` (by <= count).
int32_t Ahead(int32_t slot, int32_t by, int32_t count) { return slot + by <= count ? slot + by : slot + by - count; }

pjednotka PlacedSlot(int32_t slot) {
    pjednotka o = ObjectTable[slot - 1];
    return o != nullptr && o->placed != 0 ? o : nullptr;
}

} // namespace

bool SideFactFlag(int32_t side, int32_t flag) {
    if (!IsSideNumber(side)) return false;
    const tsidefacts& f = SideFacts[side];
    switch (flag) {
    case 0: return f.addon15;
    case 1: return f.addon12;
    case 2: return f.addon11;
    case 3: return f.addon13;
    case 4: return f.factory;
    case 5: return f.selected_hold;
    case 6: return f.selected_free;
    case 7: return f.notice;
    case 8: return f.impact24;
    default: return false;
    }
}

void SetDialogueSwitches(bool on) {
    DialogueMode = on;
    ActionStopped = on;
}

void ResetSearchCredits() {
    Searchcredits = 0;
    FirstUnitSlot = 1;
    NextFirstUnitSlot = 0;
}

void UpdateAllUnits() {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    if (Searchcredits > kCreditsPerTick) Searchcredits = kCreditsPerTick;
    Searchcredits += kCreditsPerTick;
    AgePositionIndex();
    if (GameTick % 350 == 0) ui.RecordSideHistory();
    bool hint15_open = !ui.CommonHintShown(15);
    for (tsidefacts& f : SideFacts) f = tsidefacts{};
    LinkUnitsPresent = false;

    // The facts walk lists the humans off the map for the arrival step when
    // the landing step between them only reads (nothing then runs between
    // the two that could place a human, take one off or make one).
    static_assert(kMaxObjects <= 65536, "the list holds slot numbers in 16 bits");
    static uint16_t waiting[kMaxObjects];
    const bool landing = LandingDue();
    int32_t waiting_count = 0;
    const int32_t n = ObjectCount;
    for (int32_t slot = 1; slot <= n; ++slot) {
        if (slot + kFactsAhead <= n) {
            PrefetchTickLines(ObjectTable[slot + kFactsAhead - 1], 1);
            PrefetchKindLine(ObjectTable[slot + kFactsAhead - 1]);
        }
        pjednotka o = ObjectTable[slot - 1];
        if (o == nullptr) continue;
        if (o->placed != 0) FactsOf(o, hint15_open);
        else if (o->kind == kKindHuman) waiting[waiting_count++] = static_cast<uint16_t>(slot - 1);
    }
    LandingPass();
    ArrivalPass(landing ? nullptr : waiting, waiting_count, n);
    if (HasPendingImpactOfType(24)) SideFacts[LocalSide].impact24 = true;

    if (ui.SelectionLeader() == nullptr) {
        pjednotka single = ui.SingleSelection();
        if (single != nullptr && IsCommandable(single)) ui.SetSelectionLeader(single);
    }

    if (!DialogueMode) {
        NextFirstUnitSlot = 0;
        // Objects made during the loop wait for the next tick.
        const int32_t count = ObjectCount;
        const int32_t first = FirstUnitSlot;
        // From slot first on round the table (first wrapped into 1..count).
        int32_t slot = count > 0 ? ((first - 1) % count + count) % count + 1 : 0;
        const bool hexes = HexesMaySlowTime();
        for (int32_t i = 1; i <= count; ++i) {
            if (i + 2 * kUpdateAhead <= count) {
                PrefetchTickLines(ObjectTable[Ahead(slot, 2 * kUpdateAhead, count) - 1], kTickLines);
                PrefetchOwnReads(ObjectTable[Ahead(slot, kUpdateAhead, count) - 1], hexes);
            }
            if (pjednotka o = PlacedSlot(slot)) UpdateUnit(o);
            slot = slot == count ? 1 : slot + 1;
        }
        if (NextFirstUnitSlot > 0) FirstUnitSlot = NextFirstUnitSlot;
    }

    if (pjednotka leader = ui.SelectionLeader())
        if (leader->activity != 18 && leader->life <= 250 && !IgnoresWounds(leader)) ui.ChooseSelectionLeader();

    const bool hexes = HexesMaySlowTime();
    TUnitStageHooks& stages = UnitStageHooks();
    for (int32_t slot = 1; slot <= ObjectCount; ++slot) {
        if (slot + 2 * kUpdateAhead <= ObjectCount) {
            PrefetchTickLines(ObjectTable[slot + 2 * kUpdateAhead - 1], kTickLines);
            PrefetchOwnReads(ObjectTable[slot + kUpdateAhead - 1], hexes);
        }
        pjednotka o = PlacedSlot(slot);
        if (o == nullptr || o->frozen != 0) continue;
        stages.WeaponStep(o, !DialogueMode);
        // A behemoth's weapon step is all it does here: it burns no fuel.
        if (tvehicle* v = AsVehicle(o); v != nullptr && v->vtype != 2 && !DialogueMode) ConsumeVehicleFuel(v);
    }
}

void HashUnitPass(TStateHasher& h) {
    h.Add(Searchcredits);
    h.Add(FirstUnitSlot);
    h.Add(NextFirstUnitSlot);
    h.Add(static_cast<uint8_t>(DialogueMode));
    h.Add(static_cast<uint8_t>(ActionStopped));
}

} // namespace korv
