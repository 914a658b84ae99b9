// Test maps from their text description: the same map as built in code, and
// a clear error for every damaged description.
#include "world/map/maptext.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"

namespace korv {
namespace {

// What the builder and the preparation pass leave in the current map's hexes and nodes.
std::vector<int32_t> MapCells() {
    // Reads the current map, so it must be called before that map is freed. The coordinates go in
    // with the values, so two maps of different shape cannot give equal lists.
    std::vector<int32_t> v;
    for (int32_t r = CurrentMap->first_row; r <= CurrentMap->last_row; ++r)
        for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c) {
            const thexcell& h = Hex(c, r);
            v.insert(v.end(), {c, r, h.height, h.ground, h.closed, h.slope, h.move_flags, h.surface});
            v.insert(v.end(), h.step, h.step + 7);
        }
    for (int32_t gy = CurrentMap->first_node_row; gy <= CurrentMap->last_node_row; ++gy)
        for (int32_t gx = CurrentMap->node_row_first[gy]; gx <= CurrentMap->node_row_last[gy]; ++gx) {
            const tgraphichex& n = Node(gx, gy);
            v.insert(v.end(), {gx, gy, n.height, n.shade, n.grass, n.growth, n.ground_flags, n.drawn_flags});
        }
    return v;
}

TEST(MapText, BuildsTheSameMapAsTheBuilder) {
    // The plural words take a rectangle as first column, first row, last column, last row, then
    // the values. The rectangles to column 20 reach past the map's edge on purpose; hexes off the
    // map are passed over.
    tmapgrid* text = LoadTestMapBytes("TEST_MAP { a small map } SIZE 8 6 GRASS 20 5\n"
                                      "HEIGHTS 5 0 20 5 3 HEIGHT 6 3 7 GROUNDS 1 1 3 2 4\n"
                                      "GROUND 4 4 2 CLOSED 3 3 CLOSEDS 5 5 6 5\n"
                                      "GRASSES 1 1 3 2 40 31 GRASS_KINDS 5 0 20 5 1 GRASS_KIND 4 4 3\nEND_OF_TEST_MAP",
                                      "small");
    ASSERT_NE(text, nullptr);
    // Copied out now because the builder below makes its own current map.
    const std::vector<int32_t> fromText = MapCells();
    FreeMapGrid(text);

    TMapBuilder b(8, 6);
    b.GrassEverywhere(20, 5);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x <= 20; ++x) {
            // Rows are sheared: row 0 holds columns 0 to 7 and row 5 holds 3 to 10, so a plain
            // rectangle meets positions without a hex.
            if (HexAt(x, y) == nullptr) continue;
            if (x >= 5) b.Height(x, y, 3);
            if (x <= 3 && y >= 1 && y <= 2 && x >= 1) b.Ground(x, y, 4);
        }
    // Has to follow the loop: hex (6, 3) lies in the rectangle of height 3 and ends at 7, as in
    // the text.
    b.Height(6, 3, 7).Ground(4, 4, 2).Closed(3, 3).Closed(5, 5).Closed(6, 5);
    for (int32_t y = 1; y <= 2; ++y)
        for (int32_t x = 1; x <= 3; ++x)
            if (HexAt(x, y) != nullptr) b.Grass(x, y, 40, 31);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 5; x <= 20; ++x)
            if (HexAt(x, y) != nullptr) b.GrassKind(x, y, 1);
    b.GrassKind(4, 4, 3);
    tmapgrid* code = b.Preprocess();
    EXPECT_EQ(MapCells(), fromText);
    // Fixed values from the text, since two maps that both lost a command would still compare
    // equal.
    EXPECT_EQ(Hex(3, 3).closed, 1);
    EXPECT_EQ(Hex(2, 2).ground, 4);
    int32_t gx, gy;
    HexToGraphicHex(4, 4, gx, gy);
    // The kind sits above the lowest bit, which the shift drops, so kind 3 reads back from 6 or 7.
    EXPECT_EQ(Node(gx, gy).ground_flags >> 1, 3); // the picture set the view draws the grass with
    FreeMapGrid(code);
}

// Some limits depend on what came before. On a 4 x 4 map row 3 starts at column 2, so hex 0,3 does
// not exist, and a rectangle starting at column 3 cannot end at column 1, hence the range 3..522.
TEST(MapText, DamagedDescriptionsAreRefused) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "TEST_MAP missing"},
        {"MAP SIZE 4 4", "TEST_MAP missing"},
        {"TEST_MAP GROUND 1 1 1 END_OF_TEST_MAP", "SIZE must come first, not GROUND"},
        {"TEST_MAP SIZE 0 5 END_OF_TEST_MAP", "width 0 is outside 1..261"},
        {"TEST_MAP SIZE 250 40 END_OF_TEST_MAP", "map size 250 x 40 does not fit"},
        {"TEST_MAP SIZE 4 4 SIZE 4 4", "SIZE given twice"},
        {"TEST_MAP SIZE 4 4 HEIGHT 0 3 1", "hex 0,3 is not on the map"},
        {"TEST_MAP SIZE 4 4 HEIGHT 1 1 256", "height 256 is outside 0..255"},
        {"TEST_MAP SIZE 4 4 GRASS 128 0", "grass density 128 is outside 0..127"},
        {"TEST_MAP SIZE 4 4 GRASS_KINDS 1 1 2 2 128", "grass kind 128 is outside 0..127"},
        {"TEST_MAP SIZE 4 4 GRASSES 1 1 2 2 10 32", "grass growth 32 is outside 0..31"},
        {"TEST_MAP SIZE 4 4\r\nHEIGHT 1 1", "the file ends where height was expected (at line 2)"},
        {"TEST_MAP SIZE 4 4 HEIGHT x 1 1", "'x' is not a valid integer value"},
        {"TEST_MAP SIZE 4 4 GROUNDS 3 0 1 2 1", "column 1 is outside 3..522"},
        {"TEST_MAP SIZE 4 4 TREE 1 1", "unknown word TREE"},
        {"TEST_MAP SIZE 4 4 CLOSED 1 1", "END_OF_TEST_MAP missing"},
        {"TEST_MAP END_OF_TEST_MAP", "SIZE missing"},
    };
    for (const auto& c : cases) {
        try {
            LoadTestMapBytes(c.text, "bad.txt");
            // Unlike FAIL, this lets the remaining cases run.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            // Searches for a part of the message, so a case may leave out what follows, such as
            // the line number. The file name in front must be there.
            EXPECT_NE(e.text().find(std::string("bad.txt: ") + c.error), std::string::npos) << e.text();
        }
        EXPECT_EQ(CurrentMap, nullptr) << c.text; // nothing left allocated
    }
}

} // namespace
} // namespace korv
