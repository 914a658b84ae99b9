// The worker half of a skirmish step: how many units of each list go to
// each job, which units they are, and the orders for the workers, the
// factories and laboratories and the buildings upgraded or armed. Every
// order is a commanded one.
#include <algorithm>

#include "ai/mc_skirmish_work.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "world/economy/bases.h"
#include "world/geometry/hex.h"
#include "world/rules/def_buildings.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// What one unit of each list adds to a job's load, indexed by list number. A job of quota 4 takes
// two units of list 0, since load 3 is still below 4, and ends at 6.
constexpr int32_t kCapacity[4] = {3, 5, 1, 1};

torder* Give(tjednotka* o, char code, bool replace) {
    torder* r = replace ? ReplaceOrders(o, 1) : AppendOrder(o, 1);
    r->code = code;
    return r;
}

tjednotka* ContainerOf(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->inside.get() : nullptr;
}

// The unit leaves its vehicle or building; the one that takes the orders
// that follow comes back (the vehicle for a human in a vehicle).
tjednotka* LeaveContainer(tjednotka* o) {
    // The old queue goes first, so the leaving order runs ahead of what the caller adds. Callers
    // must append to the returned unit, as replacing would lose the leaving order.
    ClearOrders(o);
    tjednotka* c = ContainerOf(o);
    if (AsVehicle(c) != nullptr) {
        Give(c, 'U', true);
        return c;
    }
    if (AsBuilding(c) != nullptr) Give(o, 'u', false);
    return o;
}

// Queues up to three orders: leave the present container, enter building, change class. Each is
// skipped when not needed: a unit already in building neither leaves nor enters, and one of the
// class wanted, or in activity 22, gets no change. The unit returned is the one to take further
// orders.
tjednotka* SendToChangeClass(tjednotka* o, int32_t cls, tjednotka* building) {
    if (GetHumanClassType(o) == 6) {
        if (cls == 1) cls = 15;
        else if (cls == 2) cls = 16;
    }
    ClearOrders(o);
    tjednotka* c = ContainerOf(o);
    tjednotka* to = o;
    if (AsVehicle(c) != nullptr) {
        Give(c, 'U', true);
        to = c;
    } else if (AsBuilding(c) != nullptr && c != building) {
        Give(o, 'u', false);
    }
    if (building != nullptr && c != building) Give(to, 'e', false)->p3 = building->number;
    if (GetHumanClass(o) != cls && o->activity != 22) Give(to, '!', false)->p4 = cls;
    return to;
}

int32_t JobDistance(const tmcsjob& j, const tjednotka* u) {
    if (j.target != nullptr) return ObjectDistance(u, j.target);
    return HexDistance(u->x, u->y, j.value1, j.value2);
}

bool Carrying(const tclovek* h) { return h->cargo_kind > 0; }

bool IsFreeParked(const tmcsworkspace& w, const tjednotka* v) {
    return v != nullptr && v->kind == kKindVehicle && v->mc_task == 0 && IntSetContains(v->number, w.data->parkingSet);
}

void RemoveAssigned(tmcsjob& j, int32_t number) { RemoveFromIntSet(number, j.assigned); }

// Only the first assigned unit builds. A human not of class 2 gets just the orders to change, and
// 'B' waits until a step finds him in class 2.
void ConstructNew(tmcsworkspace& w, tmcsjob& j) {
    tjednotka* u = GetObjectByNumber(j.assigned.values[0]);
    if (u == nullptr) return;
    if (u->kind == kKindHuman && GetHumanClass(u) != 2) {
        if (j.building != nullptr) SendToChangeClass(u, 2, j.building);
        return;
    }
    int32_t kind = 0;
    if (j.item != nullptr && j.item->type == kMcsBuild) {
        const int32_t cls = j.item->buildClass;
        kind = FindBuildingKind(cls >= 9 && cls <= 15 ? 6 : cls, u->nation);
    } else {
        kind = j.value4;
    }
    // Walks back to the first kind in the upgrade chain, since an upgraded kind has to start as
    // the one it came from. The range test keeps the table index valid, and guard ends the walk if
    // the table should loop.
    for (int32_t guard = 0; guard < MaxBuildings && kind >= 1 && kind <= MaxBuildings; ++guard) {
        const int32_t from = tdefbuildings.buildings[kind].upgraded_from;
        if (from < 0) break;
        const int32_t next = FindBuildingKind(from, u->nation);
        if (next == kind) break;
        kind = next;
    }
    tjednotka* to = LeaveContainer(u);
    torder* b = Give(to, 'B', false);
    b->p1 = j.value1;
    b->p2 = j.value2;
    b->p4 = kind;
    b->p5 = j.value3;
    (void)w;
}

