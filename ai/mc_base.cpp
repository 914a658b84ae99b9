/*
 * Drives a group that builds and researches from two lists. The creating call fills the lists; a
 * step compares them with the map and the researched technologies when no job is left, then asks
 * each job in turn whether it stays. A job that is finished or cannot go on is dropped, and
 * whatever is still missing is queued again once the job list has run empty. Jobs hold unit
 * numbers, and a unit named by one job is not given to another. The task ends when its units are
 * gone or a fresh comparison finds nothing to do, unless params[0] keeps it waiting.
 */
#include "ai/mc_base.h"

#include <algorithm>
#include <string>

#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "core/savestream.h"
#include "platform/error.h"
#include "world/economy/bases.h"
#include "world/economy/script_events.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

constexpr uint8_t kKwResearch = 151, kKwPlan = 24;
constexpr int32_t kActBuilding = 18;
enum class TBaseWorker { Builder, Hand, Scientist };

bool OnMap(int32_t x, int32_t y) { return CurrentMap != nullptr && !IsOutsideMap(x, y); }
// Null stands for an empty hex and for one off the map alike. StepBuildJob takes null as a free
// site, which is why BuildJobList skips entries off the map.
tjednotka* At(int32_t x, int32_t y) { return OnMap(x, y) ? Hex(x, y).unit : nullptr; }
bool IsLab(int32_t cls) { return cls >= 6 && cls <= 8; }
// Classes 6 to 8 are laboratories themselves, and 9 to 15 are handled as extensions of one, so a
// list entry for an extension names the hex of its laboratory.
bool IsLabJob(int32_t cls) { return cls >= 6 && cls <= 15; }

// Building kinds count from 1. A null building or a kind outside the table gives null, which
// UpgradedToClass turns into -1, read by StepBuildJob as no further stage.
const tdefbuilding* KindOf(const tbuilding* b) {
    return b != nullptr && b->btype >= 1 && b->btype <= MaxBuildings ? &tdefbuildings.buildings[b->btype] : nullptr;
}
int32_t UpgradedToClass(const tbuilding* b) {
    const tdefbuilding* k = KindOf(b);
    return k != nullptr ? k->upgraded_to : -1;
}
bool HasExtensionOf(const tbuilding* b, int32_t cls) {
    return (b->addon1 != 0 && GetBuildingClass(b->addon1) == cls) || (b->addon2 != 0 && GetBuildingClass(b->addon2) == cls);
}
bool IsCrane(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && (v->weapon == 13 || v->weapon == 52);
}
// A crane passes as Builder and as Hand, but not as Scientist, which asks for a human of class 4.
bool Fits(const tjednotka* o, TBaseWorker kind) {
    const tclovek* h = AsHuman(o);
    switch (kind) {
    case TBaseWorker::Builder: return (h != nullptr && h->class_ == 2) || IsCrane(o);
    case TBaseWorker::Hand: {
        if (IsCrane(o)) return true;
        if (h == nullptr) return false;
        const int32_t type = GetHumanClassType(o);
        return (type >= 1 && type <= 4) || h->class_ == 16;
    }
    case TBaseWorker::Scientist: return h != nullptr && h->class_ == 4;
    }
    return false;
}

// Looks through the slots of all jobs, which keeps a unit from serving two at once. A unit becomes
// free again when its slot is zeroed or its job is erased.
bool IsBaseJobFree(const tmcbase& b, const tjednotka* o) {
    if (o == nullptr) return false;
    for (const tmcbasejob& j : b.jobList)
        for (int16_t u : j.jobUnits)
            if (u == o->number) return false;
    return true;
}

// Takes the first match in the order of the task's unit list, without regard to distance. Null
// means that no free member fits, and the callers try again at a later step.
tjednotka* FindBaseUnit(const tmctask& t, const tmcbase& b, TBaseWorker kind) {
    for (int32_t i = 0; i < t.unitCount; ++i) {
        tjednotka* o = GetObjectByNumber(t.units[i]);
        if (o != nullptr && IsBaseJobFree(b, o) && Fits(o, kind)) return o;
    }
    return nullptr;
}

