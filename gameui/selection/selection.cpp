/*
 * Changes which objects are selected and which of them leads, for clicks, double clicks and
 * rectangles. The bytes in the object records are written through SetUnitSelected, which keeps
 * count and single in step; SyncSelectionWithContainer then carries the change to vehicles,
 * drivers, buildings and occupants. SelectionChanged belongs last: it compares the bytes with the
 * states it saw before and starts barks, sounds and panel refreshes from the difference. The
 * leader is a plain pointer, so the destroyed-object functions at the end have to drop it when its
 * object goes.
 */
#include "gameui/selection/selection.h"

#include <algorithm>
#include <initializer_list>

#include "core/random.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/selection_groups.h"
#include "gameui/selection/selection_hooks.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

TSelectionState g_state;
// The barks' own copy of stream 6: drawing for a bark never moves the
// simulation's streams.
TThreadRandom g_bark_random(0);

bool In(int32_t v, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

bool IsSelected(const tjednotka* o) { return o != nullptr && o->selected != 0; }

// A building of an extension kind: it hangs on its factory (ext[0]).
tjednotka* MainBuildingOf(const tbuilding* b) {
    // Class 3 is left out because its own ext slots hold its extensions, so ext[0] there would
    // lead down to a part and not up to the factory.
    return b != nullptr && BuildingClassOf(b) != 3 ? b->ext[0].get() : nullptr;
}

// Visits objects in rising number order, starting at 1, and passes over empty numbers. Callers
// that keep the first of equal candidates depend on that order.
template <typename F> void ForEachObject(F&& f) {
    for (int32_t n = 1; n <= ObjectCount; ++n)
        if (tjednotka* o = GetObjectByNumber(n)) f(o);
}

} // namespace

TSelectionState& Selection() { return g_state; }

void ResetSelection() {
    g_state = TSelectionState{};
    // Takes the seed of stream 6 as it stands at this call, so the simulation's streams should be
    // seeded before the selection is reset.
    g_bark_random = TThreadRandom(static_cast<uint32_t>(StreamSeed(6)));
}

tjednotka* ContainerOf(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->inside.get() : nullptr;
}

// Vehicles outrank humans unless their weapon is on the list: weapon 3 gives 10000, weapon 12
// gives -2, which is below even the -1 of a human of class type 6 with importance 0. Buildings and
// null get -10.
int32_t SelectionRank(const tjednotka* o) {
    if (o == nullptr) return -10;
    if (const tclovek* h = AsHuman(o)) return h->importance == 0 && GetHumanClassType(h) == 6 ? -1 : h->importance;
    if (const tvehicle* v = AsVehicle(o))
        return In(v->weapon, {1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55}) ? -2 : 10000;
    return -10;
}

void SetUnitSelected(tjednotka* o, int32_t value) {
    // Returning when nothing changes keeps count at one step per real change, so sync code may set
    // the same object repeatedly.
    if (o == nullptr || o->selected == value) return;
    o->selected = static_cast<uint8_t>(value);
    if (value > 0) {
        // single is set only when the selection was empty. Selecting A gives single A, adding B
        // clears it, and deselecting B leaves it null although A is still selected.
        g_state.single = g_state.count == 0 ? o : nullptr;
        ++g_state.count;
    } else {
        g_state.single = nullptr;
        --g_state.count;
        if (o->kind == kKindBuilding) SelectionHooks().StopBuildingSounds(o);
        if (o->selection_count == 1) o->selection_count = 0;
    }
    if (SelectionHooks().SelectionReporting()) PostSelectionReport(o, value > 0);
}

void DeselectAll() {
    SelectionHooks().EndPendingOrder();
    ForEachObject([](tjednotka* o) {
        // Dead units are included although they may no longer be placed, since a click can select
        // them.
        if (o->placed == 0 && o->dead_unit == 0) return;
        SetUnitSelected(o, 0);
        o->sel_value = 0;
    });
    // SetUnitSelected does not touch the leader, so it is cleared here, before SelectionChanged
    // looks at it.
    g_state.leader = nullptr;
    g_state.single = nullptr;
    g_state.count = 0;
    DeactivateSelectionGroups();
    SelectionChanged();
}

void SetLeader(tjednotka* o) {
    g_state.leader = o;
    if (o != nullptr) o->sel_value = GameTick;
}

