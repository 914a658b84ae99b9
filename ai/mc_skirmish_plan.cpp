// The planning half of a skirmish step: the task's units sorted into
// workers, the crates it knows, the workplaces of its base, and the walk
// of the strategy that turns each item into a job while it books what the
// item costs.
#include <algorithm>

#include "ai/mc_skirmish_work.h"
#include "ai/mc_tasks.h"
#include "script/areas.h"
#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"

namespace korv {

namespace {

bool IsDepotClass(int32_t c) { return c == 0 || c == 1 || c == 35; }
bool IsLabClass(int32_t c) { return c >= 6 && c <= 8; }

// Kind numbers start at 1. A failed lookup that yields 0 gets null here, so callers can pass such
// a result straight in.
const tdefbuilding* Kind(int32_t kind) {
    return kind >= 1 && kind <= MaxBuildings ? &tdefbuildings.buildings[kind] : nullptr;
}

// The first stage of a kind: down the chain of the classes it is upgraded from.
int32_t FirstStage(int32_t kind, int32_t nation) {
    // The guard ends the walk even if the upgrade table loops. A negative upgraded_from marks a
    // first stage, since 0 is itself a valid class. When no earlier kind is found for the nation,
    // the chain ends at an invalid kind, which the callers' checks turn down.
    for (int32_t guard = 0; guard < MaxBuildings; ++guard) {
        const tdefbuilding* k = Kind(kind);
        if (k == nullptr || k->upgraded_from < 0) break;
        const int32_t next = FindBuildingKind(k->upgraded_from, nation);
        if (next == kind) break;
        kind = next;
    }
    return kind;
}

bool HasExtensionClass(const tbuilding* b, int32_t cls) {
    return (b->addon1 != 0 && GetBuildingClass(b->addon1) == cls) || (b->addon2 != 0 && GetBuildingClass(b->addon2) == cls);
}

// The range test comes first, so a number outside the technology list counts as not researched.
// TechOk treats 0 as "no technology needed".
bool Researched(int32_t side, int32_t tech) { return tech >= 1 && tech <= kTechCount && HasResearched(side, tech); }
bool TechOk(int32_t side, int32_t tech) { return tech == 0 || Researched(side, tech); }

// What stands on a hex: a human inside a building stands for the building.
tjednotka* At(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    tjednotka* o = h != nullptr ? h->unit : nullptr;
    if (const tclovek* human = AsHuman(o); human != nullptr && AsBuilding(human->inside) != nullptr) return human->inside;
    return o;
}

int32_t CrateAmount(const tjednotka* c) { return c->anim2; }

// Amounts 1 to 5 go to the set one below their number, and whatever lies outside that range goes
// to index 5. An amount of 3 lands in crateSets[2], an amount of 14 in crateSets[5].
void FileCrate(tmcskirmish& s, int32_t key, int32_t amount) {
    AddToIntSetGuarded(key, s.crateSets[amount >= 1 && amount <= 5 ? amount - 1 : 5]);
}

// Jobs are taken in the order they were added, and the caller has to mark the result as used or
// the next call returns it again. The pointer leads into w.jobs, so it is valid only until a job
// is added or the list is replaced.
tmcsjob* FirstFree(tmcsworkspace& w, uint8_t kind) {
    for (tmcsjob& j : w.jobs)
        if (j.jobKind == kind && j.status == kJobFree) return &j;
    return nullptr;
}

// The job keeps the address of the item, not a copy, so the strategy must stay unchanged while the
// jobs are in use. A negative shift raises the priority: -5 multiplies it by 1.25 five times,
// about 3.05.
void Use(tmcsworkspace& w, tmcsjob& j, const tmcsitem& item, tjednotka* target, int32_t quota,
         int32_t ordinal_shift = 0) {
    j.target = target;
    j.item = &item;
    j.priority = OrdinalPriority(w.ordinal + ordinal_shift);
    j.status = kJobInUse;
    j.quota = quota;
}

// No building exists yet, so the target is null and the site travels in the values: x, y,
// direction and kind. One worker is the quota, because CountBuilders has no footprint to count
// around.
void UseForNew(tmcsworkspace& w, tmcsjob& j, const tmcsitem& item, const tmcsposition& p, int32_t kind) {
    Use(w, j, item, nullptr, 1);
    j.value1 = p.x;
    j.value2 = p.y;
    j.value3 = p.direction;
    j.value4 = static_cast<int16_t>(kind);
}

// Whether a cost fits in what is still free; the earliest item that lacks
// cans weighs the crate collecting.
bool Short(tmcsworkspace& w, const int32_t cost[3]) {
    bool shortage = false;
    for (int32_t r = 0; r < 3; ++r)
        if (cost[r] > 0 && cost[r] > w.available[r]) shortage = true;
    // The crates job goes from free to in use here, so later items find no free one and the
    // priority of the first item lacking cans stays.
    if (w.available[0] < cost[0]) {
        tmcsjob* crates = FirstFree(w, kJobCrates);
        if (crates != nullptr) {
            crates->priority = OrdinalPriority(w.ordinal);
            crates->status = kJobInUse;
        }
    }
    return shortage;
}

// The remainder may go negative on purpose of the order: callers also book items they could not
// start, which keeps cheaper later items from eating the savings. With 50 free and an item costing
// 80, -30 is left and the next item that needs this resource is short.
void Book(tmcsworkspace& w, const int32_t cost[3]) {
    for (int32_t r = 0; r < 3; ++r) w.available[r] -= cost[r];
}

// A cost in the second or third resource is accepted only if the base has the matching mine,
// however much is in store. The flags come from BuildWorkplaces, which must have run before.
bool MineRule(const tmcsworkspace& w, const tcost& c) {
    return (c.r[1] <= 0 || w.hasOilMine) && (c.r[2] <= 0 || w.hasSiberiumMine);
}

// The last valid index is max itself, and index 0 is allowed too. Null means the part number is
// outside the table.
template <class T>
const T* Part(const T* table, int32_t max, int32_t n) {
    return n >= 0 && n <= max ? &table[n] : nullptr;
}

bool Admissible(const tmcsworkspace& w, const tbuilding* f, int32_t technology, int32_t made_in) {
    return TechOk(w.side, technology) && FactoryHasExtensionClass(f, made_in);
}

// The score tells how well the factory suits the entry: 20000 - c if it is already producing one
// of the entry's designs, 10000 - c for the first design it could start, 0 for none. So a factory
// already at work on the entry beats an idle one. c counts the steps taken past the first element
// of a list, which favours the parts listed first: if the first weapon is refused and the second
// passes with the first of everything else, c is 1 and the score 9999.
int32_t ChooseVehicleDesign(tmcsworkspace& w, const tbuilding* f, const tmcsvehentry& e, tmcsdesign& out) {
    const bool producing = f->activity == kActProducing;
    if (!producing && f->activity != 0 && f->activity != 30) return 0;
    int32_t c = 0;
    for (size_t wi = 0; wi < e.weaponList.size(); ++wi) {
        if (wi > 0) ++c;
        const int32_t weapon = e.weaponList[wi];
        const tdefweapon* wd = Part(tdefvehicles.weapons, MaxWeapons, weapon);
        // A producing factory skips the admission checks on parts, since its design is merely
        // compared with what is under construction. The same holds for chassis and engine below.
        if (!producing && (wd == nullptr || !Admissible(w, f, wd->technology, WeaponProducedIn(weapon)))) continue;
        for (size_t ci = 0; ci < e.chassisList.size(); ++ci) {
            if (ci > 0) ++c;
            const int32_t chassis = e.chassisList[ci];
            const tdefchassis* cd = Part(tdefvehicles.chassis, MaxChassis, chassis);
            if (!producing && (cd == nullptr || !Admissible(w, f, cd->technology, ChassisProducedIn(chassis)))) continue;
            for (size_t ei = 0; ei < e.engineList.size(); ++ei) {
                if (ei > 0) ++c;
                const int32_t engine = e.engineList[ei];
                const tdefengine* ed = Part(tdefvehicles.engines, MaxEngines, engine);
                if (!producing && (ed == nullptr || !Admissible(w, f, ed->technology, EngineProducedIn(engine)))) continue;
                for (size_t ki = 0; ki < e.controlList.size(); ++ki) {
                    if (ki > 0) ++c;
                    const int32_t control = e.controlList[ki];
                    out = tmcsdesign{static_cast<int16_t>(chassis), static_cast<int16_t>(engine),
                                     static_cast<int16_t>(control), static_cast<int16_t>(weapon), {}};
                    // A match returns with the cost still zero, so the caller books nothing more
                    // for a vehicle already in production.
                    if (producing) {
                        if (f->construct[0] == chassis && f->construct[1] == engine && f->construct[2] == control &&
                            f->construct[3] == weapon)
                            return 20000 - c;
                        continue;
                    }
                    const tdefcontrol* kd = Part(tdefvehicles.controls, MaxControls, control);
                    if (kd == nullptr || !Admissible(w, f, kd->technology, ControlProducedIn(control))) continue;
                    int32_t text = 0;
                    // Parts that are admissible one by one may still not fit together, so the
                    // whole combination is checked before its cost is looked up.
                    if (!CheckVehicleDesign(chassis, engine, control, weapon, text)) continue;
                    const tcost cost = GetVehicleCost(chassis, engine, control, weapon);
                    if (!MineRule(w, cost)) continue;
                    std::copy(cost.r, cost.r + 3, out.cost);
                    return 10000 - c;
                }
            }
        }
    }
    return 0;
}

// A weapon for a fortification is a design whose chassis, engine and control are 0. The scores use
// the same scale as for vehicles, with the place in the list as the deduction: the third weapon
// scores 9998 if it can be started and 19998 if it is already in production.
int32_t ChooseFortWeapon(tmcsworkspace& w, const tbuilding* f, const tintlist& weapons, tmcsdesign& out) {
    const bool producing = f->activity == kActProducing;
    if (!producing && f->activity != 0 && f->activity != 30) return 0;
    for (size_t i = 0; i < weapons.size(); ++i) {
        const int32_t weapon = weapons[i];
        out = tmcsdesign{0, 0, 0, static_cast<int16_t>(weapon), {}};
        if (producing) {
            if (f->construct[0] == 0 && f->construct[1] == 0 && f->construct[2] == 0 && f->construct[3] == weapon)
                return 20000 - static_cast<int32_t>(i);
            continue;
        }
        const tdefweapon* wd = Part(tdefvehicles.weapons, MaxWeapons, weapon);
        if (wd == nullptr || !Admissible(w, f, wd->technology, WeaponProducedIn(weapon))) continue;
        const tcost cost = GetVehicleCost(0, 0, 0, weapon);
        if (!MineRule(w, cost)) continue;
        std::copy(cost.r, cost.r + 3, out.cost);
        return 10000 - static_cast<int32_t>(i);
    }
    return 0;
}

// Up to category 9 the lower class wins: class 6 scores 94 and class 8 scores 92. Higher
// categories need the matching extension and score by the base's supply, doubled for class 7;
// without the extension or without supply the score is 0 and the lab is not chosen. Being idle
// doubles the result, so in the low categories an idle class 8 with 184 beats a busy class 6 with
// 94.
int32_t ScoreLab(const tbuilding* lab, int32_t category) {
    const int32_t cls = BuildingClassOf(lab);
    int32_t score = 0;
    if (category <= 9) {
        score = 100 - cls;
    } else if (HasExtensionClass(lab, category)) {
        const tstore* store = GetBaseStore(lab->base);
        score = store != nullptr ? store->supply_percent : 0;
        if (cls == 7) score *= 2;
    }
    return lab->activity == 0 ? 2 * score : score;
}

// Entries are numbered from 1. A number out of range yields a shared empty entry, so callers can
// walk its lists without a null check.
const tmcsfortentry* FortEntry(const tmcskirmish& s, int32_t e) {
    static const tmcsfortentry empty;
    return e >= 1 && e <= kSkirmishFortEntries ? &s.fortEntries[e - 1] : &empty;
}

// The job of that kind that suits the parameter best; 0 none, else its
// number from 1.
int32_t FindBestJobSlot(tmcsworkspace& w, uint8_t kind, int32_t parameter) {
    // For a laboratory the parameter is the category. For a factory a positive one is a vehicle
    // entry and a negative one a fort entry with its sign turned: 3 means vehicle entry 3, -3
    // means fort entry 3.
    int32_t best = 0, best_score = 0;
    tmcsdesign best_design;
    for (size_t i = 0; i < w.jobs.size(); ++i) {
        tmcsjob& j = w.jobs[i];
        if (j.jobKind != kind || j.status != kJobFree) continue;
        // Jobs of other kinds are interchangeable, so the first free one is taken without scoring.
        if (kind != kJobFactory && kind != kJobLaboratory) return static_cast<int32_t>(i + 1);
        const tbuilding* b = AsBuilding(j.building);
        if (b == nullptr) continue;
        tmcsdesign d;
        int32_t score = 0;
        if (kind == kJobLaboratory) score = ScoreLab(b, parameter);
        else if (parameter > 0) score = parameter <= kSkirmishVehicleEntries ? ChooseVehicleDesign(w, b, w.data->vehicleEntries[parameter - 1], d) : 0;
        else score = ChooseFortWeapon(w, b, FortEntry(*w.data, -parameter)->weaponList, d);
        // The strict comparison drops buildings that score 0 and leaves a tie with the earlier
        // job.
        if (score > best_score) {
            best = static_cast<int32_t>(i + 1);
            best_score = score;
            best_design = d;
        }
    }
    // The winning design is handed over through w.design. It is untouched when nothing is found,
    // so callers must test the returned number before they read it.
    if (best > 0 && kind == kJobFactory) w.design = best_design;
    return best;
}

// The position list a building class stands in; -1 for a class without one.
int32_t ListOfClass(int32_t c) {
    // Each group of classes shares one list of positions, so an item's index counts within the
    // group and not within its class. WalkFort asks for list 5 directly.
    if (c == 0 || c == 1) return 0;
    if (c == 2 || c == 3) return 2;
    if (c == 4 || c == 5) return 1;
    if (c >= 6 && c <= 15) return 3;
    if (c >= 16 && c <= 25) return 6;
    if (c >= 26 && c <= 28) return 4;
    if (c == 29) return 7;
    if (c == 30) return 8;
    if (c >= 31 && c <= 33) return 5;
    if (c == 34) return 9;
    if (c == 36) return 10;
    if (c == 37) return 11;
    return -1;
}

// The position p (1..15) of a list, nil when the item skips: no such
// position, an empty one, one off the map or held by another side.
const tmcsposition* Position(const tmcsworkspace& w, int32_t list, int32_t p) {
    if (list < 0 || p < 1 || p > kSkirmishPositions) return nullptr;
    const tmcsposition& pos = w.data->positions[list][p - 1];
    if (pos.Empty() || IsOutsideMap(pos.x, pos.y)) return nullptr;
    const tjednotka* o = At(pos.x, pos.y);
    // Only a foreign building rules the position out. A unit standing there does not, as it may
    // move away.
    if (o != nullptr && o->kind == kKindBuilding && o->side != w.side) return nullptr;
    return &pos;
}

bool CanPlaceSkirmishBuilding(const tmcsworkspace& w, int32_t kind, const tmcsposition& p) {
    const tdefbuilding* k = Kind(kind);
    // This also turns down kind 0, the result of a failed lookup, before its cost can matter.
    if (k == nullptr || !TechOk(w.side, k->technology)) return false;
    tbuildingcreate c;
    c.placed = 1;
    c.kind = kind;
    c.x = p.x;
    c.y = p.y;
    c.dir = p.direction;
    c.side = w.side;
    c.nation = w.nation;
    c.life = 1000;
    int32_t code = 0;
    // A site the check rejects only hex by hex (units in the way) still
    // counts: the builders ask them to make way.
    return CanPlaceBuilding(c, false, code, false) || c.shape_valid;
}

tjednotka* FirstLabBuilding(const tmcsworkspace& w) {
    for (const tmcsjob& j : w.jobs)
        if (j.jobKind == kJobLaboratory) return j.building;
    return nullptr;
}

// Every job of the building is held back for its upgrade; false when one
// is in use (the upgrade waits).
bool HoldBack(tmcsworkspace& w, const tjednotka* b) {
    // The test runs over all jobs before the first one is changed, so a refusal leaves every
    // status as it was.
    for (const tmcsjob& j : w.jobs)
        if (j.building == b && j.status == kJobInUse) return false;
    for (tmcsjob& j : w.jobs)
        if (j.building == b && j.status == kJobFree) j.status = kJobHeldBack;
    return true;
}

// The item is compared with what stands on its position, which gives four outcomes: finish or
// accept a matching building, upgrade an earlier stage, found a new one, or survey the place for a
// mine. A building that neither matches nor can be upgraded ends the item without cost.
void WalkBuild(tmcsworkspace& w, const tmcsitem& it) {
    const int32_t cls = it.buildClass;
    const tmcsposition* pos = Position(w, ListOfClass(cls), it.index);
    if (pos == nullptr) return;
    tjednotka* o = At(pos->x, pos->y);
    tbuilding* b = AsBuilding(o);
    if (b != nullptr) {
        const int32_t bc = BuildingClassOf(b);
        // An extension class counts as present when a laboratory on the position already carries
        // that extension.
        if (bc == cls || (IsLabClass(bc) && HasExtensionClass(b, cls))) {
            // A building still under construction gets builders but no new booking. A depot moves
            // up five ordinals, because crates and most workplaces hang on it.
            if (b->activity == kActBuilding) {
                if (tmcsjob* j = FirstFree(w, kJobConstruction))
                    Use(w, *j, it, b, CountBuilders(w, b), IsDepotClass(bc) ? -5 : 0);
            } else if (w.data->depot == 0 && IsDepotClass(cls)) {
                // The first finished depot found becomes the depot of the task. The jobs of this
                // step already exist, so it takes effect when BuildWorkplaces runs in the next
                // step.
                w.data->depot = b->number;
            }
            return;
        }
        const tdefbuilding* k = Kind(b->btype);
        // Classes 9 to 15 are extensions that go onto a laboratory of class 6 or 7, which the
        // upgraded_to chain does not express.
        const bool upgrade = (k != nullptr && k->upgraded_to == cls) || ((bc == 6 || bc == 7) && cls >= 9 && cls <= 15);
        if (!upgrade || b->activity == kActBuilding) return;
        const tcost cost = GetBuildingKindCost(FindBuildingKind(cls, b->nation));
        if (!Short(w, cost.r)) {
            tmcsjob* j = b->activity == kActProducing ? nullptr : FirstFree(w, kJobConstruction);
            // HoldBack must run before Use. The chosen job may belong to the same building, as
            // construction jobs do when the depot itself is upgraded, and once in use it would
            // make HoldBack refuse.
            if (j != nullptr && HoldBack(w, b)) Use(w, *j, it, b, CountBuilders(w, b));
        }
        // Booked even if the upgrade has to wait, for example while the building is producing, so
        // that later items leave the resources alone.
        Book(w, cost.r);
        return;
    }
    // An extension can't stand alone: for classes 9 to 15 a laboratory of class 6 is founded
    // first, and a later step adds the extension. Any other class is likewise started from its
    // first stage.
    int32_t kind = FindBuildingKind(cls >= 9 && cls <= 15 ? 6 : cls, w.nation);
    if (kind > 0) kind = FirstStage(kind, w.nation);
    if (CanPlaceSkirmishBuilding(w, kind, *pos)) {
        const tcost cost = GetBuildingKindCost(kind);
        if (kind > 0 && !Short(w, cost.r))
            if (tmcsjob* j = FirstFree(w, kJobConstruction)) UseForNew(w, *j, it, *pos, kind);
        Book(w, cost.r);
        return;
    }
    // Classes 29 and 30 set the mine flags in BuildWorkplaces. When one of them can't be placed,
    // the deposit may simply not be known yet, so the place is considered for a survey.
    if (cls != 29 && cls != 30) return;
    const thexcell* h = HexAt(pos->x, pos->y);
    // Marks are numbered from 1, and 0 on a hex means there is none.
    if (h == nullptr || h->mark < 1 || h->mark > MapMarkCount) return;
    const thexmark& m = MapMarks[h->mark - 1];
    const int32_t slot = GetVisionSlot(w.side);
    const int32_t mk = MarkKind(m);
    // A mark the side already knows needs no survey. The slot is checked before it is used as an
    // index.
    if ((mk != 1 && mk != 2) || (slot >= 0 && slot < 9 && m.known[slot] != 0)) return;
    if (mk != 1 && !Researched(w.side, 20)) return;
    tmcsjob* j = FirstFree(w, kJobConstruction);
    if (j == nullptr) return;
    // The survey borrows a construction job and changes its kind afterwards, so it reduces the
    // number of buildings that can be worked on in this step. The target is the first laboratory,
    // or null without one.
    Use(w, *j, it, FirstLabBuilding(w), 1);
    j->jobKind = kJobSurvey;
    j->value1 = pos->x;
    j->value2 = pos->y;
}

// The class list is in order of preference and the first class that can be had wins. With 33, 32,
// 31 listed and technology 32 missing, 33 is passed over; 32 is taken if a free factory job can
// supply a listed weapon, otherwise 31, which needs neither.
int32_t ChooseFortClass(tmcsworkspace& w, int32_t entry, bool needs_weapon) {
    for (int32_t c : FortEntry(*w.data, entry)->classList) {
        if (c == 31) return 31;
        if (c != 32 && c != 33) continue;
        if (c == 33 && !Researched(w.side, 32)) continue;
        if (needs_weapon) {
            // FindBestJobSlot overwrites w.design, so it is put back: asking for a class must not
            // change the design a caller holds.
            const tmcsdesign keep = w.design;
            const bool found = FindBestJobSlot(w, kJobFactory, -entry) > 0;
            w.design = keep;
            if (!found) continue;
        }
        return c;
    }
    return 0;
}

// A lower rank is better. A weapon not on the list ranks behind the last entry, so an unlisted one
// gives way to any listed one.
int32_t WeaponRank(const tintlist& list, int32_t weapon) {
    const auto at = std::find(list.begin(), list.end(), weapon);
    return at == list.end() ? static_cast<int32_t>(list.size()) : static_cast<int32_t>(at - list.begin());
}

void ArmFortification(tmcsworkspace& w, const tmcsitem& it, tbuilding* b) {
    const int32_t entry = it.number;
    const tintlist& weapons = FortEntry(*w.data, entry)->weaponList;
    const int32_t present = b->turret_weapon;
    // A plain fort item is content with any listed weapon. An upgrade item goes on and demands a
    // strictly better rank below: with the second weapon mounted (rank 1), only the first (rank 0)
    // will do.
    if (it.type == kMcsFort && ListContainsInt(present, weapons)) return;
    const int32_t slot = FindBestJobSlot(w, kJobFactory, -entry);
    if (it.type == kMcsFortUpgrade &&
        (slot == 0 || WeaponRank(weapons, w.design.weapon) >= WeaponRank(weapons, present)))
        return;
    int32_t cost[3] = {10, 0, 0};
    if (slot > 0) std::copy(w.design.cost, w.design.cost + 3, cost);
    // Short is called first because it also weighs the crate collecting, which has to happen even
    // when no slot was found.
    if (Short(w, cost) || slot == 0) {
        Book(w, cost);
        return;
    }
    tmcsjob& j = w.jobs[static_cast<size_t>(slot - 1)];
    // The target is the fortification to be armed, while the job's building remains the factory
    // that makes the weapon.
    Use(w, j, it, b, j.quota);
    j.value1 = w.design.chassis;
    j.value2 = w.design.engine;
    j.value3 = w.design.control;
    j.value4 = w.design.weapon;
    Book(w, cost);
}

// In fort items the count field is the position number and the number field is the fort entry.
void WalkFort(tmcsworkspace& w, const tmcsitem& it) {
    const tmcsposition* pos = Position(w, 5, it.count);
    if (pos == nullptr) return;
    const int32_t entry = it.number;
    tbuilding* b = AsBuilding(At(pos->x, pos->y));
    if (b != nullptr) {
        const int32_t bc = BuildingClassOf(b);
        // A fort item accepts any class on its list, an upgrade item just the class that would be
        // chosen now. A fortification without a weapon must also have a factory able to arm it.
        const bool matches = it.type == kMcsFort ? ListContainsInt(bc, FortEntry(*w.data, entry)->classList)
                                                 : ChooseFortClass(w, entry, b->turret_weapon == 0) == bc;
        if (matches) {
            if (b->activity == kActBuilding) {
                if (tmcsjob* j = FirstFree(w, kJobConstruction)) Use(w, *j, it, b, CountBuilders(w, b));
            } else if (bc == 32 || bc == 33) {
                ArmFortification(w, it, b);
            }
            return;
        }
        // Only the classes 31 to 33 can be turned into one another. Another building on the
        // position, or one still being built, makes the item wait.
        if (bc < 31 || bc > 33 || b->activity == kActBuilding) return;
        const int32_t c = ChooseFortClass(w, entry, b->turret_weapon == 0);
        if (c <= 0) return;
        const int32_t kind = FindBuildingKind(c, b->nation);
        const tcost cost = GetBuildingKindCost(kind);
        if (!Short(w, cost.r))
            if (tmcsjob* j = FirstFree(w, kJobConstruction)) {
                Use(w, *j, it, b, CountBuilders(w, b));
                // The entry may list several classes, so the chosen kind has to travel with the
                // job; the item alone does not tell it.
                j->value4 = static_cast<int16_t>(kind);
            }
        Book(w, cost.r);
        return;
    }
    // On an empty position a class that carries a weapon is chosen only if that weapon can be had.
    // No class gives kind 0, which the placement check refuses.
    const int32_t c = ChooseFortClass(w, entry, true);
    const int32_t kind = c > 0 ? FindBuildingKind(c, w.nation) : 0;
    if (!CanPlaceSkirmishBuilding(w, kind, *pos)) return;
    const tcost cost = GetBuildingKindCost(kind);
    if (!Short(w, cost.r))
        if (tmcsjob* j = FirstFree(w, kJobConstruction)) UseForNew(w, *j, it, *pos, kind);
    Book(w, cost.r);
}

void WalkVehicles(tmcsworkspace& w, const tmcsitem& it) {
    const int32_t d = it.number;
    if (it.count < 1 || it.count > 20 || d < 1 || d > kSkirmishVehicleEntries) return;
    const tmcsvehentry& e = w.data->vehicleEntries[d - 1];
    // The entry is full once it has as many vehicles as the item asks for. McSkirmishStep removes
    // lost vehicles from the set beforehand, so they are replaced.
    if (e.active == 0 || e.vehicles.count >= it.count) return;
    const int32_t slot = FindBestJobSlot(w, kJobFactory, d);
    // Thirty cans are reserved while no factory can take the order. With a slot the real cost
    // replaces them, which is zero for a design already in production.
    int32_t cost[3] = {30, 0, 0};
    if (slot > 0) std::copy(w.design.cost, w.design.cost + 3, cost);
    if (!Short(w, cost) && slot > 0) {
        tmcsjob& j = w.jobs[static_cast<size_t>(slot - 1)];
        Use(w, j, it, j.target, j.quota);
        j.value1 = w.design.chassis;
        j.value2 = w.design.engine;
        j.value3 = w.design.control;
        j.value4 = w.design.weapon;
    }
    Book(w, cost);
}

void WalkTech(tmcsworkspace& w, const tmcsitem& it) {
    int32_t t = it.index;
    if (t < 1 || t > MaxTechs || Researched(w.side, t)) return;
    // The walk goes down to a prerequisite that can be started now, the first requirement before
    // the second. If the first is researched and the second is not, the second becomes the goal
    // and its own requirements are looked at next. The guard bounds the walk should the table
    // loop.
    for (int32_t guard = 0; guard < MaxTechs; ++guard) {
        const tdeftech& d = tech_table[t];
        if (d.required[0] > 0 && !Researched(w.side, d.required[0])) t = d.required[0];
        else if (d.required[1] > 0 && !Researched(w.side, d.required[1])) t = d.required[1];
        else break;
    }
    if (w.lists[kListApemen].count == 0 && IsApeTech(t)) return;
    // Laboratory and category are those of the prerequisite that was reached, not of the
    // technology the item names. Nothing is booked for research.
    const int32_t slot = FindBestJobSlot(w, kJobLaboratory, tech_table[t].lab);
    if (slot == 0) return;
    tmcsjob& j = w.jobs[static_cast<size_t>(slot - 1)];
    Use(w, j, it, j.building, j.quota);
    j.value1 = static_cast<int16_t>(t);
}

void AddJob(tmcsworkspace& w, uint8_t kind, tjednotka* building, int32_t quota) {
    // Beyond the limit a job is dropped silently, so the jobs added first have precedence.
    if (w.jobs.size() >= static_cast<size_t>(kSkirmishJobs)) return;
    tmcsjob j;
    j.jobKind = kind;
    j.building = building;
    j.quota = quota;
    w.jobs.push_back(j);
}

} // namespace

// Each ordinal is worth 1.25 times the next one. Ordinal 100 gives 1, ordinal 99 gives 1.25 and
// ordinal 101 gives 0.8; only one of the two loops runs for a given r.
long double OrdinalPriority(int32_t r) {
    long double p = 1.0L;
    const int32_t n = 100 - r;
    for (int32_t i = 0; i < n; ++i) p *= 1.25L;
    for (int32_t i = 0; i > n; --i) p /= 1.25L;
    return p;
}

void CollectSkirmishUnits(tmcsworkspace& w) {
    const tmctask& t = *w.task;
    for (int32_t i = 0; i < t.unitCount; ++i) {
        const tjednotka* o = GetObjectByNumber(t.units[i]);
        if (o == nullptr) continue;
        int32_t list = -1;
        if (o->kind == kKindHuman) {
            const int32_t type = GetHumanClassType(o);
            if (type >= 1 && type <= 4) list = kListWorkers;
            else if (type == 6) list = kListApemen;
        } else if (const tvehicle* v = AsVehicle(o); v != nullptr && IsReady(o)) {
            if (IsCraneWeapon(v->weapon)) list = kListCranes;
            else if (IsCargoWeapon(v->weapon)) list = kListCargo;
        }
        // Units that fit no list are passed over before the side is taken, so side and nation come
        // from the first usable unit. If there is none, the side stays 0 and McSkirmishStep stops.
        if (list < 0) continue;
        AddToIntSet(w.lists[list], o->number);
        if (w.side == 0) {
            w.side = o->side;
            w.nation = o->nation;
        }
    }
}

void UpdateCrateKnowledge(tmcsworkspace& w) {
    tmcskirmish& s = *w.data;
    const int32_t slot = GetVisionSlot(w.side);
    const bool valid_slot = slot >= 0 && slot < kVisionSlots;
    for (int32_t k = 1; k <= 6; ++k) {
        tintset& set = s.crateSets[k - 1];
        const int32_t amount = k == 6 ? 14 : k;
        // Backwards, so that a removal does not shift entries still to be visited.
        for (int32_t i = set.count - 1; i >= 0; --i) {
            // A key packs the hex as y * 1024 + x: 5130 is x 10, y 5.
            const int32_t key = set.values[i];
            const thexcell* h = HexAt(key % 1024, key / 1024);
            // Knowledge is corrected only where the side can see the hex. Elsewhere a remembered
            // crate stays on file even if it is gone.
            if (h == nullptr || !valid_slot || h->vis[slot] <= 0) continue;
            const tjednotka* c = h->unit;
            if (c != nullptr && c->kind == kKindCrate) {
                if (CrateAmount(c) == amount) continue;
                FileCrate(s, key, CrateAmount(c));
            }
            RemoveIntSetAt(i + 1, set);
        }
    }
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        const tjednotka* c = n->obj;
        if (c == nullptr || c->kind != kKindCrate) continue;
        const int32_t key = SkirmishHexKey(c->x, c->y);
        if (valid_slot && c->seen_by[slot] > 0) {
            // The seventh set keeps a hex out of the collecting: a seen crate there is not filed,
            // and FindNearCrates reads just the first six sets.
            if (!IntSetContains(key, s.crateSets[6])) {
                FileCrate(s, key, CrateAmount(c));
                RemoveFromIntSet(key, s.crateSets[5]);
            }
            continue;
        }
        const bool detected = Researched(w.side, 9) || (c->placed != 0 && Researched(w.side, 7));
        // The test for -1 matters early in the game: at tick 50 the limit is -40, and -1 would
        // otherwise pass as recent.
        const bool recent = c->anim3 != -1 && c->anim3 > GameTick - 90;
        if (!detected || !recent) continue;
        bool known = false;
        for (const tintset& set : s.crateSets) known = known || IntSetContains(key, set);
        // A detected but unseen crate is filed without its amount. It goes to the sixth set until
        // the side sees it.
        if (!known) AddToIntSetGuarded(key, s.crateSets[5]);
    }
}

