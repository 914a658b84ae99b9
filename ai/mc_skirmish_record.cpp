// The skirmish task's record: its configuration from script values, the
// hand-over of produced vehicles, the crates known taken, the saved form.
#include <algorithm>
#include <string>

#include "ai/mc_kind_common.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_tasks.h"
#include "core/savestream.h"
#include "world/economy/script_events.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

// Keeps the record behind a skirmish task and carries it between script values, play and saved
// data. The setters find the record by task slot and change nothing when there is none, so
// McSkirmishCreate has to run before them. During play a produced vehicle is entered into a
// matching vehicle entry of the nearest task, and crates named by a unit's order move to the set
// of taken ones. McSkirmishSave and McSkirmishLoad mirror each other field by field. The numbers
// below stand in the saved form, so changing one makes existing saves unreadable.
constexpr uint8_t kKwVehicle = 43, kKwNation = 44, kKwTasks = 27, kKwEndOfTasks = 28, kKwSeqRec = 62, kKwBase = 104,
                  kKwArea = 115, kKwCrate = 139, kKwTurretWeapon = 145, kKwResearch = 151, kKwLines = 159,
                  kKwCraters = 187;

// Gives null both for a slot outside the table and for a slot whose task has no skirmish record,
// so callers need only this one test. The table keeps ownership; the pointer is good until
// McSkirmishFree or a new McSkirmishCreate on the slot.
tmcskirmish* Data(int32_t slot) {
    if (slot < 0 || slot >= kMcSlots) return nullptr;
    return McTaskTable[slot].skirmishData.get();
}

// The integer view of a script value: a list counts its elements.
int32_t IntView(const tmcsvalue& v) { return v.list ? static_cast<int32_t>(v.items.size()) : v.number; }

// Each of the four parts must occur in its own list, so an entry with one empty list accepts no
// vehicle.
bool Accepts(const tmcsvehentry& e, const tvehicle* v) {
    return e.active != 0 && ListContainsInt(v->chassis, e.chassisList) && ListContainsInt(v->engine, e.engineList) &&
           ListContainsInt(v->control, e.controlList) && ListContainsInt(v->weapon, e.weaponList);
}

// The entry number counts from 1, so entry 3 is vehicleEntries[2]. The vehicle also joins the
// parking set. The event comes last because it reports the size of the entry's set with the new
// vehicle already in it.
void Adopt(const tmctask& t, tmcskirmish& s, int32_t entry, const tvehicle* v) {
    tmcsvehentry& e = s.vehicleEntries[entry - 1];
    AddToIntSetUnique(v->number, e.vehicles);
    AddToIntSetUnique(v->number, s.parkingSet);
    raise_event4(kEvMcSVehicleAdded, v->number, t.id, entry, e.vehicles.count);
}

void SaveSet(const tintset& set) {
    SaveIndent();
    SaveIntSet(set);
    SaveUnindent();
}

// The counterpart of the switch in LoadItems: a type given a new keyword here needs a case there
// as well. Blank items take the default.
uint8_t ItemKeyword(uint8_t type) {
    switch (type) {
    case kMcsBuild: return mckw::BUILDING;
    case kMcsFort: return kKwTurretWeapon;
    case kMcsFortUpgrade: return mckw::ADVANTAGE;
    case kMcsVehicles: return kKwVehicle;
    case kMcsTech: return kKwResearch;
    case kMcsMaterial: return kKwCrate;
    default: return kKwLines;
    }
}