void ChooseSelectionLeader() {
    tjednotka* best = nullptr;
    ForEachObject([&](tjednotka* o) {
        // A candidate takes over with a higher rank or with a later sel_value; either is enough.
        // When it exceeds the current best in neither, the lower number stays.
        if (o->placed == 0 || o->selected != 1 || !IsReady(o)) return;
        if (best == nullptr || SelectionRank(o) > SelectionRank(best) || o->sel_value > best->sel_value) best = o;
    });
    g_state.leader = best;
    if (best != nullptr) best->sel_value = GameTick;
}

void EnsureSelectionLeader() {
    // A leader that is still selected is kept, so adding units to a selection does not move the
    // lead.
    if (g_state.leader == nullptr || g_state.leader->selected != 1) ChooseSelectionLeader();
}

void SelectByClick(tjednotka* o, uint8_t flags, bool whole_map) {
    if (o == nullptr) return;
    const bool shift = (flags & kFlagShift) != 0, ctrl = (flags & kFlagCtrl) != 0;
    const bool dbl = (flags & kFlagDouble) != 0;
    // A dead unit is selected alone and never becomes leader, so none of the order handling below
    // applies to it.
    if (o->dead_unit != 0) {
        DeselectAll();
        SetUnitSelected(o, 1);
        return;
    }
    // A single selected object of another side cannot be extended with Shift, which keeps foreign
    // and own objects from mixing.
    if (shift && g_state.single != nullptr && g_state.single->side != LocalSide) return;
    if (dbl && g_state.leader != nullptr) {
        if (!shift) DeselectAll();
        SelectAlike(o, whole_map, shift);
        return;
    }
    const int32_t cls = BuildingClassOf(o);
    // Shift accepts commandable objects only, and among buildings only classes 31 to 33. Ctrl
    // needs an object that is already selected.
    if ((shift && !IsCommandable(o)) || (ctrl && o->selected == 0) ||
        (shift && o->kind == kKindBuilding && !In(cls, {31, 32, 33})))
        return;
    // Besides a plain click, clicking a human who is not inside the leading building also starts
    // afresh, even with Shift. A human inside that building joins the selection.
    const tjednotka* lead = g_state.leader;
    if ((!shift && !ctrl) ||
        (lead != nullptr && lead->kind == kKindBuilding && o->kind == kKindHuman && ContainerOf(o) != lead))
        DeselectAll();
    if (IsCommandable(o)) {
        if (shift) {
            // Toggles: 0 becomes 1 and 1 becomes 0. If the leader was toggled off, the next call
            // finds its byte cleared and picks another.
            SetUnitSelected(o, 1 - o->selected);
            EnsureSelectionLeader();
        } else {
            SetUnitSelected(o, 1);
            SetLeader(o);
        }
    } else if (!shift && !ctrl) {
        if (IsClass14(o)) SelectionHooks().PlayUnitSpecialSound(o, 4);
        else if (IsClass13(o)) SelectionHooks().PlayUnitSpecialSound(o, 6);
        // An object that cannot be commanded is selected for viewing; it is not made leader at
        // this point.
        SetUnitSelected(o, 1);
    }
    // The sync runs for friends as well, but a leader is only sought after a click on an object of
    // the local side.
    if (IsFriendOfLocalSide(o)) {
        SyncSelectionWithContainer(o, true, shift);
        if (IsLocalSideObject(o)) EnsureSelectionLeader();
    }
    SelectionChanged();
}

bool SelectionAlike(const tjednotka* a, const tjednotka* b) {
    if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
    if (const tclovek* ha = AsHuman(a)) return ha->class_ == AsHuman(b)->class_;
    if (a->kind == kKindBuilding) {
        const int32_t cls = BuildingClassOf(a);
        return In(cls, {31, 32, 33}) && BuildingClassOf(b) == cls;
    }
    const tvehicle* va = AsVehicle(a);
    const tvehicle* vb = AsVehicle(b);
    // Only b has to be ready, so the argument order matters: a is the clicked object, b the
    // candidate.
    if (va == nullptr || !IsReady(vb) || In(vb->weapon, {8, 48})) return false;
    const int32_t w = va->weapon, v = vb->weapon;
    static const std::initializer_list<int32_t> families[] = {
        {3, 5, 6, 9, 23, 27, 44, 46}, {2, 4, 24, 25, 26, 42, 43}, {7, 28, 45, 47}, {12, 32, 51}, {11, 30},
        {13, 52}, {10}, {49}, {14, 53}, {29}};
    // The first family holding a's weapon decides: 12 matches 32 but not 10. Weapons outside the
    // families are compared by armed or unarmed, except 8 and 48, which match nothing.
    for (const auto& f : families)
        if (In(w, f)) return In(v, f);
    if (In(w, {8, 48})) return false;
    return HasAttackValues(va) == HasAttackValues(vb);
}

