#include "gameui/selection/projection.h"

#include <cstring>

#include "gameui/selection/selection.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

TPlannedTargets g_targets;
// While Shift is held: the scratch copy that stands for the leader once its
// queued orders are done (none: the leader's own unit), and the number of
// the leader it was worked out for.
tjednotka* g_projected = nullptr;
int32_t g_projected_for = 0;

bool CodeIn(char code, const char* set) { return code != 0 && std::strchr(set, code) != nullptr; }

constexpr char kVerticalBar = '|';

// The targets one order leads to; the leader's table differs from the
// others' for "Q", "s" and "C".
void AddOrderTargets(const torder& o, bool leader) {
    const char c = o.code;
    const tjednotka* p3 = o.p3 != 0 ? GetObjectByNumber(o.p3) : nullptr;
    const auto object_or_hex = [&] {
        if (o.p3 != 0) AddTargetObject(p3);
        else AddTargetHex(o.p1, o.p2);
    };
    if (CodeIn(c, leader ? "6AGMTanp}" : "6AGMQTanps}")) {
        object_or_hex();
    } else if (CodeIn(c, leader ? "%&BLgCs" : "%&BCLg") || c == kVerticalBar) {
        AddTargetHex(o.p1, o.p2);
    } else if (CodeIn(c, leader ? "<OQVXYhklorotmv" : "<OVXYhklmortv")) {
        if (o.p3 != 0) AddTargetObject(p3);
    } else if (c == 'E') {
        if (p3 != nullptr && p3->kind == kKindVehicle) AddTargetObject(p3);
    } else if (c == 'e') {
        if (p3 != nullptr && p3->kind == kKindBuilding) AddTargetObject(p3);
    } else if (c == 'q') {
        if (o.p3 != 0) AddTargetObject(p3);
        if (p3 != nullptr && IsClass34Building(p3)) {
            if (const tbuilding* b = AsBuilding(p3); b != nullptr && b->teleport_x != 0)
                AddTargetHex(b->teleport_x, b->teleport_y);
        }
    }
}

// Buildings whose kind holds nobody have no chain of their own.
bool HoldsHumans(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr) return true;
    const int32_t k = b->btype;
    return k >= 1 && k <= MaxBuildings && tdefbuildings.buildings[k].humans > 0;
}

// With a local side, only the orders of units whose side shares its sight show.
bool OrdersHiddenFromLocalSide(const tjednotka* o) {
    return LocalSide != 0 && GetVisionSlot(o->side) != GetVisionSlot(LocalSide);
}

void AddChain(const tjednotka* u, bool leader) {
    for (const torder* o = u->orders; o != nullptr; o = o->next) AddOrderTargets(*o, leader);
    if (u->orders != nullptr && u->orders->repeat != 0) AddTargetObject(u);
}

} // namespace

TPlannedTargets& PlannedTargets() { return g_targets; }

tjednotka* ExtensionFactoryOf(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    const int32_t cls = b != nullptr ? BuildingClassOf(b) : -1;
    return cls >= 16 && cls <= 25 ? b->ext[0].get() : nullptr;
}

tjednotka* ProjectedLeader() {
    tjednotka* lead = SelectionLeader();
    if (lead == nullptr) return nullptr;
    if (g_projected != nullptr && g_projected_for == lead->number) return g_projected;
    // A human at the wheel acts with the vehicle.
    if (lead->kind == kKindHuman) {
        if (tjednotka* c = ContainerOf(lead); c != nullptr && c->kind == kKindVehicle) return c;
    }
    // An extension acts with the factory it belongs to.
    if (tjednotka* f = ExtensionFactoryOf(lead)) return f;
    return lead;
}

tjednotka* DefaultOrderActor() {
    tjednotka* a = ProjectedLeader();
    if (const tbuilding* b = AsBuilding(a); b != nullptr && BuildingClassOf(b) == 31 && b->occupant_count > 0)
        return b->occupants[0];
    return a;
}