// Reads items until the end keyword and appends them in saved order, which matters because
// AdoptVehicleForSkirmish serves the strategy from the front. Each pass starts from a fresh item,
// so fields that a keyword does not carry keep their defaults.
void LoadItems(tmcskirmish& s) {
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        tmcsitem it;
        switch (k) {
        case kKwEndOfTasks: return;
        case mckw::BUILDING:
            it.type = kMcsBuild;
            it.buildClass = static_cast<uint8_t>(LoadIntIn(0, 255));
            it.index = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            break;
        case kKwTurretWeapon:
        case mckw::ADVANTAGE:
        case kKwVehicle:
            // These three kinds share one layout, number then count, and differ only in type.
            // McSkirmishSave writes them through its default case.
            it.type = k == kKwTurretWeapon ? kMcsFort : k == mckw::ADVANTAGE ? kMcsFortUpgrade : kMcsVehicles;
            it.number = LoadReadInt();
            it.count = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            break;
        case kKwResearch:
            it.type = kMcsTech;
            it.index = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            break;
        case kKwCrate:
            it.type = kMcsMaterial;
            it.number = LoadReadInt();
            break;
        case kKwLines:
            it.type = kMcsBlank;
            it.number = LoadReadInt();
            break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
        // Reached only by the cases that filled an item; the end keyword has returned before this.
        s.strategy.push_back(it);
    }
}

} // namespace

// Replaces a record the slot may already hold. The slot is not range-checked here, and the task's
// id must already be set, since it is copied into the record.
void McSkirmishCreate(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    t.skirmishData = std::make_unique<tmcskirmish>();
    t.skirmishData->taskId = t.id;
}

void SetSkirmishPosList(int32_t slot, const tmcsvalue& value) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr) return;
    // Old positions go first, so a list the script leaves out ends up empty rather than keeping
    // its former content.
    for (auto& list : s->positions) std::fill(std::begin(list), std::end(list), tmcsposition{});
    for (const tmcsvalue& element : value.AsList()) {
        const std::vector<tmcsvalue> e = element.AsList();
        // The first element names the list, from 1; an empty element gives 0 and ends the reading.
        // What was stored from earlier elements stays.
        const int32_t which = e.empty() ? 0 : IntView(e[0]);
        if (which < 1 || which > kSkirmishPosLists) return;
        // Index 0 holds the list number, so element i lands in position i - 1: in [2, [10, 20, 3]]
        // the triple goes to positions[1][0]. Elements beyond kSkirmishPositions are ignored.
        for (size_t i = 1; i < e.size() && i <= static_cast<size_t>(kSkirmishPositions); ++i) {
            if (!e[i].list || e[i].items.size() < 3) return;
            tmcsposition& p = s->positions[which - 1][i - 1];
            p.x = static_cast<int16_t>(IntView(e[i].items[0]));
            p.y = static_cast<int16_t>(IntView(e[i].items[1]));
            p.direction = static_cast<int16_t>(IntView(e[i].items[2]));
        }
    }
}

// Replaces the whole strategy. Reading stops at the first empty element or unknown key, and the
// items read before it remain in force.
void SetSkirmishStrategy(int32_t slot, const tmcsvalue& value) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr) return;
    s->strategy.clear();
    for (const tmcsvalue& element : value.AsList()) {
        const std::vector<tmcsvalue> e = element.AsList();
        if (e.empty()) return;
        tmcsitem it;
        int32_t wanted = 0;
        switch (IntView(e[0])) {
        case kMcsKwBuild:
        // Build and upgrade keys give the same item type, so the record does not tell them apart
        // afterwards.
        case kMcsKwUpgrade: it.type = kMcsBuild; wanted = 2; break;
        case kMcsKwTech: it.type = kMcsTech; wanted = 1; break;
        case kMcsKwVeh: it.type = kMcsVehicles; wanted = 2; break;
        case kMcsKwFort: it.type = kMcsFort; wanted = 2; break;
        case kMcsKwFortUpgrade: it.type = kMcsFortUpgrade; wanted = 2; break;
        case kMcsKwMat: it.type = kMcsMaterial; wanted = 1; break;
        case kMcsKwBlank: it.type = kMcsBlank; break;
        default: return;
        }
        auto at = [&](size_t i) { return IntView(e[i]); };
        // The number of values after the key; the cases below read only those that are there,
        // which keeps at() inside the list.
        const size_t have = e.size() - 1;
        switch (it.type) {
        case kMcsBuild:
            if (have >= 1) it.buildClass = static_cast<uint8_t>(at(1));
            if (have >= 2) it.index = static_cast<int16_t>(at(2));
            break;
        case kMcsTech:
            if (have >= 1) it.index = static_cast<int16_t>(at(1));
            break;
        case kMcsMaterial:
            if (have >= 1) it.number = at(1);
            break;
        // Stored one lower than the script gives it: 5 becomes 4, and a missing value becomes 0.
        case kMcsBlank: it.number = have >= 1 ? at(1) - 1 : 0; break;
        default:
            if (have >= 1) it.number = at(1);
            if (have >= 2) it.count = static_cast<int16_t>(at(2));
            break;
        }
        // The item is stored before its length is checked. A vehicle item with only its number,
        // have 1 against wanted 2, is therefore kept with the default count, and only the items
        // after it are dropped.
        s->strategy.push_back(it);
        if (have < static_cast<size_t>(wanted)) return;
    }
}

