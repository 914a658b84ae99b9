#include "tools/simrun/cargo_remote.h"

#include <cstdio>

#include "behaviour/orders.h"
#include "world/economy/bases.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/economy/crates.h"
#include "world/units/creation.h"
#include "world/units/entering.h"
#include "world/units/queries.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

// The carriers' own side, at peace with every other side (so that no
// work of another side draws its people away); their depot and store leave
// side 1's bases alone.
constexpr int32_t kCarrierSide = 5;
// The place the carriers' guard keeps, and where it is sent away to,
// 13 hexes west along the first row (more than the rules' DISTANCE of 12).
constexpr int32_t kGuardHomeX = 22, kGuardHomeY = 1, kGuardAwayX = 9;

int32_t MakeHuman(const char* ident, int32_t x, int32_t y, uint8_t cls, int32_t skill3, int32_t side = 1) {
    thumancreate p;
    p.ident = ident;
    p.name = ident;
    p.placed = 1;
    p.x = x, p.y = y;
    p.side = side, p.nation = 1, p.life = 1000;
    p.class_ = cls;
    p.sex = 1;
    p.attr[0] = p.attr[1] = 12;
    p.base_skill[2] = skill3;
    tclovek* h = CreateHuman(p);
    return h != nullptr ? h->number : 0;
}

int32_t MakeVehicle(const char* ident, int32_t x, int32_t y, int32_t control, int32_t weapon, int32_t side = 1) {
    tvehiclecreate p;
    p.ident = ident;
    p.placed = 1;
    p.x = x, p.y = y;
    p.side = side, p.nation = 1, p.life = 1000;
    p.chassis = 1, p.engine = 1;
    p.control = control;
    p.weapon = weapon;
    p.fuel = 100;
    tvehicle* v = CreateVehicle(p);
    return v != nullptr ? v->number : 0;
}

torder* Order(int32_t unit, char code) {
    tjednotka* o = GetObjectByNumber(unit);
    if (o == nullptr) return nullptr;
    torder* t = AppendOrder(o, 0);
    t->code = code;
    return t;
}

int32_t MakeDepot(int32_t x, int32_t y, int32_t side) {
    tbuildingcreate p;
    p.kind = 1;
    p.x = x, p.y = y;
    p.side = side;
    p.nation = tdefbuildings.buildings[1].nation;
    p.life = 1000;
    p.placed = 1;
    p.base = -1;
    tbuilding* b = CreateBuilding(p);
    return b != nullptr ? b->number : 0;
}

} // namespace

bool TCargoRemoteScene::Setup() {
    for (int32_t k = 0; k < kSides; ++k) SideAttitude[kCarrierSide][k] = SideAttitude[k][kCarrierSide] = kNeutral;
    SideAttitude[kCarrierSide][kCarrierSide] = kFriend;
    porter_ = MakeHuman("porter", 12, 3, 2, 0, kCarrierSide);
    hauler_ = MakeVehicle("hauler", 16, 4, 3, 12, kCarrierSide);
    depot_ = MakeDepot(20, 3, kCarrierSide);
    guard_ = MakeHuman("guard", kGuardHomeX, kGuardHomeY, 1, 0, kCarrierSide);
    console_ = MakeVehicle("console", 12, 7, 1, 31);
    op_ = MakeHuman("operator", 11, 7, 3, 3);
    const char* names[3] = {"remote1", "remote2", "remote3"};
    for (int32_t i = 0; i < 3; ++i) remotes_[i] = MakeVehicle(names[i], 15 + 2 * i, 8, 2, 1);
    tclovek* porter = AsHuman(GetObjectByNumber(porter_));
    tvehicle* hauler = AsVehicle(GetObjectByNumber(hauler_));
    tvehicle* console = AsVehicle(GetObjectByNumber(console_));
    tclovek* op = AsHuman(GetObjectByNumber(op_));
    tclovek* guard = AsHuman(GetObjectByNumber(guard_));
    if (porter == nullptr || hauler == nullptr || console == nullptr || op == nullptr || remotes_[2] == 0 || depot_ == 0 ||
        guard == nullptr)
        return false;
    guard->unitmode = 1; // it guards the place it stands on
    guard->goal_x = kGuardHomeX, guard->goal_y = kGuardHomeY;
    porter->cargo_kind = 2, porter->cargo_amount = 10;
    hauler->cargo[0] = 60; // 50 go into one crate, 10 into a second
    SumVehicleCargo(hauler);
    return EnterVehicle(console, op);
}

void TCargoRemoteScene::BeforeTick(int32_t tick) {
    if (const tjednotka* g = GetObjectByNumber(guard_)) {
        if (g->x == kGuardAwayX && g->y == kGuardHomeY && guard_away_ == 0) guard_away_ = tick;
        if (g->x == kGuardHomeX && g->y == kGuardHomeY && guard_away_ != 0 && guard_back_ == 0) guard_back_ = tick;
    }
    switch (tick) {
    case 30:
        Order(porter_, 'm');
        Order(hauler_, 'm');
        break;
    // The operator takes the remote vehicles over one by one.
    case 60: case 70: case 80:
        if (torder* t = Order(remotes_[(tick - 60) / 10], 'd')) t->p3 = op_;
        break;
    // The porter gathers the crate it put down.
    case 120:
        if (pjednotka c = FindCrateNear(GetObjectByNumber(porter_), 2)) {
            if (torder* t = Order(porter_, 'C')) t->p1 = c->x, t->p2 = c->y, t->p4 = 2;
        }
        break;
    // The guard is sent away by an order of no commander, so its place stays
    // its home; after DELAY + 1 idle calls it walks back by itself.
    case 200:
        if (torder* t = Order(guard_, 'a')) t->p1 = kGuardAwayX, t->p2 = kGuardHomeY;
        break;
    // The porter carries its oil to the depot.
    case 500:
        if (torder* t = Order(porter_, 'v')) t->p3 = depot_, t->p4 = 2;
        break;
    default: break;
    }
}

void TCargoRemoteScene::Report() const {
    const tclovek* porter = AsHuman(GetObjectByNumber(porter_));
    const tvehicle* hauler = AsVehicle(GetObjectByNumber(hauler_));
    const tclovek* op = AsHuman(GetObjectByNumber(op_));
    std::fprintf(stderr, "cargo: porter carries %d of kind %d, hauler %d\n", porter != nullptr ? porter->cargo_amount : -1,
                 porter != nullptr ? porter->cargo_kind : -1, hauler != nullptr ? hauler->cargo_total : -1);
    int32_t linked = 0;
    for (const int32_t n : remotes_)
        if (const tvehicle* v = AsVehicle(GetObjectByNumber(n)); v != nullptr && v->controller != nullptr) ++linked;
    const tbuilding* depot = AsBuilding(GetObjectByNumber(depot_));
    const tstore* store = depot != nullptr ? GetBaseStore(depot->base) : nullptr;
    std::fprintf(stderr, "cargo: the carriers' depot holds %d cans and %d oil\n", store != nullptr ? store->amount[0] : -1,
                 store != nullptr ? store->amount[1] : -1);
    std::fprintf(stderr, "guard: away at tick %d, home again at tick %d\n", guard_away_, guard_back_);
    std::fprintf(stderr, "remote: %d of 3 linked, operator counts %d\n", linked, op != nullptr ? op->remote_count : -1);
}

} // namespace korv