// The result is ordered by distance plus a surcharge for the set. A crate of the first set 20
// hexes away sorts at 21, ahead of one of the sixth set 10 hexes away at 24.
void FindNearCrates(tmcsworkspace& w, const tjednotka* from, int32_t limit) {
    limit = std::min(limit, kSkirmishCrateSpots);
    w.crateSpots.clear();
    if (limit <= 0) return;
    for (int32_t k = 1; k <= 6; ++k) {
        const tintset& set = w.data->crateSets[k - 1];
        const int32_t weight_k = k == 6 ? 14 : k;
        for (int32_t i = 0; i < set.count; ++i) {
            const int32_t key = set.values[i];
            const int32_t x = key % 1024, y = key / 1024;
            const int32_t d = HexDistance(from->x, from->y, x, y) + weight_k;
            if (d >= 150) continue;
            const bool room = static_cast<int32_t>(w.crateSpots.size()) < limit;
            // The limit is at least 1 here, so a full list has a last element to compare with.
            if (!room && d >= w.crateSpots.back().sortDistance) continue;
            auto at = std::find_if(w.crateSpots.begin(), w.crateSpots.end(),
                                   [&](const tmcscratespot& s) { return s.sortDistance >= d; });
            // The sixth set sorts with 14 but its weight is capped at 5, and that weight enters
            // the worker quota in BuildWorkplaces.
            w.crateSpots.insert(at, tmcscratespot{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                  static_cast<int16_t>(std::min(weight_k, 5)), static_cast<int16_t>(d)});
            if (static_cast<int32_t>(w.crateSpots.size()) > limit) w.crateSpots.pop_back();
        }
    }
}

