/*
 * Stores selections for later recall, as numbered groups and as a back-and-forward history. Both
 * hold object numbers and look them up again on use; the history also keeps pointers, to notice
 * when a number now belongs to another object. Recalling either sets the selected bytes, settles
 * the leader and ends with SelectionChanged. Groups add to the current selection, whereas
 * restoring a history entry replaces it.
 */
#include "gameui/selection/selection_groups.h"

#include <algorithm>

#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "view/view_focus.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

TSelectionGroup g_groups[kSelectionGroups];
TSelectionHistory g_history;

// The selected placed objects of the leader's kind (buildings or not), the
// leader left out.
template <typename F> void ForSelectedLikeLeader(const tjednotka* lead, F&& f) {
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o == lead || o->placed == 0 || o->selected == 0) continue;
        // With no leader the kind is not checked and every selected placed object is passed on.
        if (lead != nullptr && (o->kind == kKindBuilding) != (lead->kind == kKindBuilding)) continue;
        f(o);
    }
}

} // namespace

// Wraps any number into range, negative ones too: -1 gives the last group and kSelectionGroups
// gives group 0.
TSelectionGroup& SelectionGroup(int32_t g) { return g_groups[((g % kSelectionGroups) + kSelectionGroups) % kSelectionGroups]; }

void ClearSelectionGroups() {
    for (auto& g : g_groups) g = TSelectionGroup{};
}

void FreeSelectionGroups() {
    ClearSelectionGroups();
    // Drops only the pointer; the selected bytes stay as they are.
    Selection().leader = nullptr;
}

void DeactivateSelectionGroups() {
    // Members are kept, so a deselected group can still be recalled.
    for (auto& g : g_groups) g.active = 0;
}

void StoreSelectionGroup(int32_t g) {
    TSelectionGroup& group = SelectionGroup(g);
    group.members.clear();
    group.active = 1;
    tjednotka* lead = SelectionLeader();
    if (lead == nullptr) return;
    // The leader goes in first because SelectSelectionGroup offers the front member the lead.
    // Without a leader the group ends up empty.
    group.members.push_back(lead->number);
    ForSelectedLikeLeader(lead, [&](tjednotka* o) {
        if (o->selected == 1) group.members.push_back(o->number);
    });
}

void SelectSelectionGroup(int32_t g) {
    TSelectionGroup& group = SelectionGroup(g);
    if (group.members.empty()) return;
    group.active = 1;
    for (int16_t n : group.members) {
        tjednotka* o = GetObjectByNumber(n);
        // Members that are gone or no longer on the local side are passed over but stay in the
        // list.
        if (o == nullptr || !IsLocalSideObject(o)) continue;
        SetUnitSelected(o, 1);
        if (IsFriendOfLocalSide(o)) SyncSelectionWithContainer(o, true, false);
    }
    // A leader that already exists keeps the lead. Otherwise the front member gets it if it is
    // ready for orders, and failing that the usual ranking decides.
    if (SelectionLeader() == nullptr) {
        tjednotka* first = GetObjectByNumber(group.members.front());
        if (first != nullptr && IsLocalSideObject(first) && IsReadyForOrders(first)) SetLeader(first);
        else ChooseSelectionLeader();
    }
    SelectionChanged();
}

void DeselectSelectionGroup(int32_t g) {
    TSelectionGroup& group = SelectionGroup(g);
    if (group.members.empty()) return;
    group.active = 0;
    // Numbers without an object give null, which SetUnitSelected ignores. The bytes are cleared
    // before the leader check, so a leader from this group is replaced.
    for (int16_t n : group.members) SetUnitSelected(GetObjectByNumber(n), 0);
    EnsureSelectionLeader();
    SelectionChanged();
}

void AddSelectionToGroup(int32_t g) {
    tjednotka* lead = SelectionLeader();
    if (lead == nullptr) return;
    TSelectionGroup& group = SelectionGroup(g);
    if (group.members.empty()) {
        StoreSelectionGroup(g);
        return;
    }
    tjednotka* first = GetObjectByNumber(group.members.front());
    if (first == nullptr) first = lead;
    // The front member keeps its place and the rest are rebuilt in number order without
    // duplicates. Group 7, 3 with object 5 selected becomes 7, 3, 5; members that are gone or not
    // placed drop out.
    std::vector<int16_t> merged{first->number};
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o == first || o->placed == 0) continue;
        const bool member = std::find(group.members.begin(), group.members.end(), n) != group.members.end();
        if (o->selected != 0 || member) merged.push_back(static_cast<int16_t>(n));
    }
    group.members = std::move(merged);
}

void CenterViewOnGroup(int32_t g) {
    int64_t sx = 0, sy = 0, n = 0;
    // Only members that still exist count towards the mean position. The division drops the
    // fraction, so x values 10 and 13 give 11.
    for (int16_t m : SelectionGroup(g).members)
        if (const tjednotka* o = GetObjectByNumber(m)) sx += o->x, sy += o->y, ++n;
    // Also prevents a division by zero for an empty group.
    if (n == 0) return;
    const auto x = static_cast<int32_t>(sx / n), y = static_cast<int32_t>(sy / n);
    if (IsOutsideMap(x, y)) return;
    CentreViewOnHex(x, y);
}

// --- history ---

