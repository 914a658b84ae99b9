// Crate built-ins over the command world's crate at (20, 10) and two more.
#include "script_world.h"

#include "script/areas.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// Three crates stand side by side on row 10 at x 20, 21 and 22, and differ in type, amount and the
// tick they become ready. Both tests work on this row through hex queries and through area 1,
// which spans it.
class CrateBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        tjednotka* c = Obj(kCrate); // oil, amount 2, ready at once
        c->anim2 = 2;
        // A tick of -1 lies before any game tick, so this crate counts from the start.
        c->anim3 = -1;
        tjednotka* late = Make(40, kKindCrate, 21, 10, 0, true); // oil, amount 3, ready at tick 100
        late->crate_type = 2, late->anim2 = 3, late->anim3 = 100;
        tjednotka* cans = Make(41, kKindCrate, 22, 10, 0, true); // cans, amount 4, ready at tick 5
        cans->crate_type = 1, cans->anim2 = 4, cans->anim3 = 5;
        tarea* a = NewArea(1);
        a->bitmap = std::make_unique<tareabitmap>();
        // One row of five hexes, x 19 to 23; the bytes below need width times height entries.
        a->bitmap->x0 = 19, a->bitmap->y0 = 10, a->bitmap->width = 5, a->bitmap->height = 1;
        a->bitmap->bytes = {1, 1, 1, 1, 1};
    }
    void TearDown() override {
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
};

} // namespace

TEST_F(CrateBuiltins, HexQueriesAndAreaSums) {
    CheckEvals({{"GetResourceTypeXY(20, 10)", "2"},
                {"GetResourceAmountXY(22, 10)", "4"},
                {"GetResourceTypeXY(19, 10)", ""},
                {"GetResourceAmountXY(5, 5)", ""}, // a human stands there
                {"GetResourceAmountXY(-1, 10)", ""},
                {"GetResourceArea(1, 2)", "2"}, // the late crate is not ready yet
                {"GetResourceArea(1, 1)", "4"},
                {"GetResourceArea(2, 1)", "0"},
                {"ChangeResourceAmountXY(20, 10, 7)", ""},
                {"GetResourceArea(1, 2)", "7"},
                {"ChangeResourceAmountXY(19, 10, 0)", ""}});
    // By tick 100 the late crate counts too: 7 from the change above plus its own 3 makes 10.
    Run("DebugLog(GetResourceArea(1, 2));", 100);
    EXPECT_EQ(Log(), "10");
}

TEST_F(CrateBuiltins, ZeroAmountAndErasingDestroyCrates) {
    // The order matters, because each call works on what the calls before it left. Erasing type 2
    // reports 2, the ready oil crate's amount alone, without the late crate's 3.
    CheckEvals({{"ChangeResourceAmountXY(22, 10, 0)", ""},
                {"GetResourceTypeXY(22, 10)", ""},
                {"EraseResourceArea(3, 2)", "0"},
                {"EraseResourceArea(1, 3)", "0"},
                {"EraseResourceArea(1, 2)", "2"},
                {"GetResourceTypeXY(21, 10)", ""}});
    EXPECT_EQ(Obj(kCrate), nullptr);
    EXPECT_EQ(Obj(41), nullptr);
    EXPECT_NE(Obj(kHumanA), nullptr);
}
