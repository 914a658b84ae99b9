// The terrain tile file: every refusal of a damaged file, and how the cell
// kinds draw (half and quarter resolution, references, depth planes).
#include "view/tests/view_fixture.h"

#include <cstring>

namespace korv {
namespace {

struct TFileBuilder {
    std::vector<uint8_t> bytes;
    void I32(int32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    }
    void Header(int32_t w, int32_t h, int32_t version = 1, int32_t tw = 56, int32_t th = 48) {
        I32(version), I32(tw), I32(th), I32(w), I32(h);
        for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i)), bytes.push_back(static_cast<uint8_t>(i));
    }
    // A cell whose every payload byte is its index within the payload (mod 251) plus seed.
    void Cell(uint8_t kind, int32_t payload, uint8_t seed = 0) {
        bytes.push_back(kind);
        for (int32_t i = 0; i < payload; ++i) bytes.push_back(static_cast<uint8_t>(i % 251 + seed));
        I32(0);
    }
    void Reference(uint16_t cell) {
        bytes.push_back(4);
        bytes.push_back(static_cast<uint8_t>(cell)), bytes.push_back(static_cast<uint8_t>(cell >> 8));
        I32(0);
    }
    void End() { I32(0), I32(0); }
};

TEST(TerrainTiles, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, const char* reason, auto build) {
        TFileBuilder f;
        build(f);
        cases.push_back({name, f.bytes, reason});
    };
    add("empty", "header", [](TFileBuilder&) {});
    add("version 2", "version", [](TFileBuilder& f) { f.Header(1, 1, 2), f.Cell(1, 2688), f.End(); });
    add("tile 64 x 48", "tile size", [](TFileBuilder& f) { f.Header(1, 1, 1, 64, 48), f.Cell(1, 2688), f.End(); });
    add("no cells", "grid", [](TFileBuilder& f) { f.Header(0, 5), f.End(); });
    add("negative grid", "grid", [](TFileBuilder& f) { f.Header(-1, -1), f.End(); });
    add("65792 cells", "grid", [](TFileBuilder& f) { f.Header(257, 256), f.End(); });
    add("palette cut", "palette", [](TFileBuilder& f) { f.Header(1, 1), f.bytes.resize(100); });
    add("pixels cut", "cut short", [](TFileBuilder& f) { f.Header(1, 1), f.Cell(1, 2688), f.bytes.resize(f.bytes.size() - 10); });
    add("depth cut", "cut short", [](TFileBuilder& f) { f.Header(1, 1), f.Cell(0x81, 3000); });
    add("cell missing", "cut short", [](TFileBuilder& f) { f.Header(2, 1), f.Cell(1, 2688); });
    add("end missing", "end", [](TFileBuilder& f) { f.Header(1, 1), f.Cell(3, 672); });
    add("reference outside", "outside the grid", [](TFileBuilder& f) { f.Header(2, 1), f.Cell(1, 2688), f.Reference(2), f.End(); });
    for (const Case& c : cases) {
        TTerrainTileSet t;
        std::string error;
        EXPECT_FALSE(ParseTerrainTiles(c.bytes.data(), c.bytes.size(), t, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(LoadTerrainTileBytes(c.bytes.data(), c.bytes.size(), c.name)) << c.name;
        EXPECT_TRUE(HasNoTerrainTiles()) << c.name;
    }
}

TEST(TerrainTiles, EveryKindDraws) {
    Display565 = true;
    TFileBuilder f;
    f.Header(6, 1);
    f.Cell(1, 2688);
    f.Cell(2, 1344);
    f.Cell(3, 672);
    f.Cell(0x81, 5376);
    f.Reference(3); // the depth cell
    f.Cell(0x33, 0); // unknown kinds carry nothing and draw nothing
    f.End();
    ASSERT_TRUE(LoadTerrainTileBytes(f.bytes.data(), f.bytes.size(), "kinds"));
    const TTerrainTileSet& t = *CurrentTerrainTiles();
    ASSERT_EQ(t.cells.size(), 6u);
    tlayer* l = create_layer_zbuffer(56, 48, "kinds");
    auto draw = [&](int32_t cx, const TRect& src) {
        clear_layer(l, 0xFFFF);
        clear_layer_zbuffer(l, 0);
        DrawTerrainTiles(l, cx, 0, {0, 0, src.Right - src.Left, src.Bottom - src.Top}, src);
    };
    const uint16_t* pal = GetTerrainPalette()->c;
    // Kind 1: one index per pixel.
    draw(0, {0, 0, 56, 48});
    EXPECT_EQ(layer_get_pixel(l, 10, 2), pal[(10 + 56 * 2) % 251]);
    // Kind 2: one index for two pixels of a row.
    draw(1, {0, 0, 56, 48});
    EXPECT_EQ(layer_get_pixel(l, 11, 3), pal[(5 + 28 * 3) % 251]);
    // Kind 3: a rectangle starting at tile row 30 reads index row 15.
    draw(2, {0, 30, 56, 48});
    EXPECT_EQ(layer_get_pixel(l, 4, 0), pal[(2 + 28 * 15) % 251]);
    EXPECT_EQ(layer_get_pixel(l, 4, 1), pal[(2 + 28 * 15) % 251]);
    // A reference to a depth cell draws that cell's pixels and depth.
    draw(4, {0, 0, 56, 48});
    EXPECT_EQ(layer_get_pixel(l, 7, 1), pal[(7 + 56) % 251]);
    EXPECT_EQ(layer_zbuffer_row(l, 1)[7], DepthByteToZ(static_cast<uint8_t>((2688 + 7 + 56) % 251)));
    draw(0, {0, 0, 56, 48});
    EXPECT_EQ(layer_zbuffer_row(l, 1)[7], 32);
    draw(5, {0, 0, 56, 48});
    EXPECT_EQ(layer_get_pixel(l, 7, 1), 0xFFFF);
    // The depth lookup answers only for the depth cell itself, not for a reference to it.
    EXPECT_EQ(GetTerrainDepthAt(3 * 56 - 56 + 7, -96 + 1), static_cast<uint8_t>((2688 + 7 + 56) % 251));
    EXPECT_EQ(GetTerrainDepthAt(4 * 56 - 56 + 7, -96 + 1), 0);
    free_layer(l);
    FreeTerrainTiles();
    EXPECT_EQ(GetTerrainDepthAt(0, 0), 0);
}

// Parts that start at odd tile columns and rows that wrap around the layer
// draw each pixel and depth as the whole cell does, for every kind.
TEST(TerrainTiles, PartsAndWrappedRowsDrawAsTheWholeCell) {
    Display565 = true;
    TFileBuilder f;
    f.Header(4, 1);
    f.Cell(1, 2688);
    f.Cell(2, 1344);
    f.Cell(3, 672);
    f.Cell(0x81, 5376);
    f.End();
    ASSERT_TRUE(LoadTerrainTileBytes(f.bytes.data(), f.bytes.size(), "parts"));
    tlayer* whole = create_layer_zbuffer(56, 48, "whole");
    tlayer* parts = create_layer_zbuffer(56, 48, "parts");
    for (int32_t cx = 0; cx < 4; ++cx) {
        DrawTerrainTiles(whole, cx, 0, {0, 0, 56, 48}, {0, 0, 56, 48});
        // Columns 0..12 and 13..55, both moved 23 columns right: the second
        // part's rows run past the layer's right edge and wrap to its left.
        DrawTerrainTiles(parts, cx, 0, {23, 0, 36, 48}, {0, 0, 13, 48});
        DrawTerrainTiles(parts, cx, 0, {36, 0, 79, 48}, {13, 0, 56, 48});
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 56; ++x) {
                const int32_t px = (x + 23) % 56;
                ASSERT_EQ(layer_get_pixel(parts, px, y), layer_get_pixel(whole, x, y)) << cx << " " << x << "," << y;
                ASSERT_EQ(layer_zbuffer_row(parts, y)[px], layer_zbuffer_row(whole, y)[x]) << cx << " " << x << "," << y;
            }
    }
    free_layer(whole);
    free_layer(parts);
    FreeTerrainTiles();
}

TEST_F(ViewTest, TheSampleTilesHoldEveryKind) {
    TTileFileStats stats;
    const std::vector<uint8_t> file = MakeTerrainTileFile(&stats);
    for (int kind : {1, 2, 3, 4, 0x81}) EXPECT_GT(stats.kinds[kind], 0) << kind;
    TTerrainTileSet t;
    std::string error;
    EXPECT_TRUE(ParseTerrainTiles(file.data(), file.size(), t, error)) << error;
    // The grid covers the map's pixel bounds from tile-image (0, 0) = map (-56, -96).
    EXPECT_GE(t.width * kTileWidth, CurrentMap->bounds.right + kTileImageLeft);
    EXPECT_GE(t.height * kTileHeight, CurrentMap->bounds.bottom + kTileImageTop);
}

} // namespace
} // namespace korv