// Needs the unit lists and crate sets of this step. Jobs are added in order of need, crates and
// construction before the factories and laboratories of the base, because AddJob stops at the
// limit.
void BuildWorkplaces(tmcsworkspace& w) {
    tmcskirmish& s = *w.data;
    w.jobs.clear();
    w.baseNumber = 0;
    w.hasOilMine = w.hasSiberiumMine = false;
    w.crateSpots.clear();
    tjednotka* depot = s.depot != 0 ? GetObjectByNumber(s.depot) : nullptr;
    // A depot that is gone or has changed sides is forgotten, which lets WalkBuild adopt another
    // one.
    if (depot == nullptr || depot->side != w.side) {
        s.depot = 0;
        depot = nullptr;
    }
    if (depot != nullptr) {
        w.baseNumber = AsBuilding(depot) != nullptr ? AsBuilding(depot)->base : 0;
        if (IsReady(depot)) {
            const int32_t cargo = w.lists[kListCargo].count;
            // At most one spot is sought per cargo vehicle, apeman and worker.
            FindNearCrates(w, depot, cargo + w.lists[kListApemen].count + w.lists[kListWorkers].count);
            const int32_t spots = static_cast<int32_t>(w.crateSpots.size());
            // A cargo vehicle counts as one for a whole spot, while the spots left over count by
            // weight. With 2 cargo vehicles and 4 spots, the last two weighing 3 and 5, the quota
            // is 2 + 3 + 5 = 10.
            int32_t quota = std::min(cargo, spots);
            for (int32_t i = cargo; i < spots; ++i) quota += w.crateSpots[static_cast<size_t>(i)].weight;
            AddJob(w, kJobCrates, depot, quota == 0 ? 1 : quota);
            // Extra construction jobs grow with the workforce: 1 crane, 4 apemen and 5 workers
            // give (3 + 2 + 5) / 6 = 1.
            const int32_t n = (3 * w.lists[kListCranes].count + w.lists[kListApemen].count / 2 +
                               w.lists[kListWorkers].count) / 6;
            for (int32_t i = 0; i < n; ++i) AddJob(w, kJobConstruction, depot, 10);
        }
    }
    // This job exists even without a depot, so that a first base can be founded; it then has no
    // building and a larger quota.
    AddJob(w, kJobConstruction, depot, depot != nullptr ? 10 : 15);
    if (w.baseNumber > 0) {
        for (int32_t n = 1; n <= ObjectCount && w.jobs.size() < static_cast<size_t>(kSkirmishJobs); ++n) {
            tjednotka* o = GetObjectByNumber(n);
            const tbuilding* b = AsBuilding(o);
            if (b == nullptr || b->placed == 0 || b->side != w.side || b->base != w.baseNumber || !IsReady(b)) continue;
            const int32_t c = BuildingClassOf(b);
            if (c == 2 || c == 3) AddJob(w, kJobFactory, o, 6);
            else if (IsLabClass(c)) AddJob(w, kJobLaboratory, o, 6);
            else if (c == 29) w.hasOilMine = true;
            else if (c == 30) w.hasSiberiumMine = true;
        }
    }
    s.needCrates = w.crateSpots.empty() && depot != nullptr ? 1 : 0;
    w.needCratesUnit = 0;
}