bool HasAttackValues(const tjednotka* o) {
    return o != nullptr && (o->damage[0] != 0 || o->damage[1] != 0 || o->damage[2] != 0);
}

void SelectAlike(tjednotka* o, bool whole_map, bool shift) {
    if (o == nullptr || !IsLocalSideObject(o)) return;
    if (g_state.single != nullptr && g_state.single->side != LocalSide) return;
    const bool clicked_building = o->kind == kKindBuilding;
    ForEachObject([&](tjednotka* b) {
        if (b->placed == 0 || !IsLocalSideObject(b) || !SelectionAlike(o, b) || !IsCommandable(b)) return;
        bool take = whole_map;
        // Without whole_map an object must have its anchor strictly inside the view, and one
        // inside a container is skipped.
        if (!take && ContainerOf(b) == nullptr) {
            int32_t px = 0, py = 0;
            SelectionHooks().ScreenAnchor(b, px, py);
            take = px > ViewLeft && px < ViewLeft + ViewWidth && py > ViewTop && py < ViewTop + ViewHeight;
        }
        if (!take) return;
        SetUnitSelected(b, 1);
        SyncSelectionWithContainer(b, clicked_building, false);
    });
    if (!shift) {
        SetUnitSelected(o, 1);
        if (IsCommandable(o)) SetLeader(o);
    }
    SelectionChanged();
}

void SelectInRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Sorting the corners lets the rectangle be dragged in any direction.
    const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    ForEachObject([&](tjednotka* o) {
        if (o->placed == 0 || o->kind == kKindBuilding || ContainerOf(o) != nullptr || !IsCommandable(o)) return;
        int32_t px = 0, py = 0;
        SelectionHooks().ScreenAnchor(o, px, py);
        // The edges do not count: with left 100 and right 200, anchors from 101 to 199 qualify.
        if (px <= left || px >= right || py <= top || py >= bottom) return;
        SetUnitSelected(o, 1 - o->selected);
        // Drivers were skipped above as contained humans, so they take the vehicle's new state
        // here and are not toggled a second time.
        if (tvehicle* v = AsVehicle(o); v != nullptr && v->driver != nullptr) SetUnitSelected(v->driver, v->selected);
    });
    ChooseSelectionLeader();
    SelectionChanged();
}

void SyncSelectionWithContainer(tjednotka* o, bool occupants, bool shift) {
    if (o == nullptr) return;
    if (tclovek* h = AsHuman(o)) {
        tjednotka* c = h->inside;
        if (c == nullptr) return;
        // A vehicle follows its human both ways. A building is only ever selected by its human; an
        // unselected human in a selected building is selected instead, unless Shift is held.
        if (c->kind == kKindVehicle) SetUnitSelected(c, h->selected);
        else if (h->selected != 0) SetUnitSelected(c, 1);
        else if (c->selected != 0 && !shift) SetUnitSelected(h, 1);
        return;
    }
    if (tvehicle* v = AsVehicle(o)) {
        // Only selection passes from vehicle to driver here; a deselected vehicle leaves its
        // driver as he is.
        if (v->selected != 0 && v->driver != nullptr) SetUnitSelected(v->driver, 1);
        return;
    }
    tbuilding* b = AsBuilding(o);
    if (b == nullptr || shift) return;
    // For an extension the occupants are those of its factory, while the check further down looks
    // at the occupants of b itself.
    tbuilding* crew_home = b;
    if (tbuilding* main = AsBuilding(MainBuildingOf(b))) crew_home = main;
    if (occupants)
        for (int32_t i = 0; i < crew_home->occupant_count && i < 16; ++i)
            SetUnitSelected(crew_home->occupants[i], b->selected);
    bool any = false;
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) any = any || IsSelected(b->occupants[i]);
    // One selected occupant keeps the building selected. With none, it is deselected only if
    // something else leads, so an empty building that leads stays selected.
    if (any) SetUnitSelected(b, 1);
    else if (g_state.leader != nullptr && g_state.leader != b) SetUnitSelected(b, 0);
    // Selecting an extension also selects its factory and clears the sibling extensions; selecting
    // a class 3 building hands its state to all its extensions. Empty slots are harmless, as
    // SetUnitSelected ignores null.
    if (tbuilding* main = AsBuilding(MainBuildingOf(b))) {
        SetUnitSelected(main, b->selected);
        for (tjednotka* e : main->ext)
            if (e != nullptr && e != b) SetUnitSelected(e, 0);
    } else if (BuildingClassOf(b) == 3) {
        for (tjednotka* e : b->ext) SetUnitSelected(e, b->selected);
    }
}

