// Route networks from named areas and routes through them.
#include "area_picture.h"
#include "script_world.h"

#include "core/random.h"

using namespace korv;
using korv::test::DrawArea;
using korv::test::ScriptWorld;

namespace {

class WaypointBuiltins : public ScriptWorld {
protected:
    void TearDown() override {
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
    // Two seven-hex blobs centred on grid cells (2, 2) and (12, 2), joined
    // by row 2 with the given cells of the road left out.
    static std::vector<std::string> TwoBlobs(const std::string& road) {
        return {"...............", ".##........##..", ".###" + road + "###.", "..##........##.", "..............."};
    }
};

} // namespace

TEST_F(WaypointBuiltins, AreaToMatrixFindsNodesAndRoads) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        const char* matrix;
    };
    const Case cases[] = {
        {"no blob", {"....", ".##.", "...."}, "[[],[]]"},
        {"joined", TwoBlobs("#######"), "[[[12,22],[22,22]],[[1]]]"},
        {"gap of three", TwoBlobs("##...##"), "[[[12,22],[22,22]],[[1]]]"},
        {"gap of four", TwoBlobs("##....#"), "[[[12,22],[22,22]],[[0]]]"},
        {"road to nowhere", TwoBlobs("####..."), "[[[12,22],[22,22]],[[0]]]"},
        {"one blob", {"....", ".##.", ".###", "..##", "...."}, "[[[12,22]],[]]"},
        // A third blob below the second, joined to it by a road turning down.
        {"three blobs",
         {"...............", ".##........##..", ".#############.", "..##........##.", "............#..",
          "............#..", "...........##..", "...........###.", "............##.", "..............."},
         "[[[12,22],[22,22],[22,27]],[[1],[0,1]]]"},
    };
    for (const Case& c : cases) {
        DrawArea(1, 10, 20, c.rows);
        EXPECT_EQ(Eval("AreaToMatrix(1)"), c.matrix) << c.what;
    }
    EXPECT_EQ(Eval("AreaToMatrix(0)"), "[]");
    EXPECT_EQ(Eval("AreaToMatrix(2)"), "[]");
}

TEST_F(WaypointBuiltins, EachAreaGivesItsOwnRoads) {
    DrawArea(1, 10, 20, TwoBlobs("#######"));
    DrawArea(2, 10, 20, TwoBlobs("##....#"));
    EXPECT_EQ(Eval("AreaToMatrix(1)"), "[[[12,22],[22,22]],[[1]]]");
    EXPECT_EQ(Eval("AreaToMatrix(2)"), "[[[12,22],[22,22]],[[0]]]");
    EXPECT_EQ(Eval("AreaToMatrix(1)"), "[[[12,22],[22,22]],[[1]]]");
    EXPECT_EQ(GetArea(1)->bitmap->bytes, DrawArea(3, 10, 20, TwoBlobs("#######"))->bitmap->bytes);
}

TEST_F(WaypointBuiltins, MoreNodesThanTheTablesHoldIsAFault) {
    // Thirty blobs side by side, four columns apart.
    std::vector<std::string> rows(5, std::string(121, '.'));
    for (int32_t k = 0; k < 30; ++k) {
        const int32_t x = 2 + 4 * k;
        rows[1][x - 1] = rows[1][x] = '#';
        rows[2][x - 1] = rows[2][x] = rows[2][x + 1] = '#';
        rows[3][x] = rows[3][x + 1] = '#';
    }
    DrawArea(1, 0, 0, rows);
    EXPECT_EQ(Eval("AreaToMatrix(1)"), "[]");
    ASSERT_EQ(korv::test::script_faults().size(), 1u);
    EXPECT_NE(korv::test::script_faults()[0].find("more than 29 nodes"), std::string::npos);
}

namespace {

// Nodes 1 (0, 0), 2 (10, 0), 3 (20, 0) in a row, 4 (30, 0) joined to none.
constexpr const char* kLine = "[[[0,0],[10,0],[20,0],[30,0]],[[1],[0,1],[0,0,0]]]";

} // namespace

TEST_F(WaypointBuiltins, RoutesJoinTheChosenNodes) {
    struct Case {
        const char* matrix;
        const char* destinations;
        const char* route;
    };
    const Case cases[] = {
        {kLine, "[[9,1]]", "[[10,0]]"},
        {kLine, "[[0,0],[20,0]]", "[[0,0],[10,0],[20,0]]"},
        {kLine, "[[0,0],[1,0],[20,0]]", "[[0,0],[10,0],[20,0]]"},   // same node twice
        {kLine, "[[0,0],[30,0],[20,0]]", "[[0,0],[10,0],[20,0]]"},  // 4 unreachable
        {kLine, "[[20,0],[0,0,0],[4,0]]", "[[20,0],[10,0],[0,0]]"},
        {kLine, "[[5,0],[25,0]]", "[[0,0],[10,0],[20,0]]"},           // equally near: lower number
        {kLine, "[]", "[]"},
        {"[]", "[[0,0]]", "[]"},
        {"[[],[]]", "[[0,0]]", "[]"},
        {"[[[3,4]]]", "[[0,0]]", "[]"},                                       // not two elements
        {"[[[3,4],[5,6]],[]]", "[[0,0],[5,6]]", "[[3,4]]"},            // rows missing: no roads
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + c.matrix + ", " + c.destinations + ")"), c.route)
            << c.matrix << " " << c.destinations;
    EXPECT_TRUE(korv::test::script_faults().empty());
}

TEST_F(WaypointBuiltins, ShortDestinationListsAreReportedAndSkipped) {
    EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + kLine + ", [[5], [20, 0]])"), "[[20,0]]");
    ASSERT_EQ(korv::test::script_faults().size(), 1u);
    EXPECT_NE(korv::test::script_faults()[0].find("Wrong area in WaypointsFromMatrix"), std::string::npos);
    std::string many = "[";
    for (int32_t i = 0; i < 56; ++i) many += std::string(i ? ", " : "") + "[0,0]";
    EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + kLine + ", " + many + "])"), "[]");
    EXPECT_EQ(korv::test::script_faults().size(), 2u);
}

TEST_F(WaypointBuiltins, AreaDestinationsChooseNodesInTheArea) {
    DrawArea(1, 9, 0, {"###"});  // holds node 2 only
    DrawArea(2, 40, 0, {"#"});   // no node
    EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + kLine + ", [[0, 0], 1])"), "[[0,0],[10,0]]");
    EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + kLine + ", [[0, 0], 2, 7])"), "[[0,0]]");
}

// Ties draw from stream 15: a random choice among the nodes near a hex,
// and between the two equally short ways round a square.
TEST_F(WaypointBuiltins, TiesDrawFromTheScriptStream) {
    const char* square = "[[[0,0],[10,0],[0,10],[10,10]],[[1],[1,0],[0,1,1]]]";
    for (int32_t seed = 1; seed <= 6; ++seed) {
        SetStreamSeed(15, seed);
        const bool second_way = StreamRandom15(2) == 0;
        SetStreamSeed(15, seed);
        EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + square + ", [[0, 0], [10, 10]])"),
                  second_way ? "[[0,0],[0,10],[10,10]]" : "[[0,0],[10,0],[10,10]]");

        SetStreamSeed(15, seed);
        StreamRandom15(1);
        const bool second_node = StreamRandom15(2) == 0;
        SetStreamSeed(15, seed);
        EXPECT_EQ(Eval(std::string("WaypointsFromMatrix(") + square + ", [[5, 0, 6]])"),
                  second_node ? "[[10,0]]" : "[[0,0]]");
    }
}
