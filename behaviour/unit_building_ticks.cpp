/*
 * Runs one tick of production, research, their pause, a vehicle's drive into a building and the
 * change of an assembled behemoth into a vehicle. Occupants of the right class push act_progress
 * through the installed stage hooks, while the first order of the building pauses, resumes or
 * cancels the work. A pause keeps the progress, and a cancel returns the cost or raises an event
 * before the progress is reset. Research progress is shared by a side through TechState, and the
 * building only holds a copy of it.
 */
#include "behaviour/unit_building_ticks.h"

#include <cmath>

#include "behaviour/orders.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/unit_hooks.h"
#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/economy/script_events.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kResearchCancel = 58;
constexpr int32_t kSpecResearchCancel = 47;
constexpr int32_t kBehemothConstructed = 44;

char FirstCode(const tjednotka* o) { return o->orders != nullptr ? o->orders->code : 0; }

// Changes the activity without touching act_progress, so work paused at 120 resumes at 120.
void Restart(tbuilding* b, int32_t activity) {
    b->activity = activity;
    NoteActivitySet(b);
    RecalcBase(b->base);
    b->act_flag = 1;
}

// Back to idle after a cancel: progress 1, the base recomputed.
void Idle(tbuilding* b) {
    b->activity = 0;
    b->act_progress = 1;
    RecalcBase(b->base);
    b->act_flag = 1;
}

bool IsFactory(int32_t cls) { return cls == 2 || cls == 3; }
bool IsLab(int32_t cls) { return cls == 6 || cls == 7 || cls == 8 || cls == 39; }

// A cancelled production returns its cost: the weapon's alone when the
// building that was to receive it still waits, else the whole vehicle's;
// cans and siberium fall with the progress to one half, oil comes back whole.
void ReturnProductionCost(tbuilding* b) {
    const long double done = b->act_duration > 0 ? static_cast<long double>(b->act_progress) / b->act_duration : 0.0L;
    // At progress 300 of 600 the factor is 1 - 0.5 * 0.5 = 0.75. A duration of 0 counts as nothing
    // done and gives 1. This must run before Idle, which sets the progress to 1.
    const long double factor = 1.0L - done * 0.5L;
    int32_t out[5] = {};
    tjednotka* waiting = b->action_target;
    if (waiting != nullptr && waiting->activity == 37) {
        waiting->activity = 0;
        GetVehicleCostScaled(0, 0, 0, out, factor, b->construct[3]);
    } else {
        GetVehicleCostScaled(b->construct[0], b->construct[1], b->construct[2], out, factor, b->construct[3]);
    }
    AddToBaseStore(b->base, out);
}

bool HasResourceTwo(const tbuilding* b) { return b->base != 0 && WorldLinks().BaseStore(b->base, 2) > 0; }

// The occupants of a class type do their part of the building's work on the
// 20th tick of their own 25-tick cycle.
template <typename Work> void OccupantsWork(tbuilding* b, int32_t class_type, bool reset_idle, Work work) {
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) {
        pjednotka h = b->occupants[i];
        if (h == nullptr || GetHumanClassType(h) != class_type) continue;
        // The counter belongs to the occupant, not the building, so several occupants can do their
        // steps on different ticks. It is not advanced here.
        if (h->act_progress > 24) h->act_progress = 0;
        if (h->act_progress != 20 || !CanBuildingWork(b)) continue;
        work(h);
        if (reset_idle) h->idle_ticks = 0;
    }
}

int32_t PercentDone(const tbuilding* b) {
    if (b->act_duration <= 0) return 0;
    // A half rounds to the even number in the default rounding mode: 1 of 8 is 12.5 and gives 12.
    return static_cast<int32_t>(std::nearbyint(100.0L * b->act_progress / b->act_duration));
}

// The two events order their arguments differently: a technology comes with its number first, the
// other kind with the building first and the percentage done. The percentage needs the progress as
// it was before Idle.
void RaiseResearchCancel(const tbuilding* b) {
    if (b->research != 0)
        raise_event2(kResearchCancel, b->research, b->number);
    else
        raise_event2(kSpecResearchCancel, b->number, PercentDone(b));
}