// Acts on what the target is doing. An idle one gets its upgrade or arming order and the workers
// walk to it; one in kActBuilding gets helpers; one researching or in activity 30 is stopped
// first. Other activities are left alone. The target must not be null.
void ConstructOn(tmcsjob& j) {
    tjednotka* b = j.target;
    const int32_t type = j.item != nullptr ? j.item->type : kMcsBuild;
    if (b->activity == 0) {
        if (type == kMcsBuild) {
            Give(b, 'b', true)->p4 = j.item != nullptr ? j.item->buildClass : 0;
        } else {
            const int32_t cls = GetBuildingClass(j.value4);
            if (cls == 32) Give(b, '2', true);
            else if (cls == 33) Give(b, '3', true);
            else ClearOrders(b);
        }
        for (int32_t i = 0; i < j.assigned.count; ++i)
            if (tjednotka* u = GetObjectByNumber(j.assigned.values[i])) Give(u, 'M', true)->p3 = b->number;
    } else if (b->activity == kActBuilding) {
        const bool depot_ready = j.building != nullptr && IsReady(j.building);
        for (int32_t i = 0; i < j.assigned.count; ++i) {
            tjednotka* u = GetObjectByNumber(j.assigned.values[i]);
            if (u == nullptr) continue;
            tjednotka* to = u;
            const int32_t cls = GetHumanClass(u);
            if (u->kind != kKindHuman || cls == 0 || cls == 2 || cls == 16) {
                ClearOrders(u);
            } else if (cls == 12 || cls == 15 || cls == 17) {
                if (j.building != nullptr) to = SendToChangeClass(u, 2, j.building);
                else ClearOrders(u);
            } else if (i + 1 <= AsHuman(u)->skill[1] && b->act_progress < b->act_duration / 2 && depot_ready) {
                // Changing class is allowed only early in the work and by rank: the third unit
                // assigned needs skill[1] of at least 3, progress must be under half, such as
                // below 50 of 100, and the depot must be ready. Others help in the class they
                // have.
                to = SendToChangeClass(u, 2, j.building);
            } else {
                ClearOrders(u);
            }
            Give(to, 'h', false)->p3 = b->number;
        }
    } else if (b->activity == kActResearching || b->activity == 30) {
        Give(b, 'x', true);
        Give(b, 'b', false)->p4 = j.item != nullptr ? j.item->buildClass : 0;
        for (int32_t i = 0; i < j.assigned.count; ++i)
            if (tjednotka* u = GetObjectByNumber(j.assigned.values[i])) Give(u, 'M', true)->p3 = b->number;
    }
}

void Produce(tmcsjob& j) {
    tjednotka* f = j.building;
    if (f == nullptr) return;
    bool manned = false;
    for (int32_t i = 0; i < j.assigned.count; ++i) {
        tjednotka* u = GetObjectByNumber(j.assigned.values[i]);
        if (u == nullptr) continue;
        if (GetHumanClassType(u) == 6) {
            if (ContainerOf(u) != f) Give(LeaveContainer(u), 'e', false)->p3 = f->number;
            continue;
        }
        // Tested before SendToChangeClass. Workers still on the way do not count, so production
        // waits for a step that finds one inside.
        manned = manned || ContainerOf(u) == f;
        SendToChangeClass(u, 3, f);
    }
    ClearOrders(f);
    if (!manned || j.item == nullptr) return;
    auto produce = [&]() {
        torder* o = Give(f, 'j', false);
        // Two values share each parameter, the second in the high byte: 3 and 2 give 3 + 512 =
        // 515.
        o->p4 = j.value1 + 256 * j.value2;
        o->p5 = j.value3 + 256 * j.value4;
    };
    if (f->activity == 30) {
        Give(f, 'x', false);
        produce();
    } else if (f->activity != kActProducing) {
        if (j.item->type == kMcsVehicles) {
            produce();
        } else if ((j.item->type == kMcsFort || j.item->type == kMcsFortUpgrade) && j.target != nullptr) {
            torder* o = Give(j.target, 'W', true);
            o->p3 = f->number;
            o->p4 = 0;
            o->p5 = 256 * j.value4;
        }
    }
}