// Items are served in strategy order, and what one books is missing for those after it. Without a
// base nothing is available, so whatever has a cost is short.
void WalkStrategy(tmcsworkspace& w) {
    const tstore* store = w.baseNumber > 0 ? GetBaseStore(w.baseNumber) : nullptr;
    for (int32_t r = 0; r < 3; ++r) w.available[r] = store != nullptr ? store->amount[r] : 0;
    w.ordinal = 1;
    for (const tmcsitem& it : w.data->strategy) {
        switch (it.type) {
        case kMcsBuild: WalkBuild(w, it); break;
        case kMcsFort:
        case kMcsFortUpgrade: WalkFort(w, it); break;
        case kMcsVehicles: WalkVehicles(w, it); break;
        case kMcsTech: WalkTech(w, it); break;
        case kMcsMaterial: {
            const int32_t cost[3] = {it.number, 0, 0};
            // Called just for its side effect: if fewer cans are free than the item names, crate
            // collecting gets this ordinal's priority. Nothing is booked.
            Short(w, cost);
            break;
        }
        // A blank widens the gap in priority: with number 4 the next item stands 5 ordinals later.
        case kMcsBlank: w.ordinal += it.number; break;
        default: break;
        }
        ++w.ordinal;
    }
}

// An active entry's own area takes precedence over the general parking area. The result 0 means
// there is no target area.
int32_t GetVehicleTargetArea(const tmcskirmish& s, const tjednotka* v) {
    for (const tmcsvehentry& e : s.vehicleEntries)
        if (e.active != 0 && e.area.kind == 1 && v != nullptr && IntSetContains(v->number, e.vehicles)) return e.area.area;
    return s.parkingArea.kind == 1 ? s.parkingArea.area : 0;
}