// An occupant consumed by the production leaves the building and is gone.
void ConsumeOccupant(tbuilding* b, pjednotka h) {
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) {
        if (b->occupants[i] != h) continue;
        // The occupants behind him move up one place, which keeps the list free of gaps; the last
        // slot is then emptied.
        for (int32_t j = i + 1; j < b->occupant_count && j < 16; ++j) b->occupants[j - 1] = b->occupants[j];
        b->occupants[--b->occupant_count] = nullptr;
        break;
    }
    if (tclovek* p = AsHuman(h)) p->inside = nullptr;
    h->placed = 0;
    UnitInterfaceHooks().PlayNatureSound(h);
    destroy_unit(h, false, false);
}

} // namespace

void ProductionTick(tbuilding* b) {
    const int32_t cls = BuildingClassOf(b);
    if (!IsFactory(cls)) {
        // An add-on works while its factory produces.
        const tjednotka* factory = b->ext[0];
        if (factory == nullptr || factory->activity != 23) {
            b->activity = 0;
            b->act_flag = 1;
            RecalcBase(b->base);
        }
        return;
    }
    TUnitStageHooks& st = UnitStageHooks();
    // With construct[2] at 5, the first quarter needs an occupant to be consumed, and without one
    // no work is done. For a duration of 400 that is progress 0 to 99.
    const bool consumes = b->construct[2] == 5 && b->act_progress < b->act_duration / 4;
    pjednotka picked = consumes ? PickOccupantByClass(b) : nullptr;
    if (!consumes || picked != nullptr) {
        const bool has_target = b->action_target != nullptr;
        OccupantsWork(b, 3, true, [&](pjednotka h) {
            if (RollPowerSupply(b->base)) st.ProduceStep(h, b, has_target);
        });
    }
    // The progress is read again after the work. The occupant goes on the tick that crosses the
    // quarter, and on later ticks `consumes` is false, so no second one is taken.
    if (picked != nullptr && b->act_progress >= b->act_duration / 4) ConsumeOccupant(b, picked);
    if (FirstCode(b) == '_') {
        FinishOrder(b, false);
        Restart(b, 30);
    }
    const tjednotka* t = b->action_target;
    const bool nothing_made = t == nullptr && b->construct[0] == 0;
    // Besides an 'x' order, production ends when the target has left activity 37 or when there is
    // neither a target nor a chassis to make. Only the 'x' order is there to be finished.
    if (FirstCode(b) == 'x' || (t != nullptr && t->activity != 37) || nothing_made) {
        ReturnProductionCost(b);
        if (FirstCode(b) == 'x') FinishOrder(b, true);
        Idle(b);
    }
}

void ResearchTick(tbuilding* b) {
    TUnitStageHooks& st = UnitStageHooks();
    const int32_t tech = b->research;
    if (tech != 0 && tech <= MaxTechs && IsSideNumber(b->side)) {
        ttechstate& state = TechState[tech][b->side];
        // Progress is taken from the side's record and written back after the work, so two labs on
        // one technology add to the same count. Once the technology is researched, the lab jumps
        // to its full duration. A cancel leaves the record alone, and research begun again goes on
        // from there.
        b->act_progress = state.researched != 0 ? b->act_duration : state.progress;
        const bool needs_power = tech_table[tech].lab != 9;
        OccupantsWork(b, 4, true, [&](pjednotka h) {
            if (!needs_power || RollPowerSupply(b->base)) st.ResearchStep(h, b);
        });
        if (b->act_progress < 1) b->act_progress = 1;
        state.progress = b->act_progress;
    } else if (b->action_target == b) {
        OccupantsWork(b, 4, false, [&](pjednotka h) {
            if (RollPowerSupply(b->base)) st.ResearchStep(h, b);
        });
    }
    if (FirstCode(b) == '_') {
        FinishOrder(b, false);
        Restart(b, 30);
    } else if (FirstCode(b) == 'x') {
        FinishOrder(b, false);
        RaiseResearchCancel(b);
        Idle(b);
    }
}

