/*
 * Every ninth step of a repair task runs one working pass that sorts the listed units into a
 * TRepairWork, shares the workers out between healing, vehicle repair and building work, and gives
 * them orders. Classify fills the sets, head counts and need sums; Balance turns the head counts
 * into budgets; BuildJobs sorts the needs into one table; AssignJobs spends the budgets on it.
 * CollectPatients and SendToAreas then take in the patients and move them to their treatment
 * areas. The order is fixed, because each stage uses what the one before left in the workspace.
 * The workspace lives for one pass, while the task's record persists and can be saved and loaded.
 */
#include "ai/mc_repair.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ai/mc_kind_common.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "core/savestream.h"
#include "script/areas.h"
#include "world/economy/script_events.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Keywords of the saved form, shared by McRepairSave and McRepairLoad; a changed value makes
// existing saves unreadable.
constexpr uint8_t kKwSeqRec = 62, kKwArea = 115, kKwLimits = 160, kKwFlag = 230;
constexpr int32_t kActBuilding = 18;
// Upper bound that Classify puts on each head count before Balance uses them.
constexpr int32_t kCountCap = 200;

bool IsCraneWeapon(int32_t w) { return w == 13 || w == 52; }
bool IsDepotClass(int32_t c) { return c >= 0 && c < 2; }
bool IsFactoryClass(int32_t c) { return c == 2 || c == 3; }
bool IsLabClass(int32_t c) { return c >= 6 && c <= 8; }
int32_t Half(int32_t x) { return x / 2; }

// Asks how the task's side regards the other one, not the reverse. The task's side is
// range-checked first because it indexes SideAttitude.
bool Friendly(const tmcrepair& r, const tjednotka* o) {
    return r.side >= 0 && r.side < kSides && o->side < kSides && SideAttitude[r.side][o->side] == kFriend;
}

// One job: a unit and its need; need 0 marks a cleared job.
struct TRepairJob {
    tjednotka* unit = nullptr;
    int32_t need = 0;
    // AssignJobs sets this flag and leaves need alone, so the table stays sorted while jobs drop
    // out.
    bool cleared = false;
};

// The workspace of one working step.
struct TRepairWork {
    // The places come from the worker list and also from buildings named as patients; see
    // JoinPlaces.
    tintset workers, cranes, depots, factories, laboratories;
    // areaFound holds the numbers of units met in the watched areas and named in neither patient
    // list. CollectPatients and SendToAreas need it to tell them from priority units.
    tintset patients, vehicles, buildings, areaFound;
    // Head counts until Balance has run, remaining budgets afterwards.
    int32_t total = 0, engineers = 0, mechanics = 0, scientists = 0, craneCount = 0;
    int32_t healSum = 0, vehicleSum = 0, buildingSum = 0;
    std::vector<TRepairJob> jobs;
};

// Records a building as a place where workers can change class. One at 250 life or less, or with
// activity kActBuilding, does not count, so no worker is sent there for a new class.
void JoinPlaces(TRepairWork& w, const tjednotka* o) {
    if (o->life <= 250 || o->activity == kActBuilding) return;
    const int32_t c = BuildingClassOf(o);
    if (IsDepotClass(c)) AddToIntSetUnique(o->number, w.depots);
    else if (IsFactoryClass(c)) AddToIntSetUnique(o->number, w.factories);
    else if (IsLabClass(c)) AddToIntSetUnique(o->number, w.laboratories);
}

// A unit counts once; a full set takes no more.
void AddNeed(tintset& set, int32_t& sum, const tjednotka* o, int32_t need) {
    const int32_t before = set.count;
    AddToIntSetUnique(o->number, set);
    if (set.count > before) sum += need;
}

// A patient of the patient list (limits on) or of the priority list (off).
void ClassifyPatient(const tmcrepair& r, TRepairWork& w, const tjednotka* o, bool limits) {
    // With limits on, life above the record's limit means no need. At the default humLimit of 600
    // a human with 700 life is passed over in the patient list, while the priority list counts him
    // with a need of 201.
    if (o->kind == kKindHuman) {
        if (r.areaOnly != 0 && r.humArea == -1) return;
        const int32_t need = limits && o->life > r.humLimit ? 0 : HealNeed(r, o);
        if (need > 0 && IsSafeToTreat(r, o)) AddNeed(w.patients, w.healSum, o, need);
    } else if (const tvehicle* v = AsVehicle(o)) {
        if (r.areaOnly != 0 && r.vehArea == -1) return;
        // A priority vehicle driven by one of the worker candidates is left out, so the task does
        // not treat the vehicle its own worker is driving.
        if (!limits && v->driver != nullptr && ListContainsInt(v->driver->number, r.workerList)) return;
        const int32_t need = (limits && o->life > r.vehLimit) || IsMountChassis(o) ? 0 : RepairNeed(r, o);
        // An empty tank rules a vehicle out of the patient list but not out of the priority list.
        if (need > 0 && (!limits || v->out_of_fuel == 0) && IsSafeToTreat(r, o))
            AddNeed(w.vehicles, w.vehicleSum, o, need);
    } else if (o->kind == kKindBuilding) {
        const int32_t need = limits && o->life > r.buiLimit ? 0 : BuildingNeed(r, o);
        if (need > 0 && IsSafeToTreat(r, o)) AddNeed(w.buildings, w.buildingSum, o, need);
        // Runs even when the building needs no work, so an undamaged laboratory in a patient list
        // still serves for class changes.
        JoinPlaces(w, o);
    }
}

