/*
 * Keeps a set of withdrawn units for one task slot and orders them to their area. A step walks the
 * set backwards to release units, then walks the candidate list to take new ones in, and collects
 * the free ones as members before giving orders. Membership is mirrored in the priority list of
 * the linked repair task, so entering or leaving the set goes together with a Link call. Create
 * must have filled the slot's record before a step does anything, and Save and Load carry the set,
 * the marks and the areas between games.
 */
#include "ai/mc_withdraw.h"

#include <algorithm>
#include <vector>

#include "ai/mc_kind_common.h"
#include "ai/mc_repair.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "core/savestream.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

namespace {

constexpr uint8_t kKwSeqRec = 62, kKwArea = 115, kKwLimits = 160;
// The repair task's list of units it looks after first.
constexpr int32_t kRepairPriorityList = 2;

// Between the two marks neither this test nor NeedsWithdrawal holds, so a unit keeps its present
// state. With the default marks 800 and 400, a human at 600 stays in the set if he is there and is
// not taken if he is not. Null and other kinds count as well, which makes the step drop them.
bool IsWellEnough(const tmcwithdraw& w, const tjednotka* o) {
    if (o == nullptr) return true;
    if (o->kind == kKindHuman) return o->life >= w.humHi;
    if (o->kind == kKindVehicle) return o->life >= w.vehHi;
    return true;
}
bool NeedsWithdrawal(const tmcwithdraw& w, const tjednotka* o) {
    if (o == nullptr) return false;
    if (o->kind == kKindHuman) return o->life < w.humLo;
    if (o->kind == kKindVehicle) return o->life < w.vehLo;
    return false;
}
bool CanWithdraw(const tmcwithdraw& w, const tjednotka* o) {
    return o != nullptr && (IsUnitInAreaSpec(o, w.corpseArea) || IsReadyOrInside(o));
}
// Does nothing without a repair task. The slot is worked out from the id alone, so the step clears
// a stale id before its first call here.
void Link(const tmcwithdraw& w, int32_t number, bool on) {
    if (w.repairTaskId == 0) return;
    const int32_t slot = McSlotOf(w.repairTaskId);
    if (on) AddMcTaskUnit(slot, number, kRepairPriorityList);
    else RemoveMcTaskUnit(slot, number, kRepairPriorityList);
}

// Kind 0 means no area: it returns before ReplaceOrders, so the unit keeps the orders it has. Kind
// 1 sends the area number in p5 with zero coordinates, and other kinds send x and y.
void MoveToArea(tjednotka* o, const tareaspec& a) {
    if (a.kind == 0) return;
    torder* r = ReplaceOrders(o, 1);
    r->code = 'M';
    if (a.kind == 1) {
        r->p1 = r->p2 = 0;
        r->p5 = a.area;
    } else {
        r->p1 = a.x;
        r->p2 = a.y;
    }
}

// Outside the area a unit is told to move. Once there, a human sitting in a vehicle leaves it
// through an order to the vehicle, while one in a building gets the order himself. Units with
// nothing left to leave have their orders cleared.
void Order(const tmcwithdraw& w, tjednotka* o) {
    if (tclovek* h = AsHuman(o)) {
        if (!IsUnitInAreaSpec(o, w.humArea)) {
            MoveToArea(o, w.humArea);
        } else if (h->inside == nullptr) {
            ClearOrders(o);
        } else if (tvehicle* v = AsVehicle(h->inside)) {
            ReplaceOrders(v, 1)->code = 'U';
        } else if (AsBuilding(h->inside) != nullptr) {
            ReplaceOrders(o, 1)->code = 'u';
        }
        return;
    }
    if (const tvehicle* v = AsVehicle(o)) {
        if (!IsUnitInAreaSpec(o, w.vehArea)) MoveToArea(o, w.vehArea);
        else if (v->driver != nullptr) ReplaceOrders(o, 1)->code = 'U';
        else ClearOrders(o);
    }
}

} // namespace

void McWithdrawCreate(int32_t slot, const tintlist& list, int32_t repair_task_id) {
    tmctask& t = McTaskTable[slot];
    t.withdrawData = std::make_unique<tmcwithdraw>();
    tmcwithdraw& w = *t.withdrawData;
    w.taskId = t.id;
    w.candidateList = list;
    // An id that is not positive or lies beyond the table leaves the link at 0, and the areas then
    // stay unset. The kind of the linked task is checked later, in the step.
    if (repair_task_id > 0 && McSlotOf(repair_task_id) < kMcSlots) w.repairTaskId = repair_task_id;
    // A linked repair task lends its named areas as the defaults.
    if (w.repairTaskId == 0) return;
    const tmcrepair* r = McTaskTable[McSlotOf(w.repairTaskId)].repairData.get();
    if (r == nullptr) return;
    const struct {
        int16_t area;
        tareaspec* spec;
    } lent[] = {{r->humArea, &w.humArea}, {r->vehArea, &w.vehArea}, {r->repvArea, &w.corpseArea}};
    // A negative number means the repair task has no such area, and the spec keeps kind 0. Area 4
    // becomes kind 1 with area 4.
    for (const auto& l : lent)
        if (l.area >= 0) *l.spec = tareaspec{1, l.area};
}

void McWithdrawStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    if (!t.withdrawData) return;
    tmcwithdraw& w = *t.withdrawData;
    // Four calls out of five end here. The counter thus rests between 0 and 4, the range the
    // loader accepts.
    if (++w.counter % 5 != 0) return;
    w.counter = 0;
    BeginMcUnitRefresh(slot);
    // Going backwards, a removal cannot disturb entries still to be visited. RemoveIntSetAt counts
    // positions from 1, hence i + 1.
    for (int32_t i = w.withdrawn.count - 1; i >= 0; --i)
        if (GetObjectByNumber(w.withdrawn.values[i]) == nullptr) RemoveIntSetAt(i + 1, w.withdrawn);
    if (w.repairTaskId > 0) {
        const tmctask& r = McTaskTable[McSlotOf(w.repairTaskId)];
        // The slot may have been taken by another task since, so both kind and id must match.
        if (r.kind != kMcRepair || r.id != w.repairTaskId) w.repairTaskId = 0;
    }
    std::vector<tjednotka*> members;
    for (int32_t i = w.withdrawn.count - 1; i >= 0; --i) {
        const int32_t n = w.withdrawn.values[i];
        tjednotka* o = GetObjectByNumber(n);
        if (IsWellEnough(w, o) || !CanWithdraw(w, o)) {
            RemoveIntSetAt(i + 1, w.withdrawn);
            Link(w, n, false);
        } else if (IsUnitFreeForMc(w.taskId, o)) {
            members.push_back(o);
        }
    }
    for (int32_t n : w.candidateList) {
        if (IntSetContains(n, w.withdrawn)) continue;
        tjednotka* o = GetObjectByNumber(n);
        if (!NeedsWithdrawal(w, o) || !CanWithdraw(w, o) || !IsUnitFreeForMc(w.taskId, o)) continue;
        // AddToIntSet ignores a number when the set is full, so without this test the unit would
        // be linked and ordered but never found again for release.
        if (w.withdrawn.count >= kIntSetSize) continue; // the set is full
        AddToIntSet(w.withdrawn, n);
        members.push_back(o);
        Link(w, n, true);
    }
    for (tjednotka* o : members) {
        CollectMcUnit(o);
        // A driver who is not a member himself is collected along with his vehicle; the search
        // keeps one who is from being collected twice.
        tjednotka* driver = GetObjectByNumber(GetDriverOf(o));
        if (driver != nullptr && std::find(members.begin(), members.end(), driver) == members.end() &&
            IsUnitFreeForMc(w.taskId, driver))
            CollectMcUnit(driver);
    }
    for (tjednotka* o : members) Order(w, o);
    EndMcUnitRefresh(slot);
}

void McWithdrawSave(const tmcwithdraw& w) {
    using namespace mckw;
    SaveKeywordInt(IDENT, w.taskId);
    SaveKeywordInt(REGID, w.repairTaskId);
    SaveKeywordInt(kKwSeqRec, w.counter);
    SaveWriteKeyword(UNITS);
    SaveWriteInt(0);
    SaveNewLine();
    SaveIndent();
    SaveIntList(w.candidateList);
    SaveUnindent();
    // The number after UNITS tells the lists apart, 0 for candidates and 1 for withdrawn units. An
    // empty set is left out, and the loader then keeps its own empty one.
    if (w.withdrawn.count > 0) {
        SaveWriteKeyword(UNITS);
        SaveWriteInt(1);
        SaveNewLine();
        SaveIndent();
        SaveIntSet(w.withdrawn);
        SaveUnindent();
    }
    SaveWriteKeyword(kKwLimits);
    SaveWriteInt(4);
    SaveNewLine();
    SaveIndent();
    // The loader reads the four marks back in this same order.
    for (int16_t v : {w.humHi, w.humLo, w.vehHi, w.vehLo}) SaveWriteInt(v);
    SaveNewLine();
    SaveUnindent();
    const struct {
        int32_t which;
        const tareaspec* area;
    } areas[] = {{1, &w.humArea}, {2, &w.vehArea}, {0, &w.corpseArea}};
    for (const auto& a : areas) {
        SaveWriteKeyword(kKwArea);
        SaveWriteInt(a.which);
        WriteAreaSpec(*a.area);
        SaveNewLine();
    }
}

std::unique_ptr<tmcwithdraw> McWithdrawLoad() {
    using namespace mckw;
    auto w = std::make_unique<tmcwithdraw>();
    *w = tmcwithdraw{};
    // Without a LIMITS block the marks stay 0 instead of the defaults 800, 400, 1000 and 400, and
    // no unit with life of 0 or more then needs withdrawal.
    w->humHi = w->humLo = w->vehHi = w->vehLo = 0; // a zeroed record
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case END_OF_SPECS: return w;
        case IDENT: w->taskId = LoadIntIn(0, 0x7fffffff); break;
        case REGID: w->repairTaskId = LoadIntIn(0, 0x7fffffff); break;
        case kKwSeqRec: w->counter = static_cast<int16_t>(LoadIntIn(0, 4)); break;
        case UNITS:
            if (LoadIntIn(0, 1) == 0) LoadIntList(w->candidateList);
            else LoadIntSet(w->withdrawn);
            break;
        case kKwArea: {
            const int32_t which = LoadIntIn(0, 2);
            LoadAreaSpec(which == 0 ? w->corpseArea : which == 1 ? w->humArea : w->vehArea);
            break;
        }
        case kKwLimits:
            if (LoadIntIn(0, 4) == 4)
                for (int16_t* v : {&w->humHi, &w->humLo, &w->vehHi, &w->vehLo})
                    *v = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

void McWithdrawFree(int32_t slot) { McTaskTable[slot].withdrawData.reset(); }

} // namespace korv