// Returns the entry used, counted from 1, or 0 when nothing was set up. Entry 0 asks for the first
// inactive one. The vehicles already adopted into the entry are not touched, so redefining it
// keeps its members.
int32_t SetSkirmishVehicles(int32_t slot, int32_t entry, const tintlist* weapons, const tintlist* chassis,
                            const tintlist* engines, const tintlist* controls, int32_t area_number) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr || entry < 0 || entry > kSkirmishVehicleEntries) return 0;
    if (entry == 0) {
        // The test on entry ends the search as soon as a free one is found, so the lowest free
        // number wins.
        for (int32_t i = 1; i <= kSkirmishVehicleEntries && entry == 0; ++i)
            if (s->vehicleEntries[i - 1].active == 0) entry = i;
        if (entry == 0) return 0;
    }
    tmcsvehentry& e = s->vehicleEntries[entry - 1];
    // One missing list is enough to switch the entry off. Its old lists stay in the record, but
    // Accepts refuses vehicles while active is 0.
    if (weapons == nullptr || chassis == nullptr || engines == nullptr || controls == nullptr) {
        e.active = 0;
        return 0;
    }
    e.weaponList = *weapons;
    e.chassisList = *chassis;
    e.engineList = *engines;
    e.controlList = *controls;
    // Reset first so that a negative area number leaves no area from an earlier setting.
    e.area = tareaspec{};
    if (area_number >= 0) {
        e.area.kind = 1;
        e.area.area = area_number;
    }
    e.active = 1;
    return entry;
}

// An entry counts as free when its class list is empty; there is no active flag. Passing null
// classes thus gives the entry back, even if weapons are set, and a later call with entry 0 may
// take it.
int32_t SetSkirmishFortification(int32_t slot, int32_t entry, const tintlist* classes, const tintlist* weapons) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr || entry < 0 || entry > kSkirmishFortEntries) return 0;
    if (entry == 0) {
        for (int32_t i = 1; i <= kSkirmishFortEntries && entry == 0; ++i)
            if (s->fortEntries[i - 1].classList.empty()) entry = i;
        if (entry == 0) return 0;
    }
    tmcsfortentry& f = s->fortEntries[entry - 1];
    f.classList = classes != nullptr ? *classes : tintlist{};
    f.weaponList = weapons != nullptr ? *weapons : tintlist{};
    return entry;
}

// Returns the answer of the set operation, or false when the slot has no record.
bool SetSkirmishParking(int32_t slot, int32_t unit, bool add) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr) return false;
    if (add) return AddToIntSetUnique(unit, s->parkingSet);
    return RemoveFromIntSet(unit, s->parkingSet);
}