// Keeps the area search away from units the lists already cover; their own rules apply even if
// those rules rejected them.
bool InAnyList(const tmcrepair& r, int32_t n) {
    return ListContainsInt(n, r.patientList) || (r.priorityList && ListContainsInt(n, *r.priorityList));
}

// Units standing in the watched areas.
void ClassifyAreas(const tmcrepair& r, TRepairWork& w) {
    // Object numbers start at 1, so the loop includes ObjectCount itself.
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o->placed == 0 || InAnyList(r, n)) continue;
        if (const tvehicle* v = AsVehicle(o)) {
            int32_t need = 0;
            if (o->side == r.side) {
                // Own vehicles must stand in repvArea and be free for this task.
                if (r.repvArea == -1 || !IsPlacedUnitInArea(o, r.repvArea) || !IsUnitFreeForMc(r.taskId, o)) continue;
                // Own vehicles found this way count only in the critical range, at 250 life or
                // less; lighter damage is left to the lists.
                need = o->life > 250 || IsMountChassis(o) ? 0 : RepairNeed(r, o);
                if (v->out_of_fuel != 0) continue;
            } else {
                // Vehicles of other sides are looked for in capvArea. RepairNeed gives a friendly
                // one its damage and an unfriendly one 500 if it is abandoned, otherwise 0.
                if (r.capvArea == -1 || !IsPlacedUnitInArea(o, r.capvArea)) continue;
                need = IsMountChassis(o) ? 0 : RepairNeed(r, o);
            }
            if (need <= 0 || !IsSafeToTreat(r, o)) continue;
            AddNeed(w.vehicles, w.vehicleSum, o, need);
            AddToIntSetUnique(n, w.areaFound);
        } else if (o->kind == kKindBuilding && o->side == r.side) {
            if (r.repbArea == -1 || !IsPlacedUnitInArea(o, r.repbArea) || !IsUnitFreeForMc(r.taskId, o)) continue;
            const int32_t need = o->life > r.buiLimit ? 0 : BuildingNeed(r, o);
            if (need <= 0 || !IsSafeToTreat(r, o)) continue;
            AddNeed(w.buildings, w.buildingSum, o, need);
            AddToIntSetUnique(n, w.areaFound);
        }
    }
}

// False when there is no worker candidate at all.
bool Classify(tmcrepair& r, TRepairWork& w) {
    // The list may name units that are gone or busy elsewhere; they are skipped in this pass and
    // tried again in the next one.
    for (int32_t n : r.workerList) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || !IsUnitFreeForMc(r.taskId, o) || !IsReadyOrInside(o)) continue;
        if (IntSetContains(n, w.workers) || IntSetContains(n, w.cranes)) continue; // named twice
        if (const tclovek* h = AsHuman(o)) {
            const int32_t type = GetHumanClassType(o);
            if (type < 1 || type > 4) continue;
            AddToIntSetUnique(n, w.workers);
            // The task has no side of its own and takes that of the last human worker accepted.
            // This must happen before the patients are looked at, since every need depends on the
            // side.
            r.side = o->side;
            ++w.total;
            if (h->class_ == 2) ++w.engineers;
            else if (h->class_ == 3) ++w.mechanics;
            else if (h->class_ == 4) ++w.scientists;
        } else if (const tvehicle* v = AsVehicle(o)) {
            if (!IsCraneWeapon(v->weapon)) continue;
            AddToIntSetUnique(n, w.cranes);
            ++w.craneCount;
        } else if (o->kind == kKindBuilding) {
            JoinPlaces(w, o);
        }
    }
    // Places alone do not count as workers; without a human or a crane the patients are not
    // examined.
    if (w.workers.count == 0 && w.cranes.count == 0) return false;
    for (int32_t n : r.patientList) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o != nullptr && IsUnitFreeForMc(r.taskId, o)) ClassifyPatient(r, w, o, true);
    }
    // Unlike the patient list, priority units are not asked whether they are free for this task.
    if (r.priorityList)
        for (int32_t n : *r.priorityList)
            if (const tjednotka* o = GetObjectByNumber(n)) ClassifyPatient(r, w, o, false);
    ClassifyAreas(r, w);
    // The cap must come before the three lines below, which copy the capped total.
    for (int32_t* c : {&w.total, &w.engineers, &w.mechanics, &w.scientists, &w.craneCount}) *c = std::min(*c, kCountCap);
    // With a depot at hand any worker can become an engineer, so the limit for engineers rises to
    // the whole head count. The same holds for factories and laboratories; total still bounds all
    // three together.
    if (w.depots.count > 0) w.engineers = w.total;
    if (w.factories.count > 0) w.mechanics = w.total;
    if (w.laboratories.count > 0) w.scientists = w.total;
    // Healing is weighted above repairs for the sharing in Balance. Raw sums of 400 become 700 for
    // healing but 450 for vehicles, so only the healing passes the 500 mark there.
    w.healSum = w.healSum * 140 / 80;
    w.vehicleSum = w.vehicleSum * 90 / 80;
    w.buildingSum = w.buildingSum * 90 / 80;
    return true;
}

