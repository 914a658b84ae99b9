// Route networks from named areas and routes through them.
#include "area_picture.h"
#include "script_world.h"

#include "core/random.h"
#include "script/builtins/waypoints.h"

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

namespace {

// The route search as first written: depth first over every node joined to
// the current one, a branch cut only where its hop distance to the target
// (ignoring the path so far) already exceeds the best length, so that it
// meets the same paths, in the same order, with the same draws.
struct TPlainSearch {
    const TWaypointNetwork& net;
    int32_t target;
    std::vector<int32_t> hops;
    std::vector<uint8_t> visited;
    std::vector<int32_t> path, best_path;
    int32_t best = 10000, ties = 0;

    TPlainSearch(const TWaypointNetwork& n, int32_t t)
        : net(n), target(t), hops(static_cast<size_t>(n.Count()) + 1, 10000),
          visited(static_cast<size_t>(n.Count()) + 1, 0) {
        std::vector<int32_t> queue{t};
        hops[t] = 0;
        for (size_t i = 0; i < queue.size(); ++i)
            for (int32_t m = 1; m <= net.Count(); ++m)
                if (hops[m] == 10000 && net.Joined(queue[i], m)) {
                    hops[m] = hops[queue[i]] + 1;
                    queue.push_back(m);
                }
    }
    void Enter(int32_t a) {
        const int32_t depth = static_cast<int32_t>(path.size()) - 1;
        if (depth >= best) return;
        visited[a] = 1;
        for (int32_t n = 1; n <= net.Count(); ++n) {
            if (!net.Joined(a, n) || visited[n] != 0) continue;
            if (n != target && depth + 1 + hops[n] > best) continue;
            path.push_back(n);
            if (n == target) {
                if (depth + 1 < best) {
                    best = depth + 1, best_path = path, ties = 1;
                } else if (StreamRandom15(++ties) == 0) {
                    best_path = path;
                }
            } else {
                Enter(n);
            }
            path.pop_back();
        }
        visited[a] = 0;
    }
};

std::vector<int32_t> PlainRoute(const TWaypointNetwork& net, const std::vector<int32_t>& chosen) {
    std::vector<int32_t> route{chosen[0]};
    for (size_t i = 1; i < chosen.size(); ++i) {
        if (chosen[i] == route.back()) continue;
        TPlainSearch s(net, chosen[i]);
        if (s.hops[route.back()] == 10000) continue;
        s.path.push_back(route.back());
        s.Enter(route.back());
        route.insert(route.end(), s.best_path.begin() + 1, s.best_path.end());
    }
    return route;
}

} // namespace

// Networks of every size up to the limit, sparse to dense, and layered ones
// with hundreds of equally short paths: the route and the stream's next draw
// are those of the plain search.
TEST(WaypointRoute, MeetsThePathsAndDrawsOfThePlainSearch) {
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    int32_t through = 0;
    for (int32_t round = 0; round < 400; ++round) {
        TWaypointNetwork net;
        const int32_t count = 2 + static_cast<int32_t>(next(kMaxWaypointNodes - 1));
        net.Resize(count);
        if (round % 4 == 3) {
            // Layers of one to four nodes, each node joined to every node of
            // the next layer and to a few others.
            const int32_t width = 1 + static_cast<int32_t>(next(4));
            for (int32_t m = 1; m <= count; ++m)
                for (int32_t j = 1; j < m; ++j)
                    if ((m - 1) / width == (j - 1) / width + 1 || next(40) == 0) net.Join(m, j, 1);
        } else {
            const uint32_t density = 2 + next(8);
            for (int32_t m = 1; m <= count; ++m)
                for (int32_t j = 1; j < m; ++j)
                    net.Join(m, j, next(density) == 0 ? 1 : static_cast<uint8_t>(2 * next(2)));
        }
        std::vector<int32_t> chosen;
        for (uint32_t k = 1 + next(6); k > 0; --k) chosen.push_back(1 + static_cast<int32_t>(next(count)));
        SetStreamSeed(15, round);
        const std::vector<int32_t> route = WaypointRoute(net, chosen);
        const int32_t after = StreamRandom15(1 << 30);
        SetStreamSeed(15, round);
        const std::vector<int32_t> plain = PlainRoute(net, chosen);
        ASSERT_EQ(route, plain) << "round " << round;
        ASSERT_EQ(after, StreamRandom15(1 << 30)) << "round " << round;
        through += route.size() > chosen.size();
    }
    EXPECT_GT(through, 100); // many routes pass nodes between the chosen ones
}
