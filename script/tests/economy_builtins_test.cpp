// Base store, cargo, research and permission built-ins.
#include "script_world.h"

#include "world/economy/bases.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// Bases refer by plain pointer to stores that Pools owns, so the bases are cleared first and never
// point at a deleted store.
class EconomyBuiltins : public ScriptWorld {
protected:
    void TearDown() override {
        Bases.clear();
        Pools.clear();
        ScriptWorld::TearDown();
    }
};

} // namespace

TEST_F(EconomyBuiltins, BaseStores) {
    Pools.push_back(std::make_unique<tstore>());
    // The pointer stays good if Pools grows, because the vector moves the owners and not the
    // stores.
    tstore* s = Pools.back().get();
    s->amount[0] = 40;
    s->demand = 7, s->nominal = 8, s->supply = 9, s->potential = 10;
    tbase base;
    base.side = 1;
    base.store = s;
    Bases.push_back(base);
    // Base numbers start at 1. Amounts may go below zero: 40 - 50 gives -10. At the upper end they
    // stop, so adding 1 to 2147483647 still succeeds but changes nothing. GetResources appends the
    // energy demand, 7, to the three amounts. Without such a base the calls give -1, 0 or an empty
    // list.
    CheckEvals({{"GetResourceType(1, 1)", "40"},
           {"GetResourceType(2, 1)", "-1"},
           {"GetResources(49)", "[]"},
           {"GetEnergy(0)", "[]"},
           {"AddResourceType(1, 1, -50)", "1"},
           {"GetResourceType(1, 1)", "-10"},
           {"SetResourceType(1, 3, 5)", "1"},
           {"AddResourceType(9, 1, 1)", "0"},
           {"GetResources(1)", "[-10,0,5,7]"},
           {"GetEnergy(1)", "[7,8,9,10]"},
           {"AddResourceType(1, 2, 2147483647)", "1"},
           {"AddResourceType(1, 2, 1)", "1"},
           {"GetResourceType(1, 2)", "2147483647"}});
}

TEST_F(EconomyBuiltins, CargoLimitsTenAndHundred) {
    // Humans 3 and 4 are engineers, vehicle 15 has a cargo bay.
    AsHuman(GetObjectByNumber(kHumanA))->class_ = 2;
    AsHuman(GetObjectByNumber(kHumanC))->class_ = 2;
    AsVehicle(GetObjectByNumber(kVehicle))->weapon = 12;
    // An engineer holds 10 and the vehicle 100. A request that does not fit gives 0 but still
    // loads what it can: 15 becomes 10, and 30 on top of 80 adds only 20. An engineer full of one
    // type takes nothing of another, while the vehicle mixes types. As a type, 5 sums all cargo
    // (10 + 3 = 13) and 0 empties the unit.
    CheckEvals({{"CanCarry(3)", "1"},
           {"CanCarry(7)", "0"},
           {"SetCargo([3], 2, 15)", "0"},
           {"GetCargo([3], 2)", "10"},
           {"SetCargo([4], 2, 3)", "1"},
           {"GetCargoType([3, 4])", "5"},
           {"AddCargo([3], 1, 1)", "0"},
           {"GetCargo([3, 4], 5)", "13"},
           {"SetCargo([15], 2, 80)", "1"},
           {"GetCargoType([15])", "2"},
           {"AddCargo([15], 1, 30)", "0"},
           {"GetCargo([15], 1)", "20"},
           {"GetCargo([15], 5)", "100"},
           {"CanCarryNext(15)", "0"},
           {"SetCargo([3, 15, 7], 0, 5)", "1"},
           {"GetCargo([3, 15], 5)", "0"},
           {"SetCargo([3, 1999], 1, 5)", "0"},
           {"SetCargo([3], 6, 5)", "0"},
           {"AddCargo([3], 0, 5)", "1"},
           {"AddCargo([7], 1, 5)", "0"},
           {"SetCargo([15], 4, 500)", "0"},
           {"GetCargo([15], 4)", "100"},
           {"GetCargo([15], 0)", "0"}});
}

TEST_F(EconomyBuiltins, ResearchAndPermissions) {
    // Progress is set and read in percent but stored in units that depend on this time. For time
    // 4, 100 percent is stored as 200, the value checked at the end.
    tech_table[10].time = 4;
    // With time 0 there is nothing to measure progress against, and the query gives 0.
    tech_table[11].time = 0;
    // The argument order differs: SetTech and GetTech take the tech first, Researched takes the
    // side first, so Researched(10, 1) gives 0. A progress of 300 is cut to 100, and a state of 7
    // or a side of 9 is refused.
    CheckEvals({{"SetTechProgress(10, 1, 50)", "1"},
           {"GetTechProgress(10, 1)", "50"},
           {"SetTechProgress(10, 1, 300)", "1"},
           {"GetTechProgress(10, 1)", "100"},
           {"GetTechProgress(11, 1)", "0"},
           {"SetTechProgress(73, 1, 5)", "0"},
           {"SetTech(10, 1, 7)", "0"},
           {"SetTech(10, 9, 2)", "0"},
           {"SetTech(10, 1, 2)", "1"},
           {"GetTech(10, 1)", "2"},
           {"Researched(1, 10)", "1"},
           {"Researched(10, 1)", "0"},
           {"SetTech(10, 1, 1)", "1"},
           {"GetTech(10, 1)", "1"},
           {"SetTech(10, 1, 0)", "1"},
           {"GetTech(10, 1)", "0"},
           {"GetTech(0, 1)", "0"},
           {"SetRestrict(40, 2, false)", "1"},
           {"GetRestrict(40, 2)", "0"},
           {"SetRestrict(41, 2, true)", "0"},
           {"GetRestrict(0, 9)", "0"}});
    EXPECT_EQ(TechState[10][1].allowed, 0);
    EXPECT_EQ(TechState[10][1].progress, 200);
}