// Replaces what the object was doing. The returned order has just its code set here; the caller
// fills in the p fields that the code needs.
torder* Order(tjednotka* o, char code) {
    torder* r = ReplaceOrders(o, 1);
    r->code = code;
    return r;
}

// The first stage of a building class for a nation: down the chain of the
// kinds it is upgraded from.
int32_t FirstStageKind(int32_t cls, int32_t nation) {
    // The table names the earlier stage by class, which has to be turned into the nation's kind at
    // each link. If kind 12 comes from class 3, and class 3 is kind 10 with upgraded_from -1, the
    // result is 10.
    int32_t kind = GetNationBuildingKind(cls, nation);
    // The guard ends the walk even if the table's links form a ring.
    for (int32_t guard = 0; guard < MaxBuildings && kind >= 1 && kind <= MaxBuildings; ++guard) {
        const int32_t from = tdefbuildings.buildings[kind].upgraded_from;
        if (from < 0) break;
        const int32_t next = GetNationBuildingKind(from, nation);
        if (next < 1 || next == kind) break;
        kind = next;
    }
    return kind;
}

// Refills the slots [first, first + count) of a job that are empty or name
// a unit not ready, each unit found getting the order on the building.
void Refill(const tmctask& t, tmcbase& b, tmcbasejob& j, int32_t first, int32_t count, TBaseWorker kind, char code,
            const tjednotka* target) {
    for (int32_t k = first; k < first + count; ++k) {
        const tjednotka* u = j.jobUnits[k] != 0 ? GetObjectByNumber(j.jobUnits[k]) : nullptr;
        // A ready unit keeps its slot and gets no second order, so its work is not restarted.
        if (u != nullptr && IsReady(u)) continue;
        // Emptied before the search, so that without a replacement the slot stays 0 and the next
        // step looks again.
        j.jobUnits[k] = 0;
        tjednotka* w = FindBaseUnit(t, b, kind);
        if (w == nullptr) continue;
        j.jobUnits[k] = w->number;
        Order(w, code)->p3 = target->number;
    }
}

int32_t FindBaseLab(const tmcbase& b, int32_t category) {
    for (const tmcbaseentry& e : b.buildList) {
        if (!IsLabJob(e.buildingClass)) continue;
        const tbuilding* lab = AsBuilding(At(e.x, e.y));
        if (lab == nullptr || !IsLab(BuildingClassOf(lab)) || lab->orders != nullptr || lab->activity != 0) continue;
        // Category 9 is content with any idle laboratory. Another one, say 11, needs power and an
        // extension of class 11 at the same laboratory.
        if (category != 9 && (!HasBasePower(lab) || !HasExtensionOf(lab, category))) continue;
        return lab->number;
    }
    // No laboratory has the number 0, so StepResearchJob can take it as none found.
    return 0;
}

void BuildJobList(tmcbase& b, int32_t side) {
    for (const tmcbaseentry& e : b.buildList) {
        if (!OnMap(e.x, e.y)) continue;
        const tjednotka* o = At(e.x, e.y);
        const tbuilding* bd = AsBuilding(o);
        const int32_t cls = BuildingClassOf(bd);
        // A laboratory also satisfies an entry for an extension it already carries: class 6 with
        // extension 10 meets an entry of class 10.
        const bool same = bd != nullptr && (cls == e.buildingClass || (IsLab(cls) && HasExtensionOf(bd, e.buildingClass)));
        // A standing building below 1000 life is queued as well, and StepBuildJob then has it
        // repaired.
        if (same && bd->life >= 1000) continue;
        tmcbasejob j;
        j.jobClass = e.buildingClass;
        j.jobX = e.x;
        j.jobY = e.y;
        j.jobDirection = e.direction;
        b.jobList.push_back(j);
        // Nothing else is queued before the depot stands.
        if ((e.buildingClass == 0 || e.buildingClass == 1 || e.buildingClass == 35) && bd == nullptr) break;
    }
    // The break above leaves the building loop alone, so technologies are queued even while the
    // depot is missing.
    for (uint8_t tech : b.techList) {
        // The range is tested first because the number then indexes TechState.
        if (tech < 1 || tech > kTechCount || TechState[tech][side].allowed == 0 || HasResearched(side, tech)) continue;
        tmcbasejob j;
        j.jobType = 1;
        j.jobX = tech;
        b.jobList.push_back(j);
    }
}

