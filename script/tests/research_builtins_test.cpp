// Research, construction and cost built-ins.
#include "script_world.h"

#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

class ResearchBuiltins : public ScriptWorld {};

// Writes a cost the way the script prints a list, with commas and no blanks, so it can be compared
// with the result of Eval as text.
std::string CostText(const tcost& c) {
    return "[" + std::to_string(c.r[0]) + "," + std::to_string(c.r[1]) + "," + std::to_string(c.r[2]) + "]";
}

} // namespace

TEST_F(ResearchBuiltins, TablesAndCosts) {
    const tdefweapon& w1 = tdefvehicles.weapons[1];
    // Arguments outside the tables give a neutral answer and do not stop the script: a zero cost,
    // an empty list, -1 or 0, depending on the built-in.
    CheckEvals({
        {"CostOfVehicle(1, 4, 1, 1)", "[0,0,0]"},  // engines are 1..3
        {"CostOfVehicle(0, 1, 1, 1)", "[0,0,0]"},
        {"CostOfVehicle(1, 1, 6, 1)", "[0,0,0]"},
        {"CostOfVehicle(1, 1, 1, 201)", "[0,0,0]"},
        {"CostOfWeapon(0)", "[0,0,0]"},
        {"CostOfWeapon(201)", "[0,0,0]"},
        {"CostOfBuilding(99, 1)", "[0,0,0]"},
        {"GetBuildingTechReq(99, 1)", "-1"},
        {"GetTechTechsReq(6)", "[5]"},
        {"GetTechTechsReq(1)", "[]"},
        {"GetTechTechsReq(73)", "[]"},
        {"GetTechLab(0)", "-1"},
        {"GetTechLab(73)", "-1"},
        {"TechNationAvailable(4, 2)", "1"},
        {"TechNationAvailable(4, 3)", "0"},
        {"TechNationAvailable(4, 4)", "0"},
        {"TechNationAvailable(0, 1)", "0"},
    });
    // The expected values from here on are taken from the rule tables and functions themselves.
    // The test therefore checks that the arguments and results pass through the built-ins
    // correctly, and it keeps passing when the rule data changes.
    EXPECT_EQ(Eval("CostOfVehicle(1, 1, 1, 1)"), CostText(GetVehicleCost(1, 1, 1, 1)));
    EXPECT_EQ(Eval("CostOfBuilding(0, 1)"), CostText(GetBuildingKindCost(KindOfClass(0))));
    EXPECT_EQ(Eval("CostOfWeapon(1)"),
              "[" + std::to_string(w1.cans) + "," + std::to_string(w1.oil) + "," + std::to_string(w1.siberium) + "]");
    EXPECT_EQ(Eval("GetTechLab(5)"), std::to_string(tech_table[5].lab));
    EXPECT_EQ(Eval("GetCustomRate(500, 2, 7)"), std::to_string(ApplyPowerCurve(500, 2, 7)));
    int32_t text = 0;
    EXPECT_EQ(Eval("Constructable(1, 1, 1, 1)"), CheckVehicleDesign(1, 1, 1, 1, text) ? "1" : "0");
    EXPECT_EQ(Eval("CanBeConstructed(3, 1, 1, 1, 1)"), "0");  // a human
    EXPECT_EQ(Eval("CanBeConstructed(99, 1, 1, 1, 1)"), "0");
}

TEST_F(ResearchBuiltins, WhatALabMayResearch) {
    // The lab is object 13 in the script calls below, 12 is the factory and 3 a human; the last
    // two can research nothing.
    tbuilding* lab = AsBuilding(GetObjectByNumber(kLab));
    lab->nation = 1;
    const int32_t basic = 1;
    // The technology table is shared by all tests, so the entry is copied here and put back at the
    // end. The checks in between use EXPECT, which continues after a failure, so that the
    // restoring lines are reached.
    const tdeftech saved = tech_table[basic];
    tech_table[basic].lab = 9; // the basic lab
    TechState[basic][1].allowed = 1;
    CheckEvals({{"CanBeResearched(13, 1)", "1"}, {"CanBeResearched(12, 1)", "0"}, {"CanBeResearched(13, 0)", "0"},
                {"CanBeResearched(13, 73)", "0"}, {"CanBeResearched(3, 1)", "0"}});
    // An allowed technology stops being available once it is researched.
    TechState[basic][1].researched = 1;
    EXPECT_EQ(Eval("CanBeResearched(13, 1)"), "0");
    TechState[basic][1] = ttechstate{};
    EXPECT_EQ(Eval("CanBeResearched(13, 1)"), "0");  // not allowed
    // A technology of a module lab needs the module.
    TechState[basic][1].allowed = 1;
    // The same technology moves to lab class 16. It is refused until the building carries the
    // extension of that class in addon2.
    tech_table[basic].lab = 16;
    EXPECT_EQ(Eval("CanBeResearched(13, 1)"), "0");
    lab->addon2 = static_cast<uint8_t>(KindOfClass(16)); // the sample rules have no lab modules
    EXPECT_EQ(Eval("CanBeResearched(13, 1)"), "1");
    // The nations array counts from 0 and TechState from 1, so index 0 here and index 1 there both
    // mean nation 1, the nation of the lab.
    tech_table[basic].nations[0] = false;
    EXPECT_EQ(Eval("CanBeResearched(13, 1)"), "0");
    tech_table[basic] = saved;
    TechState[basic][1] = ttechstate{};
}