// Need per assigned worker. Work that has nobody yet gets a value above 1000, so even a sum of 30
// gives 1300 and exceeds every limit in Balance.
int32_t Ratio(int32_t sum, int32_t n) {
    if (sum <= 0) return 0;
    return n > 0 ? sum / n : sum * 10 + 1000;
}

// How many of the available workers each kind of work gets; the counts
// become the budgets of the picking.
void Balance(const tmcrepair& r, TRepairWork& w) {
    const bool important = r.priorityList.has_value();
    // Reserves a first worker for each kind with a large sum, or with any sum once a priority list
    // exists, even an empty one. Smaller sums are not refused: the loop below still gives them a
    // worker while one is left.
    int32_t s = ((w.healSum > 500 || (important && w.healSum > 0)) && w.scientists > 0) ? 1 : 0;
    int32_t a = s;
    int32_t m = 0;
    if ((w.vehicleSum > 500 || (important && w.vehicleSum > 0)) && w.mechanics > 0) {
        // One worker may be counted in several class limits at once, so each grant is also checked
        // against the total.
        m = a < w.total ? 1 : 0;
        a += m;
    }
    int32_t e = 0, c = 0;
    if (w.buildingSum > 500 || (important && w.buildingSum > 0)) {
        // A crane is preferred for buildings because it does not use up a human worker; the count
        // in a stays as it is.
        if (w.craneCount > 0) {
            c = 1;
        } else if (w.engineers > 0) {
            e = a < w.total ? 1 : 0;
            a += e;
        }
    }
    for (;;) {
        // A kind whose workers are used up has its sum set to zero, which takes it out of the
        // comparison. Without this the loop would keep granting workers that do not exist.
        if (c == w.craneCount && e == w.engineers) w.buildingSum = 0;
        if (m == w.mechanics) w.vehicleSum = 0;
        if (s == w.scientists) w.healSum = 0;
        if (a == w.total) {
            w.healSum = w.vehicleSum = 0;
            if (c == w.craneCount) w.buildingSum = 0;
        }
        // A crane counts as two engineers here.
        const int32_t dh = Ratio(w.healSum, s), dv = Ratio(w.vehicleSum, m), db = Ratio(w.buildingSum, e + 2 * c);
        // Sharing stops once the load per worker is low enough for every kind. A healing sum of
        // 700 with enough scientists falls from 700 to 350, 233 and 175, so four are granted.
        if (dh < 200 && dv < 300 && db < 400) break;
        // The next worker goes to the highest load; on a tie healing comes before vehicles and
        // vehicles before buildings.
        if (dh >= dv && dh >= db) {
            ++s;
            ++a;
        } else if (dv >= db) {
            ++m;
            ++a;
        } else if (c < w.craneCount) {
            ++c;
        } else {
            ++e;
            ++a;
        }
    }
    w.scientists = s;
    w.mechanics = m;
    w.engineers = e;
    w.craneCount = c;
    w.total = a;
}

// Inserted after every job of equal or higher need; the lowest fall off
// past the table's size.
void InsertJob(TRepairWork& w, tjednotka* o, int32_t need) {
    // Finding the first lower need keeps the table sorted downwards and leaves equal needs in
    // order of arrival.
    auto at = std::find_if(w.jobs.begin(), w.jobs.end(), [&](const TRepairJob& j) { return j.need < need; });
    w.jobs.insert(at, TRepairJob{o, need, false});
    if (w.jobs.size() > static_cast<size_t>(kRepairJobs)) w.jobs.pop_back();
}

void BuildJobs(const tmcrepair& r, TRepairWork& w) {
    w.jobs.clear();
    // One entry more than the limit, because InsertJob adds first and trims afterwards.
    w.jobs.reserve(kRepairJobs + 1);
    // The needs are computed afresh and unweighted; the factors applied in Classify influence only
    // the sharing of workers, not the order of jobs.
    for (int32_t i = 0; i < w.patients.count; ++i)
        if (tjednotka* o = GetObjectByNumber(w.patients.values[i])) InsertJob(w, o, HealNeed(r, o));
    for (int32_t i = 0; i < w.vehicles.count; ++i)
        if (tjednotka* o = GetObjectByNumber(w.vehicles.values[i])) InsertJob(w, o, RepairNeed(r, o));
    for (int32_t i = 0; i < w.buildings.count; ++i)
        if (tjednotka* o = GetObjectByNumber(w.buildings.values[i])) InsertJob(w, o, BuildingNeed(r, o));
}

// Order codes whose p3 is read as the number of the object being worked on, entered or approached.
bool IsWorkCode(char c) {
    return c == 'E' || c == 'M' || c == 'e' || c == 'h' || c == 'l' || c == 'o' || c == 'r';
}

// Has to be read before ReplaceOrders gives the worker a new order. SendToPlace uses the result to
// recognise a place the worker was already heading for.
const tjednotka* HeadWorkTarget(const tjednotka* w) {
    if (w->orders == nullptr || !IsWorkCode(w->orders->code)) return nullptr;
    return GetObjectByNumber(w->orders->p3);
}

