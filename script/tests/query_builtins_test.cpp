// Nearest-unit, list-sorting, side attitude and camera built-ins.
#include "script_world.h"

#include "script/areas.h"
#include "script/builtins/attitude_camera_builtins.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

class QueryBuiltins : public ScriptWorld {
protected:
    // The log is cleared first, so that Log() returns the value of this expression alone and not
    // those of earlier calls.
    std::string Eval(const std::string& expr) {
        korv::test::script_log().clear();
        Run("DebugLog(" + expr + ");");
        return Log();
    }
};

} // namespace

TEST_F(QueryBuiltins, NearestUnits) {
    struct Case {
        const char* expr;
        const char* result;
    };
    // Humans 3, 4, 7 at (5..7, 5); 17 drives vehicle 18 at (22, 22).
    const Case cases[] = {
        {"NearestUnitToXY([7, 4, 3], 0, 5)", "3"},
        {"NearestUnitToXY([4, 7], 6, 6)", "4"},
        {"NearestUnitToXY([17], 22, 22)", "0"},
        {"NearestUnitToXY([17, 18, 1999], 0, 0)", "18"},
        {"NearestUnitToUnit([7, 4, 3], 4)", "4"},
        {"NearestUnitToUnit([17, 9], 18)", "9"},
        {"NearestUnitToUnit([3], 17)", "0"},
        {"AllNearestUnitToUnit([9, 17], 18)", "17"},
        {"NearestUnitToXY([], 1, 1)", "0"},
    };
    // A human inside a vehicle is passed over, so [17] gives 0 even at its own hex, and the
    // vehicle 18 is found in its place. AllNearestUnitToUnit does count the driver and returns 17.
    // Numbers without a unit, such as 1999, are skipped, and an empty list gives 0.
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.result) << c.expr;
}

TEST_F(QueryBuiltins, SortingByKeys) {
    struct Case {
        const char* expr;
        const char* result;
    };
    // Equal keys keep their list order in both directions: keys [1,1,0] give [9,7,8] ascending and
    // [7,8,9] descending. Values without a key are dropped, and a plain number as keys serves as a
    // single key. On a tie the best value is the first one. The last row uses the smallest 32-bit
    // key, which would overflow if a descending sort negated its keys.
    const Case cases[] = {
        {"SortListByListAsc([10, 20, 30], [3, 1, 2])", "[20,30,10]"},
        {"SortListByListDesc([10, 20, 30], [3, 1, 2])", "[10,30,20]"},
        {"SortListByListAsc([7, 8, 9], [1, 1, 0])", "[9,7,8]"},
        {"SortListByListDesc([7, 8, 9], [1, 1, 0])", "[7,8,9]"},
        {"SortListByListAsc([1, 2, 3], [5, 4])", "[2,1]"},
        {"SortListByListAsc([], [1])", "0"},
        {"SortListByListAsc([1], [])", "0"},
        {"SortListByListAsc([4, 5], 5)", "[4]"},
        {"SortListByListAsc([[1, 2], 'a'], [2, 1])", "[a,[1,2]]"},
        {"BestFromListByList([10, 20, 30], [5, 9, 9])", "20"},
        {"WorstFromListByList([10, 20, 30], [5, 9, 9])", "10"},
        {"BestFromListByList([], [])", "0"},
        {"SortListByListDesc([1, 2], [-2147483647 - 1, 0])", "[2,1]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.result) << c.expr;
}

TEST_F(QueryBuiltins, Attitudes) {
    // The whole table is overwritten, so the values expected below do not depend on the world the
    // fixture loads.
    for (auto& row : SideAttitude)
        for (auto& v : row) v = kNeutral;
    SideAttitude[3][3] = kFriend;
    EXPECT_EQ(Eval("GetAttitude(3, 3)"), "1");
    EXPECT_EQ(Eval("SetAttitude(9, 1, 2, true)"), "0");
    // The attitude is stored as one byte: 258 - 256 = 2. With false as the last argument just the
    // row of side 1 changes; with true, as for sides 4 and 5 below, the opposite direction is set
    // too.
    EXPECT_EQ(Eval("SetAttitude(1, 2, 258, false)"), "1");
    EXPECT_EQ(SideAttitude[1][2], 2);
    EXPECT_EQ(SideAttitude[2][1], kNeutral);
    EXPECT_EQ(Eval("SetAttitude(4, 5, 2, true)"), "1");
    EXPECT_EQ(SideAttitude[5][4], 2);
    EXPECT_EQ(Eval("GetAttitude(-1, 2)"), "0");
    EXPECT_EQ(Eval("SetAlliedVictory(2, true)"), "1");
    EXPECT_EQ(Eval("GetAlliedVictory(2)"), "1");
    EXPECT_EQ(Eval("SetAlliedVictory(9, true)"), "0");
    EXPECT_EQ(Eval("GetAlliedVictory(9)"), "0");
}

TEST_F(QueryBuiltins, Camera) {
    CameraTarget = TCameraTarget{};
    EXPECT_EQ(Eval("CenterOnXY(10, 12)"), "1");
    EXPECT_EQ(CameraTarget.x, 10);
    EXPECT_EQ(CameraTarget.y, 12);
    // A hex off the map is refused and the earlier target stays in place.
    EXPECT_EQ(Eval("CenterOnXY(500, 12)"), "0");
    EXPECT_EQ(CameraTarget.x, 10);
    // The mean hex of 3 (5, 5) and 7 (7, 5); 17 sits in a vehicle.
    EXPECT_EQ(Eval("CenterOnUnits([3, 7, 17])"), "1");
    EXPECT_EQ(CameraTarget.x, 6);
    EXPECT_EQ(CameraTarget.y, 5);
    EXPECT_EQ(Eval("CenterOnUnits([17])"), "0");
    // The view size is needed from here on, because the immediate calls move the view itself. They
    // also reset the camera target to -1, so no earlier target remains to scroll to.
    ViewWidth = 200;
    ViewHeight = 100;
    EXPECT_EQ(Eval("CenterNowOnUnits([3, 7])"), "1");
    EXPECT_EQ(CameraTarget.x, -1);
    EXPECT_EQ(CameraTarget.y, -1);
    const int32_t left = ViewLeft, top = ViewTop;
    EXPECT_EQ(left % 2, 0);
    EXPECT_EQ(Eval("CenterNowOnXY(6, 5)"), "1");
    // Units 3 and 7 average to (6, 5), so centring on that hex must give the very same view corner
    // as centring on the units.
    EXPECT_EQ(ViewLeft, left);
    EXPECT_EQ(ViewTop, top);
    EXPECT_EQ(Eval("CenterNowOnXY(-3, 5)"), "0");
}