// Whether the build job stays.
bool StepBuildJob(const tmctask& t, tmcbase& b, tmcbasejob& j, int32_t side) {
    // The state of the hex picks the stage: a free site gets a builder, a building under
    // construction gets helpers, a damaged one repairers, and a whole one an upgrade or extension
    // order if the job asks for it. The stage is not stored but read anew at each step.
    tjednotka* o = At(j.jobX, j.jobY);
    tbuilding* bd = AsBuilding(o);
    // An own unit on the hex does not count as an obstacle. A foreign one does: it falls through
    // to the class test below, which drops the job.
    if (o == nullptr || (bd == nullptr && o->side == side)) {
        const tjednotka* first = j.jobUnits[0] != 0 ? GetObjectByNumber(j.jobUnits[0]) : nullptr;
        // A ready builder without orders on a site still free means the attempt is over. Dropping
        // the job frees the unit, and a later comparison with the list can queue the building
        // again.
        if (first != nullptr && IsReady(first)) return first->orders != nullptr;
        j.jobUnits[0] = 0;
        tjednotka* w = FindBaseUnit(t, b, TBaseWorker::Builder);
        if (w == nullptr) return true;
        j.jobUnits[0] = w->number;
        // An entry of class 10 on a free hex thus becomes a class 6 job. Once the laboratory
        // stands, the next comparison finds the extension missing and queues class 10 anew.
        if (IsLabJob(j.jobClass)) j.jobClass = 6; // a laboratory is begun first
        torder* r = Order(w, 'B');
        r->p1 = j.jobX;
        r->p2 = j.jobY;
        r->p4 = FirstStageKind(j.jobClass, w->nation);
        // A direction of -1 leaves the choice to the game clock: tick 100 gives 100 % 6 = 4.
        r->p5 = j.jobDirection == -1 ? static_cast<int32_t>(GameTick % 6) : j.jobDirection;
        return true;
    }
    const int32_t cls = BuildingClassOf(bd);
    // The building must have the wanted class, be one stage below it, or be a laboratory when the
    // job is a laboratory or an extension. Anything else on the hex ends the job.
    if (bd == nullptr || !(cls == j.jobClass || UpgradedToClass(bd) == j.jobClass || (IsLabJob(j.jobClass) && IsLab(cls))))
        return false;
    if (bd->activity == kActBuilding) {
        Refill(t, b, j, 0, 8, TBaseWorker::Hand, 'h', bd);
        return true;
    }
    if (bd->life < 1000) {
        Refill(t, b, j, 0, 2, TBaseWorker::Builder, 'o', bd);
        // Repair uses two slots; clearing the other six releases the helpers from the construction
        // stage to other jobs.
        std::fill(j.jobUnits + 2, j.jobUnits + 8, 0);
        return true;
    }
    const int32_t up = UpgradedToClass(bd);
    if (up < 0) return false;
    // The building upgrades itself, so the order goes to it and no unit is taken.
    if (up == j.jobClass) {
        Order(bd, 'b');
        return true;
    }
    if (j.jobClass >= 9 && j.jobClass <= 15 && (cls == 6 || cls == 7)) {
        if (HasExtensionOf(bd, j.jobClass)) return false;
        // The same order code as an upgrade, with p4 naming the class of the extension.
        Order(bd, 'b')->p4 = j.jobClass;
        return true;
    }
    return false;
}

// A number outside the table, such as 0, counts as nothing to research, so an unused prerequisite
// field holds up no technology.
bool Unresearched(int32_t side, int32_t tech) {
    return tech >= 1 && tech <= kTechCount && !HasResearched(side, tech);
}