TEST_F(ResearchBuiltins, SpecialResearchAndIdling) {
    tbuilding* lab = AsBuilding(GetObjectByNumber(kLab));
    // Research under way is set by hand, so that the special research below has something to
    // replace.
    lab->research = 9;
    lab->activity = 26;
    EXPECT_EQ(Eval("GetActResearch(13)"), "9");
    EXPECT_EQ(Eval("GetActResearch(12)"), "0");
    CheckEvals({{"SetSpecResearch(13, 0, true)", "0"}, {"SetSpecResearch(3, 5, true)", "0"},
                {"SetSpecResearch(13, 4, true)", "1"}});
    // Special research clears the technology number and starts again from progress 0. The argument
    // 4 gave a duration of 200.
    EXPECT_EQ(lab->research, 0);
    EXPECT_EQ(lab->activity, 26);
    EXPECT_EQ(lab->act_duration, 200);
    EXPECT_EQ(lab->act_progress, 0);
    // The last argument is kept in action_target: the lab pointing at itself stands for true and
    // null for false, so the field is not a real target here.
    EXPECT_EQ(lab->action_target, lab);
    EXPECT_EQ(Eval("SetSpecResearch(13, 2, false)"), "1");
    EXPECT_EQ(lab->action_target, nullptr);
    // With activity 18 the lab refuses special research, although it accepted the same call while
    // at 26.
    lab->activity = 18;
    EXPECT_EQ(Eval("SetSpecResearch(13, 2, false)"), "0");
    CheckEvals({{"SetNoActivity(13)", "1"}, {"SetNoActivity(99)", "0"}});
    EXPECT_EQ(lab->activity, 0);
}

TEST_F(ResearchBuiltins, BuildingStatusByActivity) {
    tbuilding* depot = AsBuilding(GetObjectByNumber(kDepot));
    // Pairs of activity and expected status. Several activities share a status: 24, 25 and 49 give
    // 9, 27 and 28 give 3, and both 0 and 31 give 2.
    const std::pair<int32_t, const char*> cases[] = {{18, "1"}, {24, "9"}, {25, "9"}, {49, "9"}, {27, "3"},
                                                     {28, "3"}, {29, "5"}, {30, "4"}, {0, "2"}, {31, "2"}};
    for (const auto& [activity, status] : cases) {
        depot->activity = activity;
        EXPECT_EQ(Eval("BuildingStatus(14)"), status) << activity;
    }
    EXPECT_EQ(Eval("BuildingStatus(3)"), "0");
    tbuilding* factory = AsBuilding(GetObjectByNumber(kFactory));
    // Activity 23 is tested apart from the table because its status depends on who is inside: an
    // empty factory gives 6.
    factory->activity = 23;  // no mechanic inside
    EXPECT_EQ(Eval("BuildingStatus(12)"), "6");
}

TEST_F(ResearchBuiltins, PartsAFactoryOffers) {
    // A human and a lab are not factories and get an empty list, not an error.
    EXPECT_EQ(Eval("AvailableChassisList(3)"), "[]");
    EXPECT_EQ(Eval("AvailableEngineList(13)"), "[]");
    // Every listed part is one the factory's side may build there.
    tbuilding* f = AsBuilding(GetObjectByNumber(kFactory));
    f->nation = 1;
    // Cleared so that Log() holds just the three lists of the next line, separated by single
    // blanks.
    korv::test::script_log().clear();
    Run("DebugLog(AvailableChassisList(12)); DebugLog(AvailableEngineList(12)); DebugLog(AvailableControlList(12));");
    const std::string lists = Log();
    EXPECT_NE(lists, "[] [] []");
    // Rebuilds the chassis list from the rules: the nation must match, the technology must be none
    // or researched, and the factory must have the extension the part is produced in. The numbers
    // ascend with k, so the order is checked as well.
    std::string expected;
    for (int32_t k = 1; k <= max_chassis; ++k) {
        const tdefchassis& c = tdefvehicles.chassis[k];
        if (c.nation == 1 && (c.technology == 0 || HasResearched(1, c.technology)) &&
            FactoryHasExtensionClass(f, c.produced_in))
            expected += (expected.empty() ? "" : ",") + std::to_string(k);
    }
    // The lists contain no blanks themselves, so the first blank ends the chassis list.
    EXPECT_EQ(lists.substr(0, lists.find(' ')), "[" + expected + "]");
}