// A move that names no existing object is judged by the area in p5; an order that names one is
// judged by whether that object stands in the area.
bool IsMovingToArea(const tjednotka* w, int32_t area) {
    const torder* o = w->orders;
    if (o == nullptr) return false;
    if (o->code == 'M' && o->p1 == 0 && GetObjectByNumber(o->p3) == nullptr && o->p5 == area) return true;
    return IsWorkCode(o->code) && IsPlacedUnitInArea(GetObjectByNumber(o->p3), area);
}

// A worker already busy with a patient scores as if he stood next to it, which keeps assignments
// from swapping between passes.
bool IsWorkingOn(const tjednotka* w, const tjednotka* p) {
    return w->orders != nullptr && IsWorkCode(w->orders->code) && w->orders->p3 == p->number;
}

// The building a worker is at: its container, or the building its move
// order leads into.
const tjednotka* PlaceOf(const tjednotka* w) {
    if (const tclovek* h = AsHuman(w); h != nullptr && AsBuilding(h->inside) != nullptr) return h->inside;
    if (w->orders != nullptr && w->orders->code == 'M') {
        const tjednotka* b = GetObjectByNumber(w->orders->p3);
        if (b != nullptr && b->kind == kKindBuilding) return b;
    }
    return nullptr;
}
bool IsAtLaboratory(const tjednotka* w) { return IsLabClass(BuildingClassOf(PlaceOf(w))); }
bool IsAtFactory(const tjednotka* w) { return IsFactoryClass(BuildingClassOf(PlaceOf(w))); }
bool IsAtDepot(const tjednotka* w) {
    // Class 35 counts as being at a depot for the score, though JoinPlaces does not list such a
    // building as a destination.
    const int32_t c = BuildingClassOf(PlaceOf(w));
    return IsDepotClass(c) || c == 35;
}

// Skill numbers start at 1 and match the class numbers: 2 engineer, 3 mechanic, 4 scientist.
// Anything but a human has skill 0.
int32_t Skill(const tjednotka* w, int32_t k) {
    const tclovek* h = AsHuman(w);
    return h != nullptr ? h->skill[k - 1] : 0;
}

// A positive score lowered by the adjustment stays at least 1.
int32_t Floored(int32_t score, int32_t adjustment) { return score > 0 ? std::max(1, score - adjustment) : score; }

// Kinds 1 and 2 are healing in the area and on the spot, 3 and 4 the same for vehicles, 5 is
// building work. Higher is better, and PickRepairWorker takes nobody with 0.
int32_t ScoreWorker(const tmcrepair& r, const TRepairWork& w, int32_t kind, const tjednotka* p, const tjednotka* c) {
    if (kind == 5 && c->kind == kKindVehicle) {
        // A damaged crane is still usable but ranks lower: at 800 life its need is 200, so a
        // distant one scores 3000 - 100 = 2900.
        const int32_t base = ObjectDistance(c, p) < 6 || IsWorkingOn(c, p) ? 3700 : 3000;
        return Floored(base, Half(RepairNeed(r, c)));
    }
    const int32_t cls = GetHumanClass(c);
    const int32_t heal = HealNeed(r, c);
    // Non-specialists score by the place where they can change class.
    auto other = [&](const tintset& places, bool at, int32_t skill) {
        // The base of 1 or 301 stands against 1500 or 2000 for the right class. Before the
        // adjustment for wounds, a worker who must change class first wins only if his skill is at
        // least 12 points higher.
        return places.count == 0 ? 0 : 100 * Skill(c, skill) + (at ? 301 : 1);
    };
    switch (kind) {
    case 1: {
        // For healing in the area the worker's own wounds raise the score, while in the other
        // kinds they lower it.
        if (cls != 4) return other(w.laboratories, IsAtLaboratory(c), 4) + Half(heal);
        if (r.humArea == -1) return 0;
        const bool there = IsPlacedUnitInArea(c, r.humArea) || IsMovingToArea(c, r.humArea);
        return 100 * Skill(c, 4) + (there ? 2000 : 1500) + Half(heal);
    }
    case 2: {
        // A scientist with skill 5 standing 2 away starts at 500 + 2000. At 600 life his own need
        // is 267, so he ends at 2500 - 133 = 2367.
        const int32_t base = cls == 4 ? 100 * Skill(c, 4) + (ObjectDistance(c, p) > 2 && !IsWorkingOn(c, p) ? 1500 : 2000)
                                      : other(w.laboratories, IsAtLaboratory(c), 4);
        return Floored(base, Half(heal));
    }
    case 3: {
        int32_t base = other(w.factories, IsAtFactory(c), 3);
        if (cls == 3) {
            const bool there = r.vehArea != -1 && (IsPlacedUnitInArea(c, r.vehArea) || IsMovingToArea(c, r.vehArea));
            base = r.vehArea == -1 ? 0 : 100 * Skill(c, 3) + (there ? 2000 : 1500);
        }
        return Floored(base, Half(heal));
    }
    case 4: {
        const int32_t base = cls == 3 ? 100 * Skill(c, 3) + (ObjectDistance(c, p) > 3 && !IsWorkingOn(c, p) ? 1500 : 2000)
                                      : other(w.factories, IsAtFactory(c), 3);
        // The whole need is subtracted here instead of half, which holds wounded mechanics back
        // more strongly from repairs on the spot.
        return Floored(base, heal);
    }
    default: {
        const int32_t base = cls == 2 ? 100 * Skill(c, 2) + (ObjectDistance(c, p) > 4 && !IsWorkingOn(c, p) ? 1500 : 2000)
                                      : other(w.depots, IsAtDepot(c), 2);
        return Floored(base, Half(heal));
    }
    }
}