tjednotka* PendingOrderActor(int32_t pending) {
    tjednotka* a = DefaultOrderActor();
    if (tjednotka* c = ContainerOf(a); c != nullptr && c->kind == kKindBuilding && pending != 46 && pending != 47)
        return c;
    return a;
}

void ResetPlannedTargets() {
    g_targets.count = 0;
    if (const tjednotka* lead = ProjectedLeader()) {
        g_targets.entries[0] = {-1, lead->number};
        g_targets.leader_count = 0;
    }
}

void ClearProjection() {
    g_projected = nullptr;
    g_projected_for = 0;
    g_targets.count = g_targets.leader_count = 0;
}

void AddTargetRaw(int32_t x, int32_t y) {
    if (g_targets.count >= kPlannedTargetMax) return;
    g_targets.entries[++g_targets.count] = {x, y};
}

void AddTargetObject(const tjednotka* o) {
    if (o == nullptr || o->kind == kKindCrate || GetObjectByNumber(o->number) != o) return;
    AddTargetRaw(-1, o->number);
}

void AddTargetHex(int32_t x, int32_t y) {
    if (IsOutsideMap(x, y) || (x == 0 && y == 0)) return;
    AddTargetRaw(x, y);
}

void DropTrailingSeparator() {
    if (g_targets.count > 0 && g_targets.entries[g_targets.count].x < -1) --g_targets.count;
}

void ProjectSelectionLeader(bool shift_held) {
    g_projected = nullptr;
    g_projected_for = 0;
    ResetPlannedTargets();
    g_targets.leader_count = 0;
    if (!shift_held) return;
    tjednotka* lead = ProjectedLeader();
    if (lead != nullptr) {
        // The orders of a leader the local side does not share the sight of
        // stay hidden, and so does everything else.
        if (OrdersHiddenFromLocalSide(lead)) return;
        AddChain(lead, true);
        // The copies the queued orders change; the projected leader is one of them.
        ProjectIconActingUnit(true);
    }
    g_targets.leader_count = g_targets.count;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o == lead || o->placed == 0 || o->plan_flag == 0 || !HoldsHumans(o)) continue;
        if (o->kind == kKindHuman && ContainerOf(o) != nullptr && ContainerOf(o)->kind == kKindVehicle) continue;
        if (o->orders == nullptr || OrdersHiddenFromLocalSide(o)) continue;
        AddTargetRaw(o->selected != 0 ? -2 : -3, o->number);
        AddChain(o, false);
        DropTrailingSeparator();
    }
}

bool IsPlannedTarget(const tjednotka* target, int32_t x, int32_t y) {
    const TPlannedTargets& t = g_targets;
    if (t.count < 2) return false;
    for (int32_t i = 1; i <= t.leader_count; ++i) {
        const TPlannedTarget& e = t.entries[i];
        if (target != nullptr ? e.x == -1 && e.y == target->number : e.x == x && e.y == y) return true;
    }
    return false;
}

} // namespace korv

// ---- The icon pass's copies ----

namespace korv {

namespace {

// The interface's own scratch records (never in the object table).
tclovek g_human;
tvehicle g_vehicle;
tbuilding g_building;
TResearchWork g_work;

// The attack kind of a class's first attack (0 for a class without attacks).
uint8_t ClassAttackKind(int32_t cls) {
    if (cls < 1 || cls > max_class || cls > MaxClasses) return 0;
    const tdefclass& c = tdefhuman.classes[cls];
    return c.attacks > 0 ? c.attack[1].anim[1] : 0;
}

void ChangeClass(tclovek& h, int32_t cls) {
    h.class_ = static_cast<uint8_t>(cls);
    h.attack_kind = ClassAttackKind(cls);
}

void MarkResearched(int32_t t) {
    if (t >= 1 && t <= kTechCount) g_work.researched[t] = 1;
}

// The copy a human makes, taken inside the building copy.
void HumanIntoBuilding(const tjednotka* b) {
    if (const tbuilding* real = AsBuilding(b)) g_building = *real;
    g_building.occupant_count = 1;
    g_building.occupants[0] = &g_human;
    g_human.inside = &g_building;
}

struct TQueueWalk {
    tjednotka* unit = nullptr; // the copy that stands for the leader
    int32_t ready = -1;
    bool H() const { return unit == &g_human; }
    bool V() const { return unit == &g_vehicle; }
    bool B() const { return unit == &g_building; }
    bool InBuilding() const { return g_human.inside == &g_building; }
    const tclovek* BuildingHuman() const {
        return g_building.occupant_count > 0 ? AsHuman(g_building.occupants[0]) : nullptr;
    }