// A negative number removes the parking area, because the spec is reset before the test.
void SetSkirmishParkingArea(int32_t slot, int32_t area_number) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr) return;
    s->parkingArea = tareaspec{};
    if (area_number >= 0) {
        s->parkingArea.kind = 1;
        s->parkingArea.area = area_number;
    }
}

// Picks the task first and the entry second. If the chosen task has no entry accepting the
// vehicle, it is not offered to a task farther away.
void AdoptVehicleForSkirmish(tjednotka* vehicle) {
    const tvehicle* v = AsVehicle(vehicle);
    if (v == nullptr) return;
    int32_t best = -1, best_d = 0;
    for (int32_t slot = 0; slot < McTaskHighWater && slot < kMcSlots; ++slot) {
        const tmctask& t = McTaskTable[slot];
        if (t.kind != kMcSkirmish || !t.skirmishData || t.skirmishData->side != v->side) continue;
        const tjednotka* depot = GetObjectByNumber(t.skirmishData->depot);
        // A task whose depot does not exist counts as 1000 away, so it still gets the vehicle when
        // no depot is nearer than that.
        const int32_t d = depot != nullptr ? ObjectDistance(depot, v) : 1000;
        // With depots at 40 and then 12 the second replaces the first; at equal distance the lower
        // slot keeps the vehicle because the comparison is strict.
        if (best < 0 || d < best_d) {
            best = slot;
            best_d = d;
        }
    }
    if (best < 0) return;
    const tmctask& t = McTaskTable[best];
    tmcskirmish& s = *t.skirmishData;
    // First pass: strategy order decides, and only entries still below the count wanted by their
    // item are considered. An item wanting 3 passes over its entry once that holds 3 vehicles.
    for (const tmcsitem& it : s.strategy) {
        if (it.type != kMcsVehicles || it.number < 1 || it.number > kSkirmishVehicleEntries) continue;
        const tmcsvehentry& e = s.vehicleEntries[it.number - 1];
        if (e.vehicles.count < it.count && Accepts(e, v)) {
            Adopt(t, s, it.number, v);
            return;
        }
    }
    // Second pass: with no open demand the vehicle goes to the lowest entry that accepts it,
    // whatever the entry already holds.
    for (int32_t entry = 1; entry <= kSkirmishVehicleEntries; ++entry)
        if (Accepts(s.vehicleEntries[entry - 1], v)) {
            Adopt(t, s, entry, v);
            return;
        }
}

// Acts only while the unit's current order is 's', whose two parameters make the key. The key
// enters the seventh set and leaves the first six, so a taken crate is no longer listed among
// them.
void MarkSkirmishCrateTaken(int32_t slot, const tjednotka* unit) {
    tmcskirmish* s = Data(slot);
    if (s == nullptr || unit == nullptr || unit->orders == nullptr || unit->orders->code != 's') return;
    const int32_t key = SkirmishHexKey(unit->orders->p1, unit->orders->p2);
    AddToIntSetUnique(key, s->crateSets[6]);
    for (int32_t k = 0; k < 6; ++k) RemoveFromIntSet(key, s->crateSets[k]);
}

void NotifySkirmishUnit(tjednotka* o) {
    if (o == nullptr || o->mc_task <= 0) return;
    const int32_t slot = McSlotOf(o->mc_task);
    // The slot is derived from the task id, and a slot can hold a different task by now; comparing
    // the full id keeps the note from reaching the wrong record.
    if (slot >= kMcSlots || McTaskTable[slot].id != o->mc_task || McTaskTable[slot].kind != kMcSkirmish) return;
    MarkSkirmishCrateTaken(slot, o);
}

void McSkirmishFree(int32_t slot) {
    if (slot >= 0 && slot < kMcSlots) McTaskTable[slot].skirmishData.reset();
}