// A laboratory already on the wanted subject keeps going; one on another subject is stopped with
// 'x' before the new 'i'. Unlike in Produce, the order is given even with nobody inside yet.
void Research(tmcsjob& j) {
    tbuilding* lab = AsBuilding(j.building);
    if (lab == nullptr) return;
    ClearOrders(lab);
    if (lab->activity == kActResearching) {
        if (lab->research != j.value1) {
            Give(lab, 'x', false);
            Give(lab, 'i', false)->p4 = j.value1;
        }
    } else {
        Give(lab, 'i', false)->p4 = j.value1;
    }
    for (int32_t i = 0; i < j.assigned.count; ++i) {
        tjednotka* u = GetObjectByNumber(j.assigned.values[i]);
        if (u == nullptr) continue;
        if (GetHumanClassType(u) == 6) {
            if (ContainerOf(u) != lab) Give(LeaveContainer(u), 'e', false)->p3 = lab->number;
        } else {
            SendToChangeClass(u, 4, lab);
        }
    }
}

// k may end at the size of the list, meaning no spot is left, so callers compare before indexing.
void MovePast(const tmcsworkspace& w, size_t& k) {
    while (k < w.crateSpots.size() && w.crateSpots[k].weight <= 0) ++k;
}

// A vehicle takes its free room of 100 less its cargo, a human 1. An empty vehicle brings a spot
// of 60 to -40, which MovePast treats as used up.
void Reduce(tmcscratespot& s, const tjednotka* u) {
    const tvehicle* v = AsVehicle(u);
    s.weight = static_cast<int16_t>(s.weight - (v != nullptr ? 100 - v->cargo_total : 1));
}

// Units share one running spot index, so each new order goes to the first spot with weight left. A
// carrier with room goes for crates while spots last; failing that, one with cargo goes to the
// depot. Humans of other classes are sent to change to class 2.
void CollectCrates(tmcsworkspace& w, tmcsjob& j) {
    size_t k = 0; // the spot pointer, from the first spot
    tjednotka* depot = j.building;
    if (w.data->needCrates != 0 && j.assigned.count > 0) w.needCratesUnit = j.assigned.values[0];
    for (int32_t i = 0; i < j.assigned.count; ++i) {
        tjednotka* u = GetObjectByNumber(j.assigned.values[i]);
        if (u == nullptr) continue;
        const int32_t cls = GetHumanClass(u);
        if (u->kind == kKindVehicle || cls == 2 || cls == 16) {
            if (k < w.crateSpots.size() && CanTakeCargo(u, 10)) {
                tmcscratespot* heading = nullptr;
                // A unit already heading for a known spot keeps its order, but its load is still
                // taken off that spot so that no more units than needed follow.
                if (u->orders != nullptr && (u->orders->code == 'P' || u->orders->code == 's'))
                    for (tmcscratespot& s : w.crateSpots)
                        if (s.x == u->orders->p1 && s.y == u->orders->p2) {
                            heading = &s;
                            break;
                        }
                if (heading != nullptr) {
                    if (heading->weight > 0) {
                        Reduce(*heading, u);
                        if (heading == &w.crateSpots[k]) MovePast(w, k);
                    }
                } else {
                    tmcscratespot& s = w.crateSpots[k];
                    torder* o = Give(LeaveContainer(u), 's', false);
                    o->p1 = s.x;
                    o->p2 = s.y;
                    Reduce(s, u);
                    MovePast(w, k);
                }
            } else if (HasCargo(u, false) && depot != nullptr) {
                tjednotka* to = u;
                if (u->kind == kKindHuman) {
                    to = LeaveContainer(u);
                } else if (const tvehicle* v = AsVehicle(u); v->engine == 1 && v->fuel < v->fuel_max / 3) {
                    const tstore* store = GetBaseStore(AsBuilding(depot) != nullptr ? AsBuilding(depot)->base : 0);
                    // Low on fuel here means under a third, such as 30 of 100; 'X' goes ahead of
                    // 'v' if the base has more than 10 in amount[1].
                    if (store != nullptr && store->amount[1] > 10) Give(u, 'X', false)->p3 = depot->number;
                }
                Give(to, 'v', false)->p3 = depot->number;
            }
        } else if (u->kind == kKindHuman && (i == 0 || k < w.crateSpots.size()) && depot != nullptr) {
            SendToChangeClass(u, 2, depot);
        }
    }
}