void PausedTick(tbuilding* b) {
    const int32_t cls = BuildingClassOf(b);
    const char first = FirstCode(b);
    if (IsFactory(cls)) {
        if (first == '_') {
            FinishOrder(b, false);
            Restart(b, 23);
        } else if (first == 'x') {
            ReturnProductionCost(b);
            FinishOrder(b, false);
            Idle(b);
        }
    } else if (IsLab(cls)) {
        if (first == '_') {
            FinishOrder(b, false);
            Restart(b, 26);
        } else if (b->act_progress < b->act_duration && first != 'x') {
            if (b->research != 0 && b->research <= MaxTechs && IsSideNumber(b->side))
                b->act_progress = TechState[b->research][b->side].progress;
        } else {
            b->activity = 0;
            // Progress at the full duration means the work is complete, so the lab goes idle
            // without a cancel event and the order stays. The test has to come before the progress
            // is set to 1.
            if (b->act_progress < b->act_duration) {
                FinishOrder(b, false);
                RaiseResearchCancel(b);
            }
            b->act_progress = 1;
            RecalcBase(b->base);
            b->act_flag = 1;
        }
    } else if (cls == 26 && first == '_') {
        FinishOrder(b, false);
        b->act_flag = 1;
        // Activity 28 resumes only if the base has some of resource 2; otherwise the building goes
        // to activity 49.
        if (HasResourceTwo(b))
            Restart(b, 28);
        else
            b->activity = 49;
    }
}

void VehicleEntersTick(tvehicle* v) {
    if (v->act_progress < v->act_duration - 2) {
        ++v->act_progress;
    } else if (v->act_progress != v->act_duration - 1) {
        ++v->act_progress;
        tbuilding* b = AsBuilding(v->action_target);
        if (tclovek* d = AsHuman(v->driver)) {
            const int32_t capacity = b != nullptr && b->btype <= MaxBuildings ? tdefbuildings.buildings[b->btype].humans : 0;
            // The occupant list has 16 places whatever the building table allows. A driver who
            // finds no room is put out beside the vehicle, and this happens while x and y still
            // hold its old position.
            if (b != nullptr && b->occupant_count < capacity && b->occupant_count < 16) {
                b->occupants[b->occupant_count++] = d;
                d->x = b->x;
                d->y = b->y;
                d->inside = b;
                v->driver = nullptr;
                RecalcHumanParams(d);
                RecalcBuildingParams(b);
                RecalcVehicleParams(v);
                RemoveUnitFromMap(b, true);
                PlaceUnitOnMap(b, true);
                RemoveUnitWithTarget(v, true);
                PlaceUnitOnMap(v, true);
            } else {
                EvacuateVehicleDriver(v);
            }
        }
        if (b != nullptr) {
            b->activity = 52;
            b->action_target = v;
            b->act_progress = 0;
            b->act_duration = 300;
            b->act_flag = 1;
        }
        // The vehicle leaves the map before its coordinates change to the target hex.
        RemoveUnitWithTarget(v, true);
        v->placed = 0;
        v->x = v->to_x;
        v->y = v->to_y;
        v->activity = 59;
        v->act_progress = 1;
        v->act_duration = 20;
        v->act_flag = 1;
        RebuildStatusMarks();
    }
}

void BehemothAssembledTick(pjednotka o) {
    // Copied first, because the object is gone after destroy_unit and the new vehicle needs its
    // place, heading and side.
    const int32_t x = o->x, y = o->y, dir = o->dir, side = o->side;
    UpdatingObjectNumber = 0;
    DeferredDestroyNumber = 0;
    destroy_unit(o, false, false);
    // If no vehicle can be created, no event is raised, and the assembled object is gone all the
    // same.
    if (tvehicle* b = CreateChassis25Vehicle(x, y, dir, side)) {
        raise_event1(kBehemothConstructed, b->number);
        b->activity = 57;
        b->act_progress = 1;
        b->act_duration = 35;
        b->act_flag = 1;
    }
}

} // namespace korv