// Writes the fields without END_OF_SPECS, the keyword on which McSkirmishLoad returns, so that has
// to follow this data. Empty parts are mostly left out, which works because the loader starts from
// a default record.
void McSkirmishSave(const tmcskirmish& s) {
    using namespace mckw;
    SaveKeywordInt(IDENT, s.taskId);
    SaveKeywordInt(SIDE, s.side);
    SaveKeywordInt(kKwNation, s.nation);
    SaveKeywordInt(kKwBase, s.depot);
    SaveKeywordInt(kKwSeqRec, s.tickCounter);
    for (int32_t l = 0; l < kSkirmishPosLists; ++l) {
        int32_t n = 0;
        // Finds the length up to the last used position. With positions 0 and 3 filled n is 4, and
        // the two empty ones between are written too, so the later one keeps its index.
        for (int32_t i = 0; i < kSkirmishPositions; ++i)
            if (!s.positions[l][i].Empty()) n = i + 1;
        if (n == 0) continue;
        SaveWriteKeyword(BUILDING);
        SaveWriteInt(l);
        SaveWriteInt(n);
        SaveNewLine();
        SaveIndent();
        for (int32_t i = 0; i < n; ++i) {
            SaveWriteInt(s.positions[l][i].x);
            SaveWriteInt(s.positions[l][i].y);
            SaveWriteInt(s.positions[l][i].direction);
            SaveNewLine();
        }
        SaveUnindent();
    }
    for (int32_t i = 0; i < kSkirmishVehicleEntries; ++i) {
        const tmcsvehentry& e = s.vehicleEntries[i];
        // Inactive entries are still saved when they hold lists, an area or vehicles; only a
        // wholly blank one is skipped.
        if (e.active == 0 && e.chassisList.empty() && e.controlList.empty() && e.engineList.empty() &&
            e.weaponList.empty() && e.area.kind == 0 && e.vehicles.count == 0)
            continue;
        SaveWriteKeyword(kKwVehicle);
        SaveWriteInt(i + 1);
        // 1 means active and 2 inactive, the pair the loader maps back to 1 and 0.
        SaveWriteInt(e.active != 0 ? 1 : 2);
        SaveNewLine();
        SaveIndent();
        // The order chassis, control, engine, weapon differs from the parameter order of
        // SetSkirmishVehicles and must match the loop in McSkirmishLoad, as the lists carry no
        // names.
        for (const tintlist* l : {&e.chassisList, &e.controlList, &e.engineList, &e.weaponList}) {
            SaveIntList(*l);
            SaveNewLine();
        }
        WriteAreaSpec(e.area);
        SaveNewLine();
        SaveIntSet(e.vehicles);
        SaveNewLine();
        SaveUnindent();
    }
    for (int32_t i = 0; i < kSkirmishFortEntries; ++i) {
        const tmcsfortentry& f = s.fortEntries[i];
        if (f.classList.empty() && f.weaponList.empty()) continue;
        SaveWriteKeyword(kKwTurretWeapon);
        SaveWriteInt(i + 1);
        // The loader reads this number and drops it, but it must be there to keep the two lists in
        // step.
        SaveWriteInt(2);
        SaveNewLine();
        SaveIndent();
        SaveIntList(f.classList);
        SaveNewLine();
        SaveIntList(f.weaponList);
        SaveNewLine();
        SaveUnindent();
    }
    // An empty strategy writes neither opening nor closing keyword; LoadItems runs only after the
    // opening one and needs the closing one to stop.
    if (!s.strategy.empty()) {
        SaveWriteKeywordLn(kKwTasks);
        SaveIndent();
        for (const tmcsitem& it : s.strategy) {
            SaveWriteKeyword(ItemKeyword(it.type));
            switch (it.type) {
            case kMcsBuild:
                SaveWriteInt(it.buildClass);
                SaveWriteInt(it.index);
                break;
            case kMcsTech: SaveWriteInt(it.index); break;
            case kMcsMaterial:
            case kMcsBlank: SaveWriteInt(it.number); break;
            default:
                SaveWriteInt(it.number);
                SaveWriteInt(it.count);
                break;
            }
            SaveNewLine();
        }
        SaveUnindent();
        SaveWriteKeywordLn(kKwEndOfTasks);
    }
    if (s.parkingSet.count > 0) {
        SaveWriteKeyword(UNITS);
        // The loader takes the set that follows only when this number is 0; the parking area below
        // uses the same mark.
        SaveWriteInt(0);
        SaveNewLine();
        SaveSet(s.parkingSet);
    }
    SaveWriteKeyword(kKwArea);
    SaveWriteInt(0);
    WriteAreaSpec(s.parkingArea);
    SaveNewLine();
    for (int32_t k = 0; k < kSkirmishCrateSets; ++k) {
        if (s.crateSets[k].count == 0) continue;
        SaveWriteKeyword(kKwCrate);
        SaveWriteInt(k + 1);
        SaveNewLine();
        SaveSet(s.crateSets[k]);
    }
    // The keyword alone is the flag: its presence loads as 1, its absence leaves the default.
    if (s.needCrates != 0) SaveWriteKeywordLn(kKwCraters);
}

