// Unit query and order list built-ins.
#include "script_world.h"

#include "world/info/object_figures.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// Its helpers write to humans directly, so a test can set up exact ties and field values before
// the script calls read them.
class UnitQueryBuiltins : public ScriptWorld {
protected:
    // Callers dereference the result at once, so the number must name a human of the world.
    static tclovek* H(int32_t n) { return AsHuman(GetObjectByNumber(n)); }
    // Sets the current skills only, not the base ones; a is the skill that scripts call number 1.
    static void Skills(int32_t n, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        tclovek* h = H(n);
        h->skill[0] = a, h->skill[1] = b, h->skill[2] = c, h->skill[3] = d;
    }
};

} // namespace

// Ties at the asked skill are settled by the sum of all four, then by list order. Humans 3 and 4
// both have 5, but the sums are 8 and 9, so 4 is the best and 3 the worst; 3 and 7 tie fully and
// the first listed wins.
TEST_F(UnitQueryBuiltins, BestAndWorstAtASkill) {
    Skills(kHumanA, 5, 1, 1, 1);
    Skills(kHumanC, 5, 2, 1, 1);  // as good at skill 1, more in all
    Skills(kHumanB, 5, 1, 1, 1);  // a full tie with human A
    Skills(kFoe, 7, 0, 0, 0);
    // The foe has the highest skill 1 and the lowest skill 2, so it would win both searches if
    // FindMaxSkill and FindMinSkill did not skip units that are not placed.
    H(kFoe)->placed = 0;
    CheckEvals({
        {"FindMaxSkill([3, 4, 7, 9], 1)", "4"},
        {"FindMaxSkill([3, 7], 1)", "3"},
        {"FindMaxSkill([7, 3], 1)", "7"},
        {"FindMaxSkill2([3, 4, 7, 9], 1)", "9"},  // not placed counts here
        {"FindMinSkill([4, 3, 7], 1)", "3"},
        {"FindMinSkill([4, 9], 2)", "4"},
        {"FindMaxSkill([3, 4], 5)", "0"},
        {"FindMaxSkill([12, 15, 99], 1)", "0"},
        {"FindMaxSkill([], 1)", "0"},
    });
}

TEST_F(UnitQueryBuiltins, OrderListsReadCopiedAndWritten) {
    // Each row builds on the one before. Unit 999 does not exist and reads back as 0. The short
    // order returns 0 yet still replaces the three orders with one M, padded with zeros, so the
    // copy and the added copy leave human 4 with two of those.
    CheckEvals({
        {"SetTaskList(3, [['M', 10, 11, 0, 0, 0, 0], ['A', 0, 0, 9, 0, 0, 1]])", "1"},
        {"GetTaskList(3)", "[[M,10,11,0,0,0,0],[A,0,0,9,0,0,1]]"},
        {"AddTaskList(3, [['M', 1, 2, 999, 4, 5, 0]])", "1"},
        {"GetTaskList(3)", "[[M,10,11,0,0,0,0],[A,0,0,9,0,0,1],[M,1,2,0,4,5,0]]"},
        {"SetTaskList(3, [['M', 1]])", "0"},  // too short an order
        {"SetTaskList(999, [])", "0"},
        {"GetTaskList(999)", "[]"},
        {"CopyTasks(4, 3)", "1"},
        {"AddCopyTasks(4, 3)", "1"},
        {"GetTaskList(4)", "[[M,1,0,0,0,0,0],[M,1,0,0,0,0,0]]"},
        {"CopyTasks(4, 7)", "0"},  // human 7 has no orders
        {"CopyTasks(999, 3)", "0"},
    });
    EXPECT_EQ(OrdersText(GetObjectByNumber(kHumanC)), "M:1,0,0,0,0 M:1,0,0,0,0");
}

TEST_F(UnitQueryBuiltins, FiguresAndCargoRoom) {
    // The expected text is built from the figures themselves, so the test pins the order of the
    // seven elements and not their values.
    const tobjectfigures f = GetObjectParameters(GetObjectByNumber(kVehicle));
    EXPECT_EQ(Eval("GetProperties(15)"), "[" + std::to_string(f.speed) + "," + std::to_string(f.defence) + "," +
                                             std::to_string(f.sight) + "," + std::to_string(f.range) + "," +
                                             std::to_string(f.attack[0]) + "," + std::to_string(f.attack[1]) + "," +
                                             std::to_string(f.attack[2]) + "]");
    EXPECT_EQ(Eval("GetProperties(999)"), "[0,0,0,0,0,0,0]");
    EXPECT_EQ(Eval("ImagineProperties(999, 3, 0)"), "[0,0,0,0,0,0,0]");
    // A human argument that is not a human counts as none.
    EXPECT_EQ(Eval("ImagineProperties(15, 12, 0)"), Eval("ImagineProperties(15, 0, 0)"));
    // A building that exists gives 0 just as a missing object does.
    EXPECT_EQ(Eval("CanCarryHowMuch(12)"), "0");
    EXPECT_EQ(Eval("CanCarryHowMuch(999)"), "0");
}

TEST_F(UnitQueryBuiltins, SmallFields) {
    tjednotka* foe = GetObjectByNumber(kFoe);
    foe->last_attacker = 3;
    foe->last_attacker_side = 1;
    H(kHumanA)->remote_count = 2;
    GetObjectByNumber(kHumanA)->activity = 7;
    Skills(kHumanA, 3, 4, 5, 6);
    H(kHumanA)->experience[2] = 77;
    // CopySkills must run before the checks below, which read its results from human 7. Skill
    // number 0 and a vehicle are refused experience, and TeleportUnit refuses a building and a
    // negative coordinate.
    CheckEvals({
        {"SideShoot(9)", "1"}, {"UnitShoot(9)", "3"}, {"SideShoot(999)", "-1"}, {"UnitShoot(999)", "-1"},
        {"UnitsLinked(3)", "2"}, {"UnitsLinked(15)", "0"},
        {"GetUnitActivity(3)", "7"}, {"GetUnitActivity(999)", "0"},
        {"CopySkills(3, 7)", "1"}, {"CopySkills(3, 15)", "0"},
        {"AddExperience(7, 0, 10)", "0"}, {"AddExperience(15, 1, 10)", "0"},
        {"SetBName([12, 13], 'Northgate works')", "1"}, {"SetBName([12, 3], 'X')", "0"},
        {"TeleportUnit(12, 20, 20, 3, false)", "0"}, {"TeleportUnit(3, -1, 20, 3, false)", "0"},
        {"TeleportUnit(17, 20, 20, 3, false)", "0"},  // inside a vehicle
    });
    // Experience is copied along with the skills.
    EXPECT_EQ(H(kHumanB)->experience[2], 77);
    EXPECT_EQ(H(kHumanB)->skill[3], 6);
    // The name of fifteen characters is kept only as its first nine. The later call with human 3
    // in its list does not touch this building.
    EXPECT_EQ(AsBuilding(GetObjectByNumber(kLab))->shown_name, "Northgate");
    // The field has 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    Run("SetUnitDisplayNumber(3, 70000);");
    EXPECT_EQ(GetObjectByNumber(kHumanA)->display_number, static_cast<int16_t>(70000));
}
