// The fixed table of path searches on the scenario map: checked-in plan
// codes, best scores, expansion counts and the hash of the expansion order;
// the same under the multiplayer flag for either local side.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/search/search_table.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_pass.h"
#include "world/map/maptext.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

// Runs two fixed tables of path searches on the ford map and holds each row's plan, best score,
// expansion count and order hash against checked-in values, so a change in how searches expand
// shows up even where the plan stays the same. The fixture loads the map and sets the local side
// before each test. The later tests fold a whole table into one digest and compare digests across
// repeats, local sides and clocks.
class SearchTable : public ObjMapWorld {
public:
    static std::string Text(const std::vector<tsearchtablerow>& rows) {
        std::string s;
        char b[200];
        for (const auto& r : rows) {
            // Prints a row in the form of the initializers below, so the text of a failed size
            // check can be compared with or copied into the tables.
            std::snprintf(b, sizeof b, "    {\"%s\", %d, %d, %d, 0x%016" PRIx64 "ull},\n", r.name.c_str(), r.result,
                          r.best_score, r.expansions, r.order_hash);
            s += b;
        }
        return s;
    }

protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        // The base fixture leaves its own grid in CurrentMap; it is released before the ford map
        // is loaded.
        FreeMapGrid(CurrentMap);
        std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/maps/fordmap.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        LoadTestMapBytes(text.str(), "fordmap.txt");
        LocalSide = 1;
    }
};

struct tcheckedrow {
    const char* name;
    int32_t result, best_score, expansions;
    uint64_t order_hash;
};

// Rows are matched by position, so they must stay in the order RunSearchTable returns them. A
// result packs moves four bits each, the first lowest: 8738 is 0x2222, move 2 four times. The
// unreachable island gives -1 and leaves the score at 32767.
const tcheckedrow kExpected[] = {
    {"human across the ford", 8738, 896, 464, 0xf5254c0401b7a601ull},
    {"human to the island", -1, 32767, 1612, 0x67b0ada455335e95ull},
    {"human firing positions", 546, 109, 12, 0x36dc795bfad41cecull},
    {"wheeled far", 8738, 650, 82, 0x0ca65557a5b7dc4bull},
    {"tracked far", 8738, 650, 82, 0x0ca65557a5b7dc4bull},
    {"halftracked far", 8738, 650, 82, 0x0ca65557a5b7dc4bull},
    {"foot vehicle far", 8738, 650, 79, 0x49e173e299947e52ull},
    {"hover far", 8738, 650, 82, 0x0ca65557a5b7dc4bull},
    {"clearing vehicle close", 8465, 255, 118, 0x53567ad5a152c6bfull},
    {"collect far at 22 hexes", 8738, 500, 64, 0x9bb314f6fabb481aull},
    {"collect close at 22 hexes (hysteresis)", 8738, 595, 615, 0x29bece8e180e651eull},
    {"two-hex vehicle far", 8739, 685, 232, 0x7a4473ba5b95f2aeull},
    {"dual drive far", 8738, 783, 840, 0x9f303a8ba51d6796ull},
    {"dual drive close", 8746, 244, 394, 0x62c125e4f22fd0b3ull},
    {"behemoth", 8738, 150, 19, 0x2bc10dfc4b2a6ddbull},
    {"vehicle to the island", -1, 32767, 2171, 0xddb8c270459d9f15ull},
    {"retreat", 8738, 140, 6, 0x7f418b9b7e7c199full},
    {"flee rings", 273, 1034, 634, 0x7901cfe03b097137ull},
    {"serve request", 353, 84, 37, 0x32c96adab69036ffull},
    {"vehicle serve request", 8738, 100, 252, 0x957ff90967fb6222ull},
};

// 9014 is 0x2336, moves 6, 3, 3, 2; without fuel 9011 is 0x2333, which keeps to moves 1 to 3.
const tcheckedrow kExpectedReverse[] = {
    {"two-hex vehicle close, target behind", 9014, 221, 35, 0x438ef4011697ed07ull},
    {"out of fuel close, target behind", 9011, 240, 107, 0xc2931679af957977ull},
};

template <size_t N> void ExpectRows(const std::vector<tsearchtablerow>& rows, const tcheckedrow (&expected)[N]) {
    // N comes from the array's length. A mismatch leaves this function before any row is indexed,
    // but the calling test goes on to its next table.
    ASSERT_EQ(rows.size(), N) << SearchTable::Text(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].result, expected[i].result);
        EXPECT_EQ(rows[i].best_score, expected[i].best_score);
        EXPECT_EQ(rows[i].expansions, expected[i].expansions);
        EXPECT_EQ(rows[i].order_hash, expected[i].order_hash);
    }
}

TEST_F(SearchTable, GivesTheCheckedInResults) {
    ExpectRows(RunSearchTable(), kExpected);
    ExpectRows(RunReverseSearchTable(), kExpectedReverse);
}

TEST_F(SearchTable, RepeatsAndAgreesForEitherLocalSideInMultiplayer) {
    Searchcredits = 1234;
    const uint64_t first = SearchTableDigest(RunSearchTable());
    EXPECT_EQ(Searchcredits, 1234); // the table leaves the budget alone
    EXPECT_EQ(SearchTableDigest(RunSearchTable()), first);
    MultiplayerGame = 1;
    LocalSide = 1;
    // The two multiplayer digests are compared with each other, not with the single-player one.
    const uint64_t side1 = SearchTableDigest(RunSearchTable());
    LocalSide = 2;
    EXPECT_EQ(SearchTableDigest(RunSearchTable()), side1);
    MultiplayerGame = 0;
}

// The clock stamped before the sweeps is for the performance meter only.
TEST_F(SearchTable, TheClockStampNeverSteersASearch) {
    struct TClock : TSearchHooks {
        uint32_t now = 0;
        // Time jumps by 977 at every reading, so a search that depended on it would give another
        // digest.
        uint32_t Milliseconds() override { return now += 977; }
    } clock;
    const uint64_t plain = SearchTableDigest(RunSearchTable());
    SetSearchHooks(&clock);
    EXPECT_EQ(SearchTableDigest(RunSearchTable()), plain);
    // Shows that a stamp was taken, without which equal digests would prove little.
    EXPECT_NE(ExpansionStartStamp, 0u);
    // The clock lives on this test's stack, so the hook must be cleared before it goes.
    SetSearchHooks(nullptr);
}

} // namespace
} // namespace korv
