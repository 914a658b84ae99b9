// The battle of the headless scenario.
#include "tools/simrun/battle.h"

#include <cstdio>
#include <string>

#include "behaviour/command_queue.h"
#include "behaviour/command_line.h"
#include "behaviour/unit_mines.h"
#include "world/economy/bases.h"
#include "world/combat/battle_flags.h"
#include "world/combat/damage.h"
#include "world/combat/impact_effects.h"
#include "world/combat/impacts.h"
#include "world/combat/remains.h"
#include "world/economy/mapmarks.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Dead objects stay this many ticks before they go.
constexpr int32_t kRemovalDelay = 20;

pjednotka Find(const char* ident) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (pjednotka o = ObjectTable[i]; o != nullptr && o->ident == ident) return o;
    return nullptr;
}

int32_t NumberOf(const char* ident) {
    const tjednotka* o = Find(ident);
    return o != nullptr ? o->number : 0;
}

// The fields every creation record shares: placed at full life.
void Fill(tcreateparams& p, const char* ident, int32_t x, int32_t y, int32_t side, int32_t nation) {
    p.ident = ident;
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.side = side;
    p.nation = nation;
    p.life = 1000;
}

void Soldier(const char* ident, int32_t x, int32_t y, int32_t side, int32_t combat = 0) {
    thumancreate p;
    Fill(p, ident, x, y, side, 1);
    p.class_ = 1;
    p.skill_values[0] = combat;
    p.sex = 1;
    p.name = ident;
    p.attr[0] = 12;
    p.attr[1] = 12;
    if (CreateHuman(p) == nullptr) std::fprintf(stderr, "battle: no %s\n", ident);
}

void Vehicle(const char* ident, int32_t x, int32_t y, int32_t side, int32_t nation, int32_t chassis, int32_t weapon) {
    tvehiclecreate p;
    Fill(p, ident, x, y, side, nation);
    p.chassis = chassis;
    p.engine = 1;
    p.control = 3;
    p.weapon = weapon;
    p.fuel = 100;
    if (CreateVehicle(p) == nullptr) std::fprintf(stderr, "battle: no %s\n", ident);
}

void Building(const char* ident, int32_t kind, int32_t x, int32_t y, int32_t side) {
    tbuildingcreate p;
    Fill(p, ident, x, y, side, 1);
    p.kind = kind;
    int32_t code = 0;
    if (!CanPlaceBuilding(p, true, code, false) || CreateBuilding(p) == nullptr)
        std::fprintf(stderr, "battle: no %s (%d)\n", ident, code);
}

std::string N4(int32_t n) {
    char b[8];
    std::snprintf(b, sizeof b, "%04d", n);
    return b;
}

// "<tick>>A<count>:<units> unit:<target> ": the units attack the target.
void Attack(int32_t tick, std::initializer_list<const char*> units, const char* target) {
    std::string line = std::to_string(tick);
    while (line.size() < 6) line.insert(0, "0");
    line += ">A" + N4(static_cast<int32_t>(units.size())) + ":";
    bool first = true;
    for (const char* u : units) {
        if (!first) line += ",";
        line += N4(NumberOf(u));
        first = false;
    }
    line += " unit:" + N4(NumberOf(target)) + " ";
    PostScriptCommand(tcommandstring::From(line));
}

// A shot of the shooter's own weapon kind, or of a given kind, at a unit.
void Shoot(const char* shooter, const char* target, int32_t kind) {
    pjednotka s = Find(shooter);
    pjednotka t = Find(target);
    if (s == nullptr || t == nullptr || t->placed == 0) return;
    ApplyWeaponHit(s, t, t->x, t->y, kind, true);
}

void HitHard(const char* target, int32_t life) {
    if (pjednotka t = Find(target); t != nullptr && t->life > life) {
        const int32_t d = (t->life - life) * (t->defence > 0 ? t->defence : 1) / 10;
        ApplyDamage(tdamagetriple{{d, d, d}}, t, -1, 1.0, nullptr, 1.0);
    }
}

} // namespace