// Only the first unit goes. One of class 4 moves to the place; another is sent to change class,
// and goes there in a step that finds him in class 4.
void Survey(tmcsjob& j) {
    tjednotka* u = j.assigned.count > 0 ? GetObjectByNumber(j.assigned.values[0]) : nullptr;
    if (u == nullptr || u->kind != kKindHuman) return;
    if (GetHumanClass(u) == 4) {
        torder* o = Give(LeaveContainer(u), 'M', false);
        o->p1 = j.value1;
        o->p2 = j.value2;
    } else if (j.target != nullptr) {
        SendToChangeClass(u, 4, j.target);
    }
}

void AreaMove(tjednotka* v, int32_t area) {
    torder* o = Give(v, 'M', true);
    o->p1 = o->p2 = 0;
    o->p5 = area;
}

// Works through the parking set, not the assigned workers: each vehicle of the side that is free
// and outside its target area is dealt with, and workers are struck off j.assigned as vehicles
// claim them.
void Drive(tmcsworkspace& w, tmcsjob& j) {
    const tmcskirmish& s = *w.data;
    for (int32_t n = 0; n < s.parkingSet.count; ++n) {
        tvehicle* v = AsVehicle(GetObjectByNumber(s.parkingSet.values[n]));
        if (v == nullptr || v->side != w.side || v->mc_task != 0) continue;
        const int32_t area = GetVehicleTargetArea(s, v);
        if (area == 0 || IsInsideParkingArea(area, v)) continue;
        if (v->control == 1) {
            if (v->driver != nullptr) {
                if (IntSetContains(v->driver->number, j.assigned)) {
                    RemoveAssigned(j, v->driver->number);
                    const torder* h = v->orders;
                    // An unchanged move is not given again, which would replace the order under
                    // way.
                    if (!(h != nullptr && h->code == 'M' && h->p5 == area && h->p1 == 0 && GetObjectByNumber(h->p3) == nullptr))
                        AreaMove(v, area);
                } else {
                    Give(v, 'U', true);
                }
                continue;
            }
            bool on_way = false;
            for (int32_t i = 0; i < j.assigned.count && !on_way; ++i) {
                const tjednotka* u = GetObjectByNumber(j.assigned.values[i]);
                if (u != nullptr && u->orders != nullptr && u->orders->code == 'E' && u->orders->p3 == v->number) {
                    RemoveAssigned(j, u->number);
                    on_way = true;
                }
            }
            if (on_way || j.assigned.count == 0) continue;
            tjednotka* u = GetObjectByNumber(j.assigned.values[0]);
            // RemoveIntSetAt counts from 1, so this removes values[0], read just above.
            RemoveIntSetAt(1, j.assigned);
            if (u == nullptr) continue;
            tjednotka* to = LeaveContainer(u);
            Give(to, 'E', false)->p3 = v->number;
            torder* m = Give(to, 'M', false);
            m->p1 = m->p2 = 0;
            m->p5 = area;
        } else if (v->control == 3 || v->control == 5) {
            AreaMove(v, area);
        }
    }
}

// Falls as the load grows, which spreads units: a job of priority 100 counts 100 when empty and 25
// at load 3, where an empty one of 30 overtakes it.
long double AllotValue(const tmcsjob& j, int32_t list) {
    long double v = j.priority / static_cast<long double>(j.load + 1);
    if (list == kListApemen) {
        if (j.jobKind == kJobLaboratory) v *= 3;
        else if (j.jobKind == kJobCrates) v *= 1.5L;
    }
    return v;
}

} // namespace