bool IsInsideParkingArea(int32_t area, const tjednotka* v) {
    // Without a usable area or a placed vehicle the answer is true, so PruneJobs asks for no
    // driver.
    if (area < 1 || area > AreaCount || v == nullptr || v->placed == 0) return true;
    const tarea* a = GetArea(area);
    if (a == nullptr || a->bitmap == nullptr) return true;
    const tareabitmap& m = *a->bitmap;
    const int32_t px = v->x - m.x0, py = v->y - m.y0;
    return px >= 0 && py >= 0 && px < m.width && py < m.height && m.At(px, py) != 0;
}

void PruneJobs(tmcsworkspace& w) {
    std::vector<tmcsjob> kept;
    for (tmcsjob& j : w.jobs) {
        if (j.status == kJobInUse) {
            // The crates job survives unused or held back, at priority 0, so collecting remains
            // possible without competing with planned work.
            kept.push_back(j);
        } else if (j.jobKind == kJobCrates) {
            j.priority = 0;
            j.status = kJobInUse;
            kept.push_back(j);
        }
    }
    w.jobs = std::move(kept);
    const tmcskirmish& s = *w.data;
    if (s.parkingSet.count == 0 || w.jobs.size() >= static_cast<size_t>(kSkirmishJobs)) return;
    int32_t quota = 0;
    for (int32_t i = 0; i < s.parkingSet.count; ++i) {
        const tvehicle* v = AsVehicle(GetObjectByNumber(s.parkingSet.values[i]));
        // Counted are vehicles with no task of their own, control 1, that stand outside their
        // target area.
        if (v != nullptr && v->mc_task == 0 && v->control == 1 && !IsInsideParkingArea(GetVehicleTargetArea(s, v), v))
            ++quota;
    }
    tmcsjob d;
    d.jobKind = kJobDrivers;
    d.status = kJobInUse;
    // Ranks like the third item of the strategy, whatever the strategy contains.
    d.priority = OrdinalPriority(3);
    d.quota = quota;
    w.jobs.push_back(d);
}