void SelectionChanged() {
    TSelectionHooks& hooks = SelectionHooks();
    // Brings the leader's container or occupants in line first, so that the comparison below
    // already sees those changes.
    SyncSelectionWithContainer(g_state.leader, false, false);
    bool changed = false;
    ForEachObject([&](tjednotka* o) {
        if (o->placed == 0) return;
        const uint8_t now = o->selected != 0 ? 1 : 0;
        uint8_t& before = g_state.previous[o->number - 1];
        if (now == before) return;
        // The draw comes last in the condition, so the bark stream advances only for newly
        // selected humans of the local side.
        if (now != 0 && IsLocalSideObject(o) && o->kind == kKindHuman && g_bark_random.Next(100) < 7)
            hooks.PlaySelectionBark(o);
        before = now;
        changed = true;
    });
    if (changed) hooks.RefreshIconStates();
    tjednotka* lead = g_state.leader;
    // The number is remembered so that further changes under the same leader do not repeat its
    // sound.
    if (lead != nullptr && lead->number != g_state.last_leader_number) {
        g_state.last_leader_number = lead->number;
        if (lead->kind == kKindVehicle) hooks.PlayVehicleSelectSound(lead);
        else if (lead->kind == kKindBuilding) hooks.PlayBuildingSound(lead);
        else if (lead->kind == kKindHuman && GetHumanClassType(lead) != 8 && g_bark_random.Next(100) < 80)
            hooks.PlaySelectionBark(lead);
    }
    if (g_state.last_leader_number != 0) {
        const tjednotka* last = GetObjectByNumber(g_state.last_leader_number);
        if (last != nullptr && last != lead) {
            if (last->kind == kKindBuilding) hooks.StopBuildingSounds(last);
            else if (last->kind == kKindVehicle) hooks.StopSelectSounds(last);
            // Resetting to 0 lets the same unit sound again. A plain click on the current leader
            // goes through DeselectAll, which runs this with no leader, so the later call treats
            // the unit as new.
            g_state.last_leader_number = 0;
        }
    }
    hooks.RefreshInfoPanel();
    // The choices belong to the building a human leader is in, or to the factory of a leading
    // extension; otherwise the leader itself is passed.
    tjednotka* factory = lead;
    if (tjednotka* c = ContainerOf(lead)) factory = c;
    else if (const tbuilding* b = AsBuilding(lead); b != nullptr && BuildingClassOf(b) != 3 && b->ext[0] != nullptr)
        factory = b->ext[0];
    hooks.PrepareFactoryChoices(factory);
}

int32_t CountSelected() {
    int32_t n = 0;
    ForEachObject([&](const tjednotka* o) { n += o->placed != 0 && o->selected == 1 ? 1 : 0; });
    return n;
}

void LeaderGoneCallback(tjednotka* o) {
    if (o == nullptr || o != g_state.leader) return;
    g_state.leader = nullptr;
    // Deselecting must come before the new choice, which considers selected objects and could
    // otherwise return the one that is going.
    SetUnitSelected(o, 0);
    ChooseSelectionLeader();
}

void ForgetDestroyedObject(tjednotka* o) {
    LeaderGoneCallback(o);
    // Covers objects that were selected without leading, for which the call above does nothing.
    if (o != nullptr && g_state.single == o) g_state.single = nullptr;
}

} // namespace korv