void TBattle::Setup() {
    SideAttitude[3][2] = SideAttitude[2][3] = kEnemy;
    // Side 3 sees through vision slot 6, as a side sharing another's sight:
    // what its people learn from their hits is what that slot sees.
    VisionSlot[3] = 6;
    // West of the ford: side 3.
    Soldier("w_inf1", 26, 18, 3);
    Soldier("w_inf2", 26, 20, 3);
    Soldier("w_inf3", 27, 22, 3);
    Vehicle("w_tank", 22, 19, 3, 1, 3, 3);
    Vehicle("w_link1", 20, 16, 3, 1, 1, 10);
    Vehicle("w_link2", 20, 23, 3, 1, 1, 10);
    // East of the ford: side 2 with a base.
    Soldier("e_inf1", 40, 18, 2);
    Soldier("e_inf2", 40, 20, 2);
    Soldier("e_inf3", 41, 22, 2, 3); // the sapper of the timed charge
    Vehicle("e_tank", 44, 19, 2, 1, 3, 2);
    Vehicle("e_mortar", 45, 23, 2, 2, 11, 23);
    Vehicle("e_lapser", 46, 16, 2, 3, 21, 49);
    Building("e_depot", 1, 50, 20, 2);
    Building("e_plant", 15, 50, 25, 2);
    Building("e_turret", 21, 44, 15, 2);
    // The depot founds the base the others join; the plant runs (activity
    // 28) and powers it.
    if (tbuilding* depot = AsBuilding(Find("e_depot")); depot != nullptr && depot->base == 0) {
        CreateBaseForDepot(depot);
        AssignBuildingBases();
    }
    if (tbuilding* plant = AsBuilding(Find("e_plant")); plant != nullptr && plant->base > 0) {
        plant->activity = 28;
        RecalcBase(plant->base);
    }
    // A flag softens what side 2's people take around its depot.
    if (AddBattleFlag(2, 50, 20) != 0) {
        BattleFlags[BattleFlagCount].settings[3] = 3; // radius
        InitBattleFlag(BattleFlagCount);
    }
    Attack(2, {"w_inf1", "w_inf2", "w_inf3", "w_tank"}, "e_inf1");
    Attack(3, {"e_inf1", "e_inf2", "e_inf3", "e_tank", "e_mortar"}, "w_inf2");
}

void TBattle::BeforeTick(int32_t tick) {
    switch (tick) {
    // Charges: one of the sapper's that counts up for 40 ticks (its blast
    // grows with the sapper's combat skill), one that never goes off.
    case 30:
        if (PlaceMine(38, 21, 2, -40)) MapMarks[0].owner = static_cast<int16_t>(NumberOf("e_inf3"));
        break;
    case 31: PlaceMine(30, 17, 1, -101); break;
    // Shells of several patterns.
    case 50: Shoot("w_tank", "e_inf1", 2); break;
    case 55: Shoot("e_mortar", "w_inf2", 4); break;
    case 60: Shoot("e_tank", "w_inf3", 6); break;
    case 65: Shoot("w_tank", "e_inf2", 9); break;
    case 70: Shoot("w_link1", "e_inf3", 10); break;
    case 75: Shoot("e_mortar", "w_inf1", 7); break;
    case 80: Shoot("w_link2", "e_tank", 28); break;
    case 85: Shoot("e_lapser", "w_tank", 16); break;
    case 90: Shoot("w_tank", "e_mortar", 15); break;
    case 95: Shoot("w_inf1", "e_inf2", 1); break;
    // A soldier goes down and bleeds out; another is knocked down and gets up.
    case 120: HitHard("e_inf3", 6); break;
    case 140: HitHard("w_inf3", 240); break;
    case 260:
        if (pjednotka h = Find("w_inf3")) h->life = 600; // healed
        break;
    // The tank is shot to a wreck and burns out.
    case 160: HitHard("e_tank", 20); break;
    // The depot fails and is repaired.
    case 200: HitHard("e_depot", 200); break;
    case 420:
        if (pjednotka b = Find("e_depot")) b->life = 700;
        break;
    default: break;
    }
}

void TBattle::AfterTick() {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        pjednotka o = ObjectTable[i];
        if (o == nullptr || o->placed == 0 || o->dying > -kRemovalDelay) continue;
        if (o->kind == kKindHuman) CreateHumanRemains(o);
        else if (o->kind == kKindVehicle) MakeVehicleRemainsParams(o);
        ScorchAroundObject(o, 0, 0);
        destroy_unit(o, true);
    }
}

void TBattle::Report() const {
    int32_t impacts = 0;
    for (const tpendingimpact* p = PendingImpacts; p != nullptr; p = p->next) ++impacts;
    const tjednotka* turret = Find("e_turret");
    std::fprintf(stderr, "battle: %d remains, %d pending impacts, %d flags, turret base %s\n", RemainsCount(), impacts,
                 BattleFlagCount, turret != nullptr && HasBasePower(turret) ? "powered" : "without power");
}

} // namespace korv