TSelectionHistory& SelectionHistory() { return g_history; }
void ClearSelectionHistory() { g_history = TSelectionHistory{}; }

namespace {

bool DiffersFromCurrent() {
    // Entries are numbered from 1, so a current of 0 means that nothing is recorded yet.
    if (g_history.current == 0) return true;
    const THistoryEntry& e = g_history.entries[g_history.current];
    if (e.leader != SelectionLeader()) return true;
    for (size_t i = 0; i < e.numbers.size(); ++i) {
        const tjednotka* o = GetObjectByNumber(e.numbers[i]);
        // The pointer is compared along with the number, because a number may have passed to a
        // different object since.
        if (o == nullptr || o != e.objects[i] || o->placed == 0 || o->selected == 0) return true;
    }
    // The first loop finds recorded objects that are no longer selected; this one finds selected
    // objects that were not recorded.
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o != nullptr && o->placed != 0 && o->selected != 0 &&
            std::find(e.objects.begin(), e.objects.end(), o) == e.objects.end())
            return true;
    }
    return false;
}

} // namespace

void PushSelectionHistory() {
    if (SingleSelection() == nullptr || !DiffersFromCurrent()) return;
    // When full, the oldest entry is dropped and the others move down one. Lowering current makes
    // the increment below land on the freed last slot.
    if (g_history.current == kHistoryEntries) {
        for (int32_t i = 1; i < kHistoryEntries; ++i) g_history.entries[i] = std::move(g_history.entries[i + 1]);
        g_history.entries[kHistoryEntries] = THistoryEntry{};
        --g_history.current;
        --g_history.top;
    }
    ++g_history.current;
    THistoryEntry& e = g_history.entries[g_history.current];
    e = THistoryEntry{};
    tjednotka* lead = SelectionLeader();
    for (int32_t n = 1; n <= ObjectCount && e.numbers.size() < kHistoryMembers; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o->placed == 0 || o->selected == 0) continue;
        // Keeps an entry to buildings or to non-buildings, whichever the leader is.
        if (lead != nullptr && (o->kind == kKindBuilding) != (lead->kind == kKindBuilding)) continue;
        e.numbers.push_back(n);
        e.objects.push_back(o);
    }
    if (e.numbers.empty()) {
        // Nothing qualified, so the step forward is taken back.
        --g_history.current;
    } else {
        e.leader_number = lead != nullptr ? lead->number : 0;
        e.leader = lead;
    }
    // A new entry discards those that lay ahead: with current 2 and top 5, a push leaves both at
    // 3.
    g_history.top = g_history.current;
    if (lead != nullptr && lead != g_history.last_reported_leader) SelectionHooks().LeaderReported(lead->number);
    g_history.last_reported_leader = lead;
}

void SelectionHistoryBack() {
    if (g_history.current == 0) return;
    // Without a single selection the current entry itself is brought back before stepping further.
    // From entry 1 current becomes 0, which RestoreSelectionHistory ignores, leaving the selection
    // alone.
    if (SingleSelection() != nullptr) --g_history.current;
    RestoreSelectionHistory(g_history.current);
}

void SelectionHistoryForward() {
    if (g_history.current < g_history.top) RestoreSelectionHistory(++g_history.current);
}

// Does not move current; the callers set it first.
void RestoreSelectionHistory(int32_t index) {
    if (index < 1 || index > g_history.top) return;
    DeselectAll();
    const THistoryEntry& e = g_history.entries[index];
    for (size_t i = 0; i < e.numbers.size(); ++i) {
        tjednotka* o = GetObjectByNumber(e.numbers[i]);
        // The stored pointer is only compared, never followed, so an entry may outlive its
        // objects.
        if (o != nullptr && o == e.objects[i] && o->placed != 0) SetUnitSelected(o, 1);
    }
    tjednotka* lead = GetObjectByNumber(e.leader_number);
    if (lead != nullptr && lead == e.leader && lead->placed != 0) {
        // A recorded leader that has changed side or cannot be commanded gives way to a fresh
        // choice among the restored objects.
        if (IsCommandable(lead) && IsLocalSideObject(lead)) SetLeader(lead);
        else ChooseSelectionLeader();
    }
    SelectionChanged();
}

std::vector<session::TStreamNumberedGroup> NumberedGroups() {
    std::vector<session::TStreamNumberedGroup> out;
    for (int32_t g = 0; g < kSelectionGroups; ++g) {
        const TSelectionGroup& group = SelectionGroup(g);
        // Empty groups are left out; RestoreNumberedGroups clears all groups first, so they come
        // back empty.
        if (group.members.empty()) continue;
        session::TStreamNumberedGroup s;
        s.group = g;
        s.flag = group.active != 0;
        s.members.assign(group.members.begin(), group.members.end());
        out.push_back(std::move(s));
    }
    return out;
}

void RestoreNumberedGroups(const std::vector<session::TStreamNumberedGroup>& groups) {
    ClearSelectionGroups();
    for (const session::TStreamNumberedGroup& s : groups) {
        TSelectionGroup& group = SelectionGroup(s.group);
        group.members.clear();
        // Numbers are taken over without a lookup; members that do not exist are sorted out when
        // the group is used.
        for (int32_t m : s.members) group.members.push_back(static_cast<int16_t>(m));
        group.active = s.flag ? 1 : 0;
    }
}

} // namespace korv
