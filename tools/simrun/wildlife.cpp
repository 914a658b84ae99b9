#include "tools/simrun/wildlife.h"

#include <cstdio>
#include <string>

#include "behaviour/orders.h"
#include "world/units/creation.h"
#include "world/units/queries.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

pjednotka ByIdent(const char* ident) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (pjednotka o = ObjectTable[i]; o != nullptr && o->ident == ident) return o;
    return nullptr;
}

tclovek* MakeBeing(const char* ident, int32_t x, int32_t y, uint8_t cls, uint8_t side, uint8_t nation) {
    thumancreate p;
    p.ident = ident;
    p.name = ident;
    p.placed = 1;
    p.x = x, p.y = y;
    p.side = side, p.nation = nation, p.life = 1000;
    p.class_ = cls;
    p.sex = 1;
    p.attr[0] = p.attr[1] = 12;
    return CreateHuman(p);
}

// Wild creatures belong to side 0 and nation 0 and remember no attacker.
tclovek* MakeCreature(const char* ident, int32_t x, int32_t y, uint8_t cls, int32_t temper) {
    tclovek* h = MakeBeing(ident, x, y, cls, 0, 1);
    if (h != nullptr) {
        h->nation = 0;
        h->aggressivity = temper;
        h->last_attacker = -1;
    }
    return h;
}

void Tame(int32_t tamer, pjednotka animal) {
    tjednotka* t = GetObjectByNumber(tamer);
    if (t == nullptr || animal == nullptr) return;
    ClearOrders(t);
    torder* o = AppendOrder(t, 1);
    o->code = 'T', o->p1 = animal->x, o->p2 = animal->y, o->p3 = animal->number;
}

} // namespace

bool TWildlifeScene::Setup() {
    struct TCreatureAt {
        const char* ident;
        int32_t x, y, cls, temper;
    };
    // Row r of the map runs from column (r + 1) div 2.
    const TCreatureAt creatures[] = {
        {"hopper1", 15, 22, 13, 10}, {"hopper2", 17, 23, 13, 10}, {"runner", 28, 30, 18, 15},
        {"frog", 20, 26, 19, 5},     {"fish1", 17, 29, 20, 0},    {"fish2", 25, 36, 20, 0},
        {"bison", 32, 35, 21, 30},
    };
    for (const TCreatureAt& c : creatures)
        if (MakeCreature(c.ident, c.x, c.y, static_cast<uint8_t>(c.cls), c.temper) == nullptr) return false;
    tvehiclecreate m;
    m.ident = "mount";
    m.placed = 1;
    m.x = 34, m.y = 33;
    m.side = 0, m.nation = 0, m.life = 1000;
    m.chassis = 31, m.engine = 0, m.control = 4, m.weapon = 61;
    m.fuel = 100;
    tvehicle* mount = CreateVehicle(m);
    tclovek* tamer = MakeBeing("tamer", 12, 22, 4, 1, 1);
    tclovek* rider = MakeBeing("rider", 31, 33, 11, 1, 2);
    if (mount == nullptr || tamer == nullptr || rider == nullptr) return false;
    // A wild mount is free: out of unit mode it takes no standing order, so
    // a tamer can win it.
    mount->unitmode = 0;
    mount_ = mount->number;
    tamer_ = tamer->number;
    rider_ = rider->number;
    hopper_ = ByIdent("hopper1")->number;
    fish_ = ByIdent("fish1")->number;
    return true;
}

void TWildlifeScene::BeforeTick(int32_t tick) {
    // The rider goes after the mount at once; the scientist may tame only
    // once its side knows technology 1 (researched by the work scenario).
    if (tick == 100) Tame(rider_, GetObjectByNumber(mount_));
    if (tick == 2200) Tame(tamer_, ByIdent("ape1"));
    // Something startles a hopper: it runs and passes half its alarm on.
    if (tick == 400) {
        if (tclovek* h = AsHuman(GetObjectByNumber(hopper_))) h->anim2 = 8;
    }
}

void TWildlifeScene::Report() const {
    const pjednotka ape = ByIdent("ape1");
    const tvehicle* mount = AsVehicle(GetObjectByNumber(mount_));
    const tclovek* fish = AsHuman(GetObjectByNumber(fish_));
    std::fprintf(stderr, "wildlife: ape1 side %d meter %d; mount side %d driver %d meter %d; fish1 life %d\n",
                 ape != nullptr ? ape->side : -1, ape != nullptr ? AsHuman(ape)->ape2 : -1,
                 mount != nullptr ? mount->side : -1,
                 mount != nullptr && mount->driver != nullptr ? mount->driver->number : 0,
                 mount != nullptr ? mount->cargo[0] : -1, fish != nullptr ? fish->life : -1);
}

} // namespace korv