tjednotka* PickRepairWorker(const tmcrepair& r, TRepairWork& w, int32_t kind, const tjednotka* p) {
    // While the crane budget lasts, building jobs look at cranes alone; after that they turn to
    // the human workers.
    const bool crane = kind == 5 && w.craneCount > 0;
    tintset& set = crane ? w.cranes : w.workers;
    // Starting at 0 with a strict comparison rejects zero scores and lets the earlier unit win a
    // tie.
    int32_t best = -1, best_score = 0;
    for (int32_t i = 0; i < set.count; ++i) {
        const tjednotka* c = GetObjectByNumber(set.values[i]);
        if (c == nullptr) continue;
        const int32_t score = ScoreWorker(r, w, kind, p, c);
        if (score > best_score) {
            best = i;
            best_score = score;
        }
    }
    if (best < 0) return nullptr;
    tjednotka* chosen = GetObjectByNumber(set.values[best]);
    // Positions in the set count from 1, hence the added one. Removal limits each worker to one
    // job per pass.
    RemoveIntSetAt(best + 1, set);
    if (crane) {
        --w.craneCount;
    } else {
        // A human uses up both the total and the budget of the kind of work, whatever his present
        // class is.
        --w.total;
        if (kind <= 2) --w.scientists;
        else if (kind <= 4) --w.mechanics;
        else --w.engineers;
    }
    // Makes the worker a member of the task for this pass; it has to happen between the begin and
    // end calls in McRepairStep.
    CollectMcUnit(chosen);
    return chosen;
}

// Sends the worker into the nearest place of the set to change class; the
// open order for the caller comes back.
torder* SendToPlace(tjednotka* w, torder* o, const tintset& places, const tjednotka* target) {
    tjednotka* ref = w;
    if (tclovek* h = AsHuman(w); h != nullptr && h->inside != nullptr) {
        // Already inside a suitable place, so the open order can take the class change directly.
        if (IntSetContains(h->inside->number, places)) return o;
        ref = h->inside;
        // From inside a vehicle, the vehicle gets the order that lets the worker out and his own
        // orders are cleared. The order passed in is gone then, so a new one is appended below.
        if (tvehicle* v = AsVehicle(h->inside)) {
            ClearOrders(v);
            ClearOrders(w);
            ReplaceOrders(v, 1)->code = 'U';
        } else {
            // From any other container the worker leaves by his own order. His chain then reads
            // 'u', 'e' into the place, and '!' filled in by the caller.
            o->code = 'u';
        }
        o = AppendOrder(w, 1);
    }
    const tjednotka* best = nullptr;
    int32_t best_d = 9999;
    for (int32_t i = 0; i < places.count; ++i) {
        const tjednotka* b = GetObjectByNumber(places.values[i]);
        if (b == nullptr) continue;
        // The place he was already heading for counts as distance 0, so he does not turn round
        // when another becomes nearer.
        const int32_t d = b == target ? 0 : ObjectDistance(ref, b);
        if (d < best_d) {
            best = b;
            best_d = d;
        }
    }
    if (best == nullptr) return o;
    o->code = 'e';
    o->p3 = best->number;
    return AppendOrder(w, 1);
}

void AreaMove(torder* o, int32_t p3, int32_t area) {
    o->code = 'M';
    o->p1 = o->p2 = 0;
    o->p3 = p3;
    o->p5 = area;
}