bool JobAcceptsWorker(const tmcsjob& j, int32_t list, const tmcsworkspace& w) {
    switch (j.jobKind) {
    case kJobConstruction:
        return list == kListCranes || list == kListWorkers || (list == kListApemen && w.apePsychology && j.target != nullptr);
    case kJobFactory: return list == kListWorkers;
    case kJobLaboratory: {
        // An ape technology takes one apeman first and workers only once he is allotted; the
        // others take workers alone. The answer therefore changes while AllocateWorkerCounts is
        // counting.
        const bool ape = IsApeTech(j.value1);
        if (list == kListApemen) return ape && j.allotted[kListApemen] == 0;
        return list == kListWorkers && !(ape && j.allotted[kListApemen] == 0);
    }
    case kJobCrates: return list == kListCargo || list == kListWorkers || (list == kListApemen && w.apePsychology);
    case kJobSurvey:
    case kJobDrivers: return list == kListWorkers;
    default: return false;
    }
}

// Higher is better, and 0 or less rules the unit out, because AssignWorkers starts from 0 and
// wants more.
long double ScoreWorkerForJob(const tmcsworkspace& w, const tmcsjob& j, const tjednotka* u) {
    if (const tvehicle* v = AsVehicle(u)) {
        if (j.jobKind == kJobConstruction && IsCraneWeapon(v->weapon)) return 1000;
        if (j.jobKind == kJobCrates && IsCargoWeapon(v->weapon)) return 1000;
        return 0;
    }
    const tclovek* h = AsHuman(u);
    if (h == nullptr) return 0;
    const int32_t type = GetHumanClassType(u);
    const bool worker = type >= 1 && type <= 4;
    const int32_t cls = h->class_;
    const int32_t amount = Carrying(h) ? h->cargo_amount : 0;
    const tjednotka* inside = h->inside;
    switch (j.jobKind) {
    case kJobConstruction:
        if (j.target == nullptr) {
            if (!worker) return 0;
            // With skill[1] 5, distance 12 and no cargo, class 2 scores 1000 + 50 - 12 = 1038 and
            // another class 638.
            return (cls == 2 ? 1000 : 600) + 10 * h->skill[1] - JobDistance(j, u) - (Carrying(h) ? 20 * amount : 0);
        }
        return (cls == 2 ? 1000 + 20 * h->skill[1] : 950 + 15 * h->skill[1]) - JobDistance(j, u) -
               (Carrying(h) ? 200 + 20 * amount : 0);
    case kJobFactory:
        if (!worker) return 0;
        // Being inside the building is worth 300, otherwise distance counts against: class 3,
        // skill[2] 4 and distance 30 give 1050, another class with that skill already inside 1340.
        return (cls == 3 ? 1000 : 960) + 20 * h->skill[2] +
               (inside != nullptr && inside == j.building ? 300 : -ObjectDistance(u, j.building));
    case kJobLaboratory:
        if (worker)
            return (cls == 4 ? 1000 : 960) + 20 * h->skill[3] +
                   (inside != nullptr && inside == j.building ? 300 : -ObjectDistance(u, j.building));
        if (type == 6 && IsApeTech(j.value1)) return 1000 - 10 * h->skill[1] - 2 * ObjectDistance(u, j.building);
        return 0;
    case kJobCrates: {
        const int32_t skills = h->skill[0] + h->skill[1] + h->skill[2] + h->skill[3];
        // Low skills score higher here, so skilled units stay free for other jobs; cargo in hand
        // and an 's' order under way help keep the same unit on it.
        return (cls == 2 ? 1000 : 900) - skills + (Carrying(h) ? 200 + 20 * amount : 0) +
               (h->orders != nullptr && h->orders->code == 's' ? 500 : 0);
    }
    case kJobSurvey: {
        if (!worker) return 0;
        // Class 4 prefers the least skilled and nearest, such as 1500 - 150 - 60 = 1290 for
        // skill[3] 5 at 20 hexes; others, who must change first, score 550 with that skill.
        int32_t s = cls == 4 ? 1500 - 30 * h->skill[3] - 3 * HexDistance(u->x, u->y, j.value1, j.value2)
                             : 500 + 10 * h->skill[3];
        if (h->orders != nullptr && h->orders->code == 'M') s += 50;
        if (inside != nullptr) s -= 100;
        return s;
    }
    case kJobDrivers: {
        if (!worker) return 0;
        int32_t s = 1000;
        if (AsBuilding(inside) != nullptr) s = 800;
        else if (AsVehicle(inside) != nullptr) s = IsFreeParked(w, inside) ? 2000 : 900;
        if (h->orders == nullptr) s += 50;
        else if (h->orders->code == 'E' && IsFreeParked(w, GetObjectByNumber(h->orders->p3))) s += 500;
        return s + h->skill[2];
    }
    default: return 0;
    }
}