// The quota follows the room around the building, measured on the ring of hexes at its footprint.
int32_t CountBuilders(const tmcsworkspace& w, const tjednotka* building) {
    const tbuilding* b = AsBuilding(building);
    if (b == nullptr) return 1;
    int32_t count = 0;
    if (const thexlist* ring = b->footprint_ring) {
        for (int32_t i = 0; i < ring->count && i < static_cast<int32_t>(ring->hexes.size()); ++i) {
            const int32_t x = b->x + (*ring)[i].x, y = b->y + (*ring)[i].y;
            if (IsOutsideMap(x, y)) continue;
            const int16_t cost = GetHexMoveCost(x, y, 6);
            const tjednotka* there = At(x, y);
            // A hex counts if it can be walked on, or if it is blocked by something of the own
            // side that is not a building and may make way.
            if ((cost != 0 && cost != -1) ||
                (cost == -1 && there != nullptr && there->kind != kKindBuilding && there->side == w.side))
                ++count;
        }
    }
    // Two thirds of the free hexes, at least 1, and one less above 4: 6 hexes give 4 builders, 9
    // give 6 and then 5. A depot gets one more.
    int32_t n = 2 * count / 3;
    if (n < 1) n = 1;
    if (n > 4) n -= 1;
    if (IsDepotClass(BuildingClassOf(b))) n += 1;
    return n;
}

void McSkirmishStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcskirmish* s = t.skirmishData.get();
    if (s == nullptr) return;
    // Planning runs on every fifteenth call; the calls between just count.
    if (++s->tickCounter < 15) return;
    s->tickCounter = 0;
    tmcsworkspace w;
    w.task = &t;
    w.data = s;
    CollectSkirmishUnits(w);
    if (w.side == 0) return;
    s->side = w.side;
    s->nation = w.nation;
    // Read before BuildWorkplaces overwrites the flag, so that the end of the step can tell a
    // change.
    const uint8_t had_need = s->needCrates;
    w.apePsychology = Researched(w.side, 2);
    UpdateCrateKnowledge(w);
    for (tmcsvehentry& e : s->vehicleEntries) {
        if (e.active == 0) continue;
        for (int32_t i = e.vehicles.count - 1; i >= 0; --i) {
            const tjednotka* v = GetObjectByNumber(e.vehicles.values[i]);
            if (v == nullptr || v->placed == 0) RemoveIntSetAt(i + 1, e.vehicles);
        }
    }
    // The order is fixed: the walk needs the jobs, the pruning needs to know which were used, and
    // the workers are spread over what remains.
    BuildWorkplaces(w);
    WalkStrategy(w);
    PruneJobs(w);
    AllocateWorkerCounts(w);
    AssignWorkers(w);
    IssueJobOrders(w);
    if (s->needCrates == had_need) return;
    const int32_t id = t.id;
    // The event marks a change of the need: unit 0 when it ends, the unit concerned when it
    // begins. Without such a unit the flag is taken back, so a later step can report the need
    // again.
    if (had_need != 0) raise_event2(kEvMcSNeedCrates, id, 0);
    else if (w.needCratesUnit != 0) raise_event2(kEvMcSNeedCrates, id, w.needCratesUnit);
    else s->needCrates = 0;
}

} // namespace korv