// One job of one pass; the worker found, nil when the job is cleared.
tjednotka* AssignJob(const tmcrepair& r, TRepairWork& w, TRepairJob& j) {
    tjednotka* p = j.unit;
    tjednotka* worker = nullptr;
    if (p->kind == kKindHuman) {
        if (w.scientists < 1 || w.total < 1) return nullptr;
        // Treatment in the area is chosen only for a patient who is ready; the others are treated
        // where they are.
        const int32_t kind = r.humArea != -1 && IsReady(p) ? 1 : 2;
        worker = PickRepairWorker(r, w, kind, p);
        if (worker == nullptr) return nullptr;
        const tjednotka* t = HeadWorkTarget(worker);
        torder* o = ReplaceOrders(worker, 1);
        if (GetHumanClass(worker) == 4) {
            // More than 5 away, the scientist goes to the area first; a later pass gives the
            // healing order once both are close.
            if (kind == 1 && ObjectDistance(p, worker) > 5) {
                AreaMove(o, p->number, r.humArea);
            } else {
                o->code = 'l';
                o->p3 = p->number;
            }
        } else {
            o = SendToPlace(worker, o, w.laboratories, t);
            // The order left open by SendToPlace becomes the class change, with the new class in
            // p4. The healing itself waits for a later pass.
            o->code = '!';
            o->p4 = 4;
        }
    } else if (p->kind == kKindVehicle) {
        if (w.mechanics < 1 || w.total < 1) return nullptr;
        const int32_t kind = r.vehArea != -1 && IsReady(p) ? 3 : 4;
        worker = PickRepairWorker(r, w, kind, p);
        if (worker == nullptr) return nullptr;
        const tjednotka* t = HeadWorkTarget(worker);
        torder* o = ReplaceOrders(worker, 1);
        if (GetHumanClass(worker) != 3) {
            o = SendToPlace(worker, o, w.factories, t);
            o->code = '!';
            o->p4 = 3;
        } else if (kind == 3) {
            if (ObjectDistance(p, worker) < 10) {
                o->code = 'r';
                o->p3 = p->number;
            } else {
                AreaMove(o, p->number, r.vehArea);
            }
        } else {
            // The 'E' order replaces the repair only for a priority vehicle that is outside the
            // repair area and ready for orders.
            const bool take = r.vehArea != -1 && !IsPlacedUnitInArea(p, r.vehArea) && IsReadyForOrders(p) &&
                              r.priorityList && ListContainsInt(p->number, *r.priorityList);
            o->code = take ? 'E' : 'r';
            o->p3 = p->number;
        }
    } else {
        // Either budget is enough, since cranes work without using up human workers.
        if (!((w.engineers > 0 && w.total > 0) || w.craneCount > 0)) return nullptr;
        worker = PickRepairWorker(r, w, 5, p);
        if (worker == nullptr) return nullptr;
        const tjednotka* t = HeadWorkTarget(worker);
        torder* o = ReplaceOrders(worker, 1);
        const int32_t cls = GetHumanClass(worker);
        if (cls == 0 || cls == 2) {
            o->code = 'o';
            o->p3 = p->number;
        } else {
            o = SendToPlace(worker, o, w.depots, t);
            o->code = '!';
            o->p4 = 2;
        }
    }
    return worker;
}

void AssignJobs(const tmcrepair& r, TRepairWork& w) {
    // Each pass gives every remaining job at most one worker, highest need first, so a patient can
    // get up to four.
    for (int32_t pass = 0; pass < 4; ++pass) {
        for (TRepairJob& j : w.jobs) {
            if (j.cleared) continue;
            tjednotka* worker = AssignJob(r, w, j);
            if (worker == nullptr) {
                // Budgets and worker sets only shrink during the passes, so a job that found
                // nobody now is not tried again.
                j.cleared = true;
                continue;
            }
            // A worker is no longer a patient in this step.
            for (TRepairJob& k : w.jobs)
                if (k.unit == worker) k.cleared = true;
        }
    }
}

// Takes in listed patients of the own side and units found in the areas. Units named only in the
// priority list are treated without becoming members, and so are buildings.
void CollectPatients(const tmcrepair& r, const TRepairWork& w) {
    for (const tintset* set : {&w.patients, &w.vehicles})
        for (int32_t i = 0; i < set->count; ++i) {
            tjednotka* o = GetObjectByNumber(set->values[i]);
            if (o != nullptr && ListContainsInt(o->number, r.patientList) && o->side == r.side) CollectMcUnit(o);
        }
    for (const tintset* set : {&w.patients, &w.vehicles})
        for (int32_t i = 0; i < set->count; ++i)
            if (IntSetContains(set->values[i], w.areaFound)) CollectMcUnit(GetObjectByNumber(set->values[i]));
}

void SendToAreas(const tmcrepair& r, const TRepairWork& w) {
    const struct {
        const tintset* set;
        int32_t area;
    } groups[] = {{&w.patients, r.humArea}, {&w.vehicles, r.vehArea}};
    for (const auto& g : groups) {
        if (g.area == -1) continue;
        for (int32_t i = 0; i < g.set->count; ++i) {
            tjednotka* o = GetObjectByNumber(g.set->values[i]);
            // Units known only from the priority list keep their orders, as do those that are not
            // ready.
            if (o == nullptr || !(ListContainsInt(o->number, r.patientList) || IntSetContains(o->number, w.areaFound)) ||
                !IsReady(o))
                continue;
            if (IsPlacedUnitInArea(o, g.area)) {
                // A patient who has arrived is stopped there, so that he waits for treatment.
                ClearOrders(o);
            } else {
                torder* m = ReplaceOrders(o, 1);
                m->code = 'M';
                m->p5 = g.area;
            }
        }
    }
}

// Reads an area number, with -1 for none. The range is checked before the value is narrowed to 16
// bits, so an oversized number raises an error instead of wrapping.
int16_t LoadArea() {
    int32_t v = -1;
    LoadOptionalInt(v);
    if (v < -1 || v > 32767) RaiseSaveError("Area out of range: " + std::to_string(v));
    return static_cast<int16_t>(v);
}

} // namespace

// Accepts any area number and a null unit, so callers can pass -1 for no area and get false.
bool IsPlacedUnitInArea(const tjednotka* o, int32_t area) {
    if (area < 1 || area > AreaCount || o == nullptr || o->placed == 0) return false;
    const tarea* a = GetArea(area);
    if (a == nullptr || a->bitmap == nullptr) return false;
    const tareabitmap& m = *a->bitmap;
    // Map position relative to the area's bitmap: with x0 = 40 and width 10, x = 45 gives column
    // 5, while x = 50 gives 10 and lies outside.
    const int32_t px = o->x - m.x0, py = o->y - m.y0;
    if (px < 0 || py < 0 || px >= m.width || py >= m.height) return false;
    return (m.At(px, py) & 1) != 0;
}

// Need grows in steps as life falls: 333 at 501 life, 550 at 500, 799 at 251 and 1000 at 250, or
// 900 for one who ignores wounds. With areaOnly set, other critical patients outside humArea yield
// 0, so nobody treats them on the spot.
int32_t HealNeed(const tmcrepair& r, const tjednotka* h) {
    const int32_t life = h->life;
    int32_t need = 0;
    if (life > 1000) need = 0;
    else if (life > 500) need = (1000 - life) * 2 / 3 + 1;
    else if (life > 250) need = 1050 - life;
    else if (IgnoresWounds(h)) need = 1400 - 2 * life;
    else if (r.areaOnly == 0 || IsPlacedUnitInArea(h, r.humArea)) need = 1500 - 2 * life;
    return Friendly(r, h) ? need : 0;
}

int32_t RepairNeed(const tmcrepair& r, const tjednotka* o) {
    // An unfriendly vehicle is worth a flat 500 when control is 1 and it has no driver, whatever
    // its damage; otherwise it yields 0.
    if (!Friendly(r, o)) {
        const tvehicle* v = AsVehicle(o);
        return v != nullptr && v->control == 1 && v->driver == nullptr ? 500 : 0;
    }
    const int32_t life = o->life;
    if (life >= 1000) return 0;
    // Critical vehicles jump from 749 at 251 life to 900 at 250, but with areaOnly set they count
    // only inside vehArea.
    if (life <= 250) return r.areaOnly == 0 || IsPlacedUnitInArea(o, r.vehArea) ? 1400 - 2 * life : 0;
    return 1000 - life;
}

int32_t BuildingNeed(const tmcrepair& r, const tjednotka* b) {
    // Tested before the side, so this activity has one rule for everybody: a third of the missing
    // life, such as 300 for 100 of 1000.
    if (b->activity == kActBuilding) return (b->max_life - b->life) / 3;
    // A building of another side gets a fixed need that ignores its damage, higher for classes
    // below 2 and class 35.
    if (b->side != r.side) {
        const int32_t c = BuildingClassOf(b);
        return c < 2 || c == 35 ? 1000 : 500;
    }
    const int32_t life = b->life;
    if (life >= 1000) return 0;
    if (life <= 250) return 1500 - 2 * life;
    return 1000 - life;
}

// A ready patient passes at once; the safety bits concern the others. Bit 1 looks at hits on the
// patient, bit 2 at hits on friends within 10, bit 4 at armed enemies within 15.
bool IsSafeToTreat(const tmcrepair& r, const tjednotka* o) {
    if (IsReady(o)) return true;
    // A hit at tick 1000 still blocks treatment at tick 1174 and no longer at 1175.
    const int32_t recent = GameTick - 175;
    if ((r.safety & 1) != 0 && o->last_hit_tick > recent) return false;
    // Without bits 2 and 4 the walk over all objects can be spared.
    if ((r.safety & 6) == 0) return true;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* x = GetObjectByNumber(n);
        if (x == nullptr || x == o || x->placed == 0) continue;
        const int32_t d = ObjectDistance(o, x);
        if ((r.safety & 2) != 0 && d <= 10 && Friendly(r, x) && x->last_hit_tick > recent) return false;
        if ((r.safety & 4) != 0 && d <= 15 && IsEnemyOfSide(r.side, x) && HasUsableWeapon(x)) return false;
    }
    return true;
}

tintlist* RepairList(tmcrepair& r, int32_t spec, bool create) {
    switch (spec) {
    case 0: return &r.workerList;
    case 1: return &r.patientList;
    case 2:
        // Making this list changes the sharing even while it is empty, because Balance checks
        // whether it exists and not what it holds.
        if (!r.priorityList && create) r.priorityList.emplace();
        return r.priorityList ? &*r.priorityList : nullptr;
    default: return nullptr;
    }
}

// Both lists are copied into the record. Its side stays 0 until the first working pass finds a
// human worker.
void McRepairCreate(int32_t slot, const tintlist& workers, const tintlist& patients) {
    tmctask& t = McTaskTable[slot];
    t.repairData = std::make_unique<tmcrepair>();
    t.repairData->taskId = t.id;
    t.repairData->workerList = workers;
    t.repairData->patientList = patients;
}

void McRepairStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    if (!t.repairData) return;
    tmcrepair& r = *t.repairData;
    // The counter runs from 0 to 8 between passes, the same range McRepairLoad accepts.
    if (++r.counter % 9 != 0) return;
    r.counter = 0;
    // Members are gathered anew between this call and EndMcUnitRefresh. The two must stay paired,
    // so a pass without work still has to reach the end.
    BeginMcUnitRefresh(slot);
    TRepairWork w;
    // The work is shared out only while a human worker is at hand; cranes
    // alone never start it.
    if (Classify(r, w) && w.workers.count > 0 && w.patients.count + w.vehicles.count + w.buildings.count > 0) {
        Balance(r, w);
        BuildJobs(r, w);
        AssignJobs(r, w);
        CollectPatients(r, w);
        SendToAreas(r, w);
    }
    EndMcUnitRefresh(slot);
}

// Raises the script event only for vehicles outside the patient list. The task is looked up
// through the mechanic, and the slot is checked because his task may no longer exist.
void NotifyRepairSaved(tjednotka* mechanic, tjednotka* vehicle) {
    if (mechanic == nullptr || vehicle == nullptr || mechanic->mc_task <= 0) return;
    const int32_t slot = McSlotOf(mechanic->mc_task);
    if (slot >= kMcSlots) return;
    const tmctask& t = McTaskTable[slot];
    if (t.kind != kMcRepair || !t.repairData || ListContainsInt(vehicle->number, t.repairData->patientList)) return;
    raise_event2(kEvMcRepairSavedVehicle, mechanic->mc_task, vehicle->number);
}

void McRepairSave(const tmcrepair& r) {
    using namespace mckw;
    SaveKeywordInt(IDENT, r.taskId);
    SaveKeywordInt(SIDE, r.side);
    SaveKeywordInt(kKwSeqRec, r.counter);
    // The position in this array is the list spec that RepairList expects on loading. A missing
    // priority list is not written, so it stays missing after loading.
    const tintlist* lists[] = {&r.workerList, &r.patientList, r.priorityList ? &*r.priorityList : nullptr};
    for (int32_t k = 0; k < 3; ++k) {
        if (lists[k] == nullptr) continue;
        SaveWriteKeyword(UNITS);
        SaveWriteInt(k);
        SaveNewLine();
        SaveIndent();
        SaveIntList(*lists[k]);
        SaveUnindent();
    }
    const int16_t areas[] = {r.humArea, r.vehArea, r.repvArea, r.capvArea, r.repbArea, r.capbArea};
    // Every area carries its own number, so the loader does not depend on areas 1 and 2 being
    // written apart from 3 to 6.
    for (int32_t n = 1; n <= 2; ++n) {
        SaveWriteKeyword(kKwArea);
        SaveWriteInt(n);
        SaveOptionalInt(areas[n - 1]);
        SaveNewLine();
    }
    if (r.areaOnly != 0) SaveWriteKeywordLn(ONLY_IMPORTANT);
    SaveKeywordInt(kKwFlag, r.safety);
    SaveWriteKeyword(kKwLimits);
    // The count of values that follow; the loader reads the limits only if it is 3.
    SaveWriteInt(3);
    SaveNewLine();
    SaveIndent();
    for (int16_t v : {r.humLimit, r.vehLimit, r.buiLimit}) SaveWriteInt(v);
    SaveNewLine();
    SaveUnindent();
    for (int32_t n = 3; n <= 6; ++n) {
        SaveWriteKeyword(kKwArea);
        SaveWriteInt(n);
        SaveOptionalInt(areas[n - 1]);
        SaveNewLine();
    }
}

std::unique_ptr<tmcrepair> McRepairLoad() {
    using namespace mckw;
    auto r = std::make_unique<tmcrepair>();
    // A zeroed record: the saved form holds every area, the flags and the limits.
    r->humArea = r->vehArea = r->repvArea = r->capvArea = r->repbArea = r->capbArea = 0;
    r->safety = 0;
    r->humLimit = r->vehLimit = r->buiLimit = 0;
    // Keywords are accepted in any order, and a field without one keeps its zeroed value. That is
    // how an unset areaOnly, which is not written, comes back as 0.
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case END_OF_SPECS: return r;
        case IDENT: r->taskId = LoadIntIn(0, 0x7fffffff); break;
        case SIDE: r->side = static_cast<int16_t>(LoadIntIn(0, kSides - 1)); break;
        case kKwSeqRec: r->counter = static_cast<int16_t>(LoadIntIn(0, 8)); break;
        case UNITS: {
            const int32_t spec = LoadReadInt();
            if (tintlist* l = RepairList(*r, spec, true)) LoadIntList(*l);
            break;
        }
        case kKwArea: {
            int16_t* areas[] = {&r->humArea, &r->vehArea, &r->repvArea, &r->capvArea, &r->repbArea, &r->capbArea};
            // The range check also guards the array index below.
            const int32_t n = LoadIntIn(1, 6);
            *areas[n - 1] = LoadArea();
            break;
        }
        case ONLY_IMPORTANT: r->areaOnly = 1; break;
        case kKwFlag: r->safety = static_cast<uint8_t>(LoadIntIn(0, 255)); break;
        case kKwLimits:
            if (LoadReadInt() == 3)
                for (int16_t* v : {&r->humLimit, &r->vehLimit, &r->buiLimit})
                    *v = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

void McRepairFree(int32_t slot) { McTaskTable[slot].repairData.reset(); }

} // namespace korv