bool StepResearchJob(const tmctask& t, tmcbase& b, tmcbasejob& j, int32_t side) {
    if (j.jobX < 1 || j.jobX > kTechCount || HasResearched(side, j.jobX) || TechState[j.jobX][side].allowed == 0)
        return false;
    tjednotka* lab = j.jobClass != 0 ? GetObjectByNumber(j.jobClass) : nullptr;
    // With a ready laboratory the job just keeps its three scientist slots filled until the
    // technology is researched. The laboratory is chosen anew when it is gone or no longer ready.
    if (lab != nullptr && IsReady(lab)) {
        Refill(t, b, j, 0, 3, TBaseWorker::Scientist, 'e', lab);
        return true;
    }
    // Its first missing prerequisite is researched first, for good.
    for (int32_t guard = 0; guard < kTechCount; ++guard) {
        // If 20 needs 12 and 12 needs 5, with none researched, jobX goes from 20 to 12 to 5. The
        // job ends with 5; the others wait for the next comparison with the list. The guard stops
        // a ring of prerequisites.
        const tdeftech& d = tech_table[j.jobX];
        if (Unresearched(side, d.required[0])) j.jobX = d.required[0];
        else if (Unresearched(side, d.required[1])) j.jobX = d.required[1];
        else break;
    }
    j.jobClass = FindBaseLab(b, tech_table[j.jobX].lab);
    if (j.jobClass == 0) return false;
    Order(GetObjectByNumber(j.jobClass), 'i')->p4 = j.jobX;
    return true;
}

// Creates the record on first use, so the two setters and the step work in whichever order they
// come.
tmcbase& BaseOf(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    if (!t.baseData) t.baseData = std::make_unique<tmcbase>();
    return *t.baseData;
}

// Raises an error instead of cutting the value off when it is narrowed. The limits passed in must
// themselves fit int16_t.
int16_t Field(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo || v > hi) throw Error("Range check error: " + std::to_string(v));
    return static_cast<int16_t>(v);
}

} // namespace

void SetBaseBuildList(int32_t slot, const std::vector<std::vector<int32_t>>& entries) {
    tmcbase& b = BaseOf(slot);
    b.buildList.clear();
    for (const auto& e : entries) {
        // Values missing at the end count as -1: an entry of 3, 10, 12 has no direction, and one
        // is chosen when building starts.
        auto at = [&](size_t i) { return i < e.size() ? e[i] : -1; };
        b.buildList.push_back({Field(at(0), -1, 32767), Field(at(1), -1, 32767), Field(at(2), -1, 32767),
                               Field(at(3), -1, 5)});
    }
}

void SetBaseTechList(int32_t slot, const std::vector<int32_t>& techs) {
    tmcbase& b = BaseOf(slot);
    b.techList.clear();
    for (int32_t t : techs) b.techList.push_back(static_cast<uint8_t>(Field(t, 0, 255)));
}

void ClearBaseJobUnit(int32_t slot, int32_t number) {
    // A slot outside the table or a task without base data is passed over, so the caller need not
    // check the kind first.
    if (slot < 0 || slot >= kMcSlots || !McTaskTable[slot].baseData) return;
    for (tmcbasejob& j : McTaskTable[slot].baseData->jobList)
        for (int16_t& u : j.jobUnits)
            if (u == number) u = 0;
}

void McBaseStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    const int32_t id = t.id;
    // Remembered units keep the task alive even while it has no present member. The event value 1
    // tells that both lists are empty, against 0 below for finished work.
    if (t.unitCount + t.rememberedCount == 0) {
        raise_event2(kEvMcDone, id, 1);
        KillMcTask(id);
        return;
    }
    const tjednotka* first = t.unitCount > 0 ? GetObjectByNumber(t.units[0]) : nullptr;
    // The side is read from the first member, so without that object the step does nothing.
    if (first == nullptr) return;
    const int32_t side = first->side;
    tmcbase& b = BaseOf(slot);
    // A list still in progress is not compared again, so a change on the map can wait until its
    // last job is gone.
    if (b.jobList.empty()) BuildJobList(b, side);
    if (b.jobList.empty() && t.params[0] == 0) {
        raise_event2(kEvMcDone, id, 0);
        KillMcTask(id);
        return;
    }
    for (size_t i = 0; i < b.jobList.size();) {
        tmcbasejob& j = b.jobList[i];
        const bool stays = j.jobType == 0 ? StepBuildJob(t, b, j, side) : StepResearchJob(t, b, j, side);
        // Erasing moves the next job to index i, so i advances just when the job stays. Earlier
        // jobs pick their units first.
        if (stays) ++i;
        else b.jobList.erase(b.jobList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void McBaseSave(const tmcbase& b) {
    using namespace mckw;
    // An empty list is left out altogether; loading starts from an empty record, which gives the
    // same result. The count comes first because the reader loops by it.
    if (!b.buildList.empty()) {
        SaveWriteKeyword(BUILDING);
        SaveWriteInt(static_cast<int32_t>(b.buildList.size()));
        SaveNewLine();
        SaveIndent();
        for (const tmcbaseentry& e : b.buildList) {
            SaveWriteInt(e.buildingClass);
            SaveWriteInt(e.x);
            SaveWriteInt(e.y);
            SaveWriteInt(e.direction);
            SaveNewLine();
        }
        SaveUnindent();
    }
    if (!b.techList.empty()) {
        SaveWriteKeyword(kKwResearch);
        SaveWriteInt(static_cast<int32_t>(b.techList.size()));
        SaveNewLine();
        SaveIndent();
        for (uint8_t tech : b.techList) {
            SaveWriteInt(tech);
            SaveNewLine();
        }
        SaveUnindent();
    }
    // The jobs in hand, so that a loaded task goes on as the saved one.
    if (!b.jobList.empty()) {
        SaveWriteKeyword(kKwPlan);
        SaveWriteInt(static_cast<int32_t>(b.jobList.size()));
        SaveNewLine();
        SaveIndent();
        for (const tmcbasejob& j : b.jobList) {
            SaveWriteInt(j.jobType);
            for (int16_t u : j.jobUnits) SaveWriteInt(u);
            SaveWriteInt(j.jobClass);
            SaveWriteInt(j.jobX);
            SaveWriteInt(j.jobY);
            SaveWriteInt(j.jobDirection);
            SaveNewLine();
        }
        SaveUnindent();
    }
}

std::unique_ptr<tmcbase> McBaseLoad() {
    using namespace mckw;
    auto b = std::make_unique<tmcbase>();
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case END_OF_SPECS: return b;
        case BUILDING: {
            const int32_t n = LoadIntIn(0, 32767);
            // A section replaces its list, so if it appears twice the later one counts.
            b->buildList.clear();
            for (int32_t i = 0; i < n; ++i) {
                tmcbaseentry e;
                e.buildingClass = static_cast<int16_t>(LoadIntIn(-1, 32767));
                e.x = static_cast<int16_t>(LoadIntIn(-1, 32767));
                e.y = static_cast<int16_t>(LoadIntIn(-1, 32767));
                e.direction = static_cast<int16_t>(LoadIntIn(-1, 5));
                b->buildList.push_back(e);
            }
            break;
        }
        case kKwResearch: {
            const int32_t n = LoadIntIn(0, 32767);
            b->techList.clear();
            for (int32_t i = 0; i < n; ++i) b->techList.push_back(static_cast<uint8_t>(LoadIntIn(0, 255)));
            break;
        }
        case kKwPlan: {
            const int32_t n = LoadIntIn(0, 32767);
            b->jobList.clear();
            for (int32_t i = 0; i < n; ++i) {
                tmcbasejob j;
                j.jobType = static_cast<uint8_t>(LoadIntIn(0, 1));
                // A saved number may name a unit that no longer exists; Refill then finds null and
                // looks for another.
                for (int16_t& u : j.jobUnits) u = static_cast<int16_t>(LoadIntIn(0, 32767));
                j.jobClass = LoadIntIn(-1, 32767);
                j.jobX = LoadIntIn(-1, 32767);
                j.jobY = LoadIntIn(-1, 32767);
                j.jobDirection = LoadIntIn(-1, 5);
                b->jobList.push_back(j);
            }
            break;
        }
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv
