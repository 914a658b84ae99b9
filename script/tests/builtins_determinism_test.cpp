// A mission that creates, orders, filters and removes units, changes their
// properties, the fog and the environment, prepares characters, lays mines,
// plants flags and follows a route network gives
// the same state hash at every tick in two runs.
#include "script_world.h"

#include "core/random.h"
#include "script/areas.h"
#include "world/combat/battle_flags.h"
#include "world/economy/mapmarks.h"
#include "world/state/statehash.h"
#include "script/script_install.h"

using namespace korv;
using korv::test::script_faults;
using korv::test::ScriptWorld;

namespace {

// The blocks run at different intervals, so their effects meet in changing order, and each enables
// itself again at its end. n follows the length of made: one more per human, two fewer when two
// are deleted. The test for n > 4 therefore makes sure that made[1] and made[2] exist. far serves
// two blocks, but each sets it before reading it.
const char* const kScenario = R"(var made, squad, far, h, n;
starting begin made := []; n := 0; InitUc; InitHc; uc_side := 1; end;
every 3 do begin
  hc_name := 'Scout';
  h := CreateHuman;
  made := made ^ h;
  n := n + 1;
  PlaceUnitXYR(h, 20, 15, 6, Prob(30));
  enable;
end;
every 5 do begin
  squad := FilterAllUnits([f_and, [f_side, 1], [f_type, 1], [f_distxy, 20, 15, 8]]);
  ComMoveXY(squad, Rand(12, 28), Rand(10, 20));
  far := UnitFilter(made, [f_not, [f_inarea, 1]]);
  RemoveUnit(NearestUnitToXY(far, 0, 0));
  CreateCratesXYR(10, 20, 15, 4, false);
  SetTag(NearestUnitToXY(made, 20, 15), tick);
  made := SortListByListDesc(made, made);
  enable;
end;
every 7 do begin
  PlaceTreesToArea(1, [1, 4], 2, 4, 2);
  PlaceRandEnvironment(Rand(15, 24), Rand(10, 19), 1);
  PrepareHuman(0, 0, 3);
  HideArea(2, 1);
  ShowArea(2, 1);
  SetLives(made, 700);
  SetFuel(made, 50);
  enable;
end;
every 13 do begin
  RemoveEnvironmentArea(1);
  PrepareCustomSkills([Rand(0, 5), -2]);
  enable;
end;
every 9 do begin
  PlaceMinesToArea(1, 2, 3, 2, Rand(1, 50));
  far := WaypointsFromMatrix([[[15, 10], [20, 12], [24, 18], [16, 19]], [[1], [1, 1], [0, 1, 1]]], [[20, 15, 9], 1, [24, 18]]);
  SetBattleFlag(1, far[1][1], far[1][2], [[10, 3]]);
  RegenerateUnits(-50, [f_side, 1]);
  CheckBuildUpArea(1, 1, [f_type, 1]);
  enable;
end;
every 11 do begin
  if n > 4 then begin KillUnit(made[1]); DestroyUnit(made[2]); made := Delete(Delete(made, 1), 1); n := n - 2; end;
  enable;
end;)";

class BuiltinsDeterminism : public ScriptWorld {
protected:
    void TearDown() override {
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
    // Starts from fixed seeds and a freshly compiled program, so that two calls on a newly set up
    // world can differ only through the code under test. Area 1 covers x 15 to 24 and y 10 to 19,
    // around the place where the humans appear.
    std::vector<uint64_t> RunScenario() {
        SeedRandomStreams(4242);
        tarea* a = NewArea(1);
        a->bitmap = std::make_unique<tareabitmap>();
        a->bitmap->x0 = 15, a->bitmap->y0 = 10, a->bitmap->width = 10, a->bitmap->height = 10;
        a->bitmap->bytes.assign(100, 1);
        SAIL_free_program();
        SAIL_clear_globals();
        InstallScriptHooks();
        EXPECT_TRUE(SAIL_compile_sources({{"+scenario", kScenario}}));
        std::vector<uint64_t> hashes;
        for (int32_t t = 0; t <= 90; ++t) {
            GameTick = t;
            SAIL_run_tick();
            // Commands the scripts have just issued are carried out before the hash is taken, if
            // they are due, so the hash covers their effect too.
            tcommandstring line;
            while (PopDueCommand(line, kCommandLineMax)) ProcessCommand(line);
            hashes.push_back(ComputeStateHash());
        }
        return hashes;
    }
};

} // namespace

TEST_F(BuiltinsDeterminism, SameHashEveryTickInTwoRuns) {
    const std::vector<uint64_t> first = RunScenario();
    const int32_t objects = ObjectCount;
    // The world is rebuilt by hand between the runs; the framework's own TearDown then belongs to
    // this second SetUp. The object count is saved first because it would be lost here.
    TearDown();
    SetUp();
    const std::vector<uint64_t> second = RunScenario();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ObjectCount, objects);
    // Two runs that did nothing would also agree, so the scenario has to show units, flags and
    // mines.
    EXPECT_GT(objects, 20); // the scenario made units
    EXPECT_GT(BattleFlagCount, 0);
    int32_t mines = 0;
    // Bit 0x80 of a mark's kind tells a mine from the other marks.
    for (int32_t k = 0; k < MapMarkCount; ++k) mines += (MapMarks[k].kind & 0x80) != 0 ? 1 : 0;
    EXPECT_GT(mines, 0);
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(script_faults().empty()) << script_faults().front();
    // The hash follows the built-ins' own state.
    const uint64_t before = ComputeStateHash();
    ScriptGameState.side_score[2] += 1;
    EXPECT_NE(ComputeStateHash(), before);
}