// Decides only how many units each job gets; AssignWorkers then picks them and uses up allotted,
// so this must run first.
void AllocateWorkerCounts(tmcsworkspace& w) {
    for (tmcsjob& j : w.jobs) {
        j.load = 0;
        std::fill(std::begin(j.allotted), std::end(j.allotted), 0);
    }
    for (int32_t list = 0; list < 4; ++list) {
        for (int32_t u = 0; u < w.lists[list].count; ++u) {
            tmcsjob* best = nullptr;
            long double best_value = 0;
            for (tmcsjob& j : w.jobs) {
                if (j.quota <= j.load || !JobAcceptsWorker(j, list, w)) continue;
                const long double v = AllotValue(j, list);
                if (best == nullptr || v > best_value) {
                    best = &j;
                    best_value = v;
                }
            }
            // Nothing has changed for the rest of this list, so none of them would find a job
            // either.
            if (best == nullptr) break;
            ++best->allotted[list];
            best->load += kCapacity[list];
        }
    }
}

// Counts load afresh as the units are named, and takes each chosen one out of w.lists so that it
// is not picked again.
void AssignWorkers(tmcsworkspace& w) {
    for (tmcsjob& j : w.jobs) {
        j.load = 0;
        ClearIntSet(j.assigned);
    }
    for (int32_t list = 0; list < 4; ++list) {
        tintset& units = w.lists[list];
        while (units.count > 0) {
            tmcsjob* job = nullptr;
            long double best_value = 0;
            for (tmcsjob& j : w.jobs) {
                if (j.allotted[list] <= 0) continue;
                // The 0.1 favours empty jobs strongly: priority 10 at load 0 gives 100, while 90
                // at load 1 gives about 82.
                const long double v = j.priority / (static_cast<long double>(j.load) + 0.1L);
                if (job == nullptr || v > best_value) {
                    job = &j;
                    best_value = v;
                }
            }
            if (job == nullptr) break;
            int32_t pick = -1;
            long double best_score = 0;
            for (int32_t i = 0; i < units.count; ++i) {
                const long double s = ScoreWorkerForJob(w, *job, GetObjectByNumber(units.values[i]));
                if (s > best_score) {
                    pick = i;
                    best_score = s;
                }
            }
            // No unit left in the list fits, so the job gives up its places; otherwise the loop
            // would choose the same job without end.
            if (pick < 0) {
                job->allotted[list] = 0;
                continue;
            }
            --job->allotted[list];
            job->load += kCapacity[list];
            AddToIntSet(job->assigned, units.values[pick]);
            RemoveIntSetAt(pick + 1, units);
        }
    }
}

void IssueJobOrders(tmcsworkspace& w) {
    for (tmcsjob& j : w.jobs) {
        // Runs even without assigned workers, because Drive also moves vehicles that need no
        // driver.
        if (j.jobKind == kJobDrivers) {
            Drive(w, j);
            continue;
        }
        if (j.assigned.count == 0) continue;
        switch (j.jobKind) {
        case kJobConstruction:
            if (j.target == nullptr) ConstructNew(w, j);
            else ConstructOn(j);
            break;
        case kJobFactory: Produce(j); break;
        case kJobLaboratory: Research(j); break;
        case kJobCrates: CollectCrates(w, j); break;
        case kJobSurvey: Survey(j); break;
        default: break;
        }
    }
}

} // namespace korv