    void Apply(const torder& o) {
        tjednotka* p3 = o.p3 != 0 ? GetObjectByNumber(o.p3) : nullptr;
        switch (static_cast<uint8_t>(o.code)) {
        case '!': {
            int32_t cls = o.p4;
            if (H() && CanRetrainIn(&g_human, g_human.inside, cls)) ChangeClass(g_human, cls);
            break;
        }
        case '*': if (H()) g_human.remote_count = 0; break;
        case 'M':
            if (H() && InBuilding()) {
                g_human.inside = nullptr, ready = 1;
            } else if (const tclovek* h = B() ? BuildingHuman() : nullptr) {
                g_human = *h;
                g_human.inside = nullptr;
                unit = &g_human;
            }
            break;
        case 'p': if (H() && o.p4 == 1) g_human.remote_count = 99; break;
        case '<':
            if (H()) g_human.cargo_kind = o.p4, g_human.cargo_amount = 10;
            else if (V() && o.p4 >= 1 && o.p4 <= 4) g_vehicle.cargo[o.p4 - 1] = 50, g_vehicle.cargo_total += 50;
            break;
        case 'E':
            if (H() && p3 != nullptr && p3->kind == kKindVehicle) {
                g_vehicle = *AsVehicle(p3);
                g_human.inside = &g_vehicle;
                g_vehicle.driver = &g_human;
                g_vehicle.side = g_human.side;
                unit = &g_vehicle;
            }
            break;
        case 'C': case 's': {
            // Goods picked up from a crate on the hex.
            const tjednotka* crate = IsOutsideMap(o.p1, o.p2) ? nullptr : HexAt(o.p1, o.p2)->unit;
            if (crate == nullptr || crate->kind != kKindCrate) break;
            const int32_t kind = crate->crate_type;
            if (H()) g_human.cargo_kind = kind, g_human.cargo_amount = 10;
            else if (V() && kind >= 1 && kind <= 4) g_vehicle.cargo[kind - 1] = 10, g_vehicle.cargo_total += 10;
            break;
        }
        case 'O': if (H()) g_human.cargo_kind = 0; break;
        case 'U':
            if (V() && g_vehicle.driver == &g_human) {
                g_human.inside = nullptr;
                unit = &g_human;
            }
            break;
        case 'W':
            // Integer division truncates towards zero, also for a negative p5.
            if (B()) g_building.turret_weapon = static_cast<uint8_t>(o.p5 / 256);
            break;
        case 'b':
            if (B() && g_building.btype >= 1 && g_building.btype <= MaxBuildings) {
                const int32_t to = tdefbuildings.buildings[g_building.btype].upgraded_to;
                const int32_t kind = FindBuildingKind(to, g_building.nation);
                if (kind >= 1 && kind <= MaxBuildings) {
                    g_building.btype = static_cast<uint8_t>(kind);
                    const int32_t cls = tdefbuildings.buildings[kind].building_class;
                    const int32_t addon = FindBuildingKind(o.p4, g_building.nation);
                    if (cls == 7) g_building.addon1 = static_cast<uint8_t>(addon > 0 ? addon : 0);
                    if (cls == 8) g_building.addon2 = static_cast<uint8_t>(addon > 0 ? addon : 0);
                }
            }
            break;
        case 'e':
            if (H() && p3 != nullptr && p3->kind == kKindBuilding) {
                HumanIntoBuilding(p3);
                ready = 0;
            } else if (const tclovek* h = B() && p3 != nullptr && p3->kind == kKindBuilding ? BuildingHuman() : nullptr) {
                g_human = *h;
                HumanIntoBuilding(p3);
                unit = &g_human;
            }
            break;
        case 'i': if (B() && o.p4 >= 1) MarkResearched(o.p4); break;
        case 'm': case 'v':
            if (H()) g_human.cargo_kind = 0;
            if (V()) {
                g_vehicle.cargo_total = 0;
                for (int32_t& c : g_vehicle.cargo) c = 0;
            }
            break;
        case 'u': case 131:
            if (H() && InBuilding()) g_human.inside = nullptr, ready = 1;
            break;
        default: break;
        }
    }
};

} // namespace

const TResearchWork& ResearchWorkTable() { return g_work; }

void ReleaseIconProjection() { g_human.orders = g_vehicle.orders = g_building.orders = nullptr; }

TIconActing ProjectIconActingUnit(bool shift_held) {
    g_projected = nullptr;
    g_projected_for = 0;
    tjednotka* lead = SelectionLeader();
    tjednotka* container = ContainerOf(lead);
    // Without Shift the icons are those of the building a human leader sits
    // in, the vehicle it drives, or the factory of an extension.
    tjednotka* plain = container != nullptr ? container : lead;
    if (tjednotka* f = ExtensionFactoryOf(lead)) plain = f;
    const int32_t side = plain != nullptr && IsSideNumber(plain->side) ? plain->side : 0;
    for (int32_t t = 1; t <= kTechCount; ++t)
        g_work.available[t] = TechState[t][side].allowed, g_work.researched[t] = TechState[t][side].researched;
    if (!shift_held || lead == nullptr || lead->kind == kKindCrate) return {plain, -1};
    // The copies: the leader and what it sits in or who drives it.
    TQueueWalk w;
    if (tclovek* h = AsHuman(lead)) {
        g_human = *h;
        w.unit = &g_human;
        if (container != nullptr && container->kind == kKindBuilding) {
            HumanIntoBuilding(container);
        } else if (const tvehicle* v = AsVehicle(container)) {
            g_vehicle = *v;
            g_human.inside = &g_vehicle;
            g_vehicle.driver = &g_human;
            w.unit = &g_vehicle;
        }
    } else if (tvehicle* v = AsVehicle(lead)) {
        g_vehicle = *v;
        w.unit = &g_vehicle;
        if (const tclovek* d = AsHuman(v->driver)) {
            g_human = *d;
            g_human.inside = &g_vehicle;
            g_vehicle.driver = &g_human;
        }
    } else if (tbuilding* b = AsBuilding(lead)) {
        // An extension acts with its factory.
        const tbuilding* main = AsBuilding(ExtensionFactoryOf(b));
        g_building = main != nullptr ? *main : *b;
        w.unit = &g_building;
    }
    // Work in progress counts as done.
    if (w.B() && g_building.activity == 18) w.ready = 1;
    if (w.H() && g_human.activity == 22) ChangeClass(g_human, g_human.new_class);
    if (w.B() && g_building.activity == 26) MarkResearched(g_building.research);
    w.unit->activity = 0;
    for (const torder* o = lead->orders; o != nullptr; o = o->next) w.Apply(*o);
    // Laboratories of the local side at work, or with research queued.
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tbuilding* b = AsBuilding(GetObjectByNumber(n));
        if (b == nullptr || b == lead || b->side != LocalSide || b->selected == 0) continue;
        if (b->activity == 26) MarkResearched(b->research);
        for (const torder* o = b->orders; o != nullptr; o = o->next)
            if (o->code == 'i' && o->p4 >= 1) MarkResearched(o->p4);
    }
    // The cursor, the map mouse and the order checks act with the copy
    // that stands for the leader (a human inside a building stays the human).
    g_projected = w.unit;
    g_projected_for = lead->number;
    // The icons of a human inside a building are the building's.
    if (w.H() && w.InBuilding()) {
        w.unit = &g_building;
        g_building.activity = 0;
        w.ready = -1;
    }
    return {w.unit, w.ready};
}

} // namespace korv