// Keywords may come in any sequence, since each case fills its own part of the record. The caller
// owns the result, which is not tied to a task slot here.
std::unique_ptr<tmcskirmish> McSkirmishLoad() {
    using namespace mckw;
    auto s = std::make_unique<tmcskirmish>();
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case END_OF_SPECS: return s;
        case IDENT: s->taskId = LoadIntIn(0, 0x7fffffff); break;
        case SIDE: s->side = static_cast<int16_t>(LoadIntIn(0, 8)); break;
        case kKwNation: s->nation = static_cast<int16_t>(LoadIntIn(0, 255)); break;
        case kKwBase: s->depot = static_cast<int16_t>(LoadIntIn(0, kMaxObjects)); break;
        case kKwSeqRec: s->tickCounter = static_cast<int16_t>(LoadIntIn(0, 14)); break;
        case BUILDING: {
            // Position lists are numbered from 0 in the saved form, unlike vehicle, fort and crate
            // entries, which are numbered from 1 and shifted down on reading. The ranges given to
            // LoadIntIn match the array bounds.
            const int32_t l = LoadIntIn(0, kSkirmishPosLists - 1);
            const int32_t n = LoadIntIn(0, kSkirmishPositions);
            for (int32_t i = 0; i < n; ++i) {
                tmcsposition& p = s->positions[l][i];
                p.x = static_cast<int16_t>(LoadIntIn(-32768, 32767));
                p.y = static_cast<int16_t>(LoadIntIn(-32768, 32767));
                p.direction = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            }
            break;
        }
        case kKwVehicle: {
            tmcsvehentry& e = s->vehicleEntries[LoadIntIn(1, kSkirmishVehicleEntries) - 1];
            e.active = LoadIntIn(1, 2) == 1 ? 1 : 0;
            for (tintlist* l : {&e.chassisList, &e.controlList, &e.engineList, &e.weaponList}) LoadIntList(*l);
            LoadAreaSpec(e.area);
            LoadIntSet(e.vehicles);
            break;
        }
        case kKwTurretWeapon: {
            tmcsfortentry& f = s->fortEntries[LoadIntIn(1, kSkirmishFortEntries) - 1];
            LoadReadInt();
            LoadIntList(f.classList);
            LoadIntList(f.weaponList);
            break;
        }
        case kKwTasks: LoadItems(*s); break;
        case UNITS:
            if (LoadReadInt() == 0) LoadIntSet(s->parkingSet);
            break;
        case kKwArea:
            if (LoadReadInt() == 0) LoadAreaSpec(s->parkingArea);
            break;
        case kKwCrate: LoadIntSet(s->crateSets[LoadIntIn(1, kSkirmishCrateSets) - 1]); break;
        case kKwCraters: s->needCrates = 1; break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv
