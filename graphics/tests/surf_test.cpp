/*
 * Draws on small 16-bit surfaces and compares single pixels with values worked out by hand. The
 * fixture supplies the image files from memory, the font and the 565 layout; Plain makes a surface
 * of one colour and At reads a pixel back. The tests go from loading and recreating images through
 * blits, clipping, locking, bars and text to the cache that shares surfaces. Data sources and the
 * surface list are global, so tests have to leave them as they found them.
 */
#include "graphics/surf.h"

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "graphics/font.h"
#include "graphics/surf_cache.h"
#include "test_util.h"
#include "tga_util.h"

namespace korv {
namespace {

// Surfaces over images held in memory, in the 565 layout.
class Surfaces : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataSources({&data_}, {});
        // A 2 x 2 32-bit image: red, black (alpha 0), green, white.
        data_.Put("interface\\four.tga", test::MakeTga(2, 2, 32, [](int x, int y) {
                      // The bytes of a pixel are blue, green, red, alpha, so the first one is red
                      // with alpha 200 and reads back as 0xF800.
                      static const std::vector<uint8_t> p[4] = {
                          {0, 0, 255, 200}, {0, 0, 0, 0}, {0, 255, 0, 255}, {255, 255, 255, 255}};
                      return p[y * 2 + x];
                  }));
        // Three bytes are too few for a TGA header, so decoding fails before any size is known.
        data_.Put("interface\\bad.tga", {1, 2, 3});
        ASSERT_TRUE(font_.Load(fontBytes_.data(), fontBytes_.size(), "small"));
    }
    // The source list points at data_, which is about to be destroyed.
    void TearDown() override { SetDataSources({}, {}); }
    // Steps by the width, so it relies on rows stored without padding.
    static uint16_t At(const TSurf& s, int x, int y) { return s.Memory()[y * s.width + x]; }
    static void Plain(TSurf& s, int w, int h, uint32_t rgb) {
        s.SetSize(w, h, true);
        s.FillRect(0, 0, w, h, rgb);
    }
    test::LayoutGuard layout_{true};
    TMemoryDataSource data_;
    // Declared before font_, so the bytes outlive the font loaded from them.
    std::vector<uint8_t> fontBytes_ = test::SmallFont();
    TDXFont font_;
};

TEST_F(Surfaces, InterfacePath) {
    // A leading bar is removed and the rest taken as a full path, a path starting with a slash
    // stays as it is, and a bare name goes into the interface folder.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"|data\\x.tga", "data\\x.tga"}, {"sipka2.tga", "interface\\sipka2.tga"}, {"/abs/x.tga", "/abs/x.tga"}};
    for (const auto& c : cases) EXPECT_EQ(InterfacePath(c.name), c.path) << c.name;
}

TEST_F(Surfaces, ImageWithAlphaKeyAndRecreation) {
    TSurf s("four");
    s.SetImageFile("four.tga");
    ASSERT_TRUE(s.Activate());
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(At(s, 0, 0), 0xF800);
    EXPECT_EQ(At(s, 1, 1), 0xFFFF);
    EXPECT_EQ(s.alpha, (std::vector<uint8_t>{200, 0, 255, 255}));
    // Re-made from the image: the alpha bytes are read again.
    s.FreeAlpha();
    // A surface marked lost is rebuilt by the next Activate, which is what brings the freed alpha
    // bytes back.
    s.MarkLost();
    ASSERT_TRUE(s.Activate());
    EXPECT_EQ(s.alpha.size(), 4u);
    // Keys: $80000000 is black without gamma, -1 none.
    s.SetColorKey(static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(s.Key16(), 0);
    s.SetColorKey(-1);
    EXPECT_EQ(s.Key16(), -1);
}

TEST_F(Surfaces, KeyedCheckerboardAndHalfBlits) {
    TSurf src("src"), dst("dst");
    src.SetImageFile("four.tga");
    src.SetColorKey(static_cast<int32_t>(0x80000000u));
    Plain(dst, 4, 2, 0x0000FF);
    dst.DrawSurf(0, 0, &src, 0, 0, 2, 2, 0);
    EXPECT_EQ(At(dst, 0, 0), 0xF800);
    EXPECT_EQ(At(dst, 1, 0), 0x001F); // the black pixel is the key
    // Half blend: ((s & M) >> 1) + ((d & M) >> 1).
    Plain(dst, 4, 2, 0x0000FF);
    dst.DrawSurf(2, 0, &src, 0, 0, 2, 2, kDraw50);
    // Worked out: red gives 0x7800, blue 0x000F, together 0x780F. The mask keeps each channel's
    // low bit from sliding into its neighbour.
    EXPECT_EQ(At(dst, 2, 0), ((0xF800 & 0xF7DE) >> 1) + ((0x001F & 0xF7DE) >> 1));
    EXPECT_EQ(At(dst, 3, 0), 0x001F);
    // Checkerboard: every other pixel, rows alternating.
    TSurf solid("solid");
    Plain(solid, 4, 2, 0xFFFFFF);
    Plain(dst, 4, 2, 0);
    BltClipped(&dst, 0, 0, &solid, 0, 0, 4, 2, kBltCheckerboard);
    EXPECT_EQ(At(dst, 0, 0), 0xFFFF);
    EXPECT_EQ(At(dst, 1, 0), 0);
    EXPECT_EQ(At(dst, 0, 1), 0);
    EXPECT_EQ(At(dst, 1, 1), 0xFFFF);
}

TEST_F(Surfaces, BlitsAreCutToBothSurfaces) {
    const struct {
        int x, y, sx, sy, w, h;
        int wantX, wantY, wantSX, wantSY, wantW, wantH;
    } cases[] = {
        {-2, 0, 0, 0, 4, 4, 0, 0, 2, 0, 2, 4},   // left of the destination
        {0, 0, -1, -1, 4, 4, 1, 1, 0, 0, 3, 3},  // above and left of the source
        {8, 8, 0, 0, 4, 4, 8, 8, 0, 0, 2, 2},    // past the destination's corner (10 x 10)
        {0, 0, 5, 0, 4, 4, 0, 0, 5, 0, 1, 4},    // past the source's right edge (6 wide)
        {20, 0, 0, 0, 4, 4, 20, 0, 0, 0, 0, 4},  // entirely outside
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y, sx = c.sx, sy = c.sy, w = c.w, h = c.h;
        // The source is 6 x 6 and the destination 10 x 10. A cut on one side moves the other side
        // too: x = -2 with width 4 becomes x = 0, sx = 2, width 2. A blit wholly outside ends with
        // width 0 and its x unchanged.
        ClipBltRects(x, y, sx, sy, w, h, 6, 6, 10, 10);
        EXPECT_EQ((std::vector<int>{x, y, sx, sy, w, h}),
                  (std::vector<int>{c.wantX, c.wantY, c.wantSX, c.wantSY, c.wantW, c.wantH})) << c.x << "," << c.sx;
    }
    TSurf a("a"), b("b");
    Plain(a, 3, 3, 0xFFFFFF);
    Plain(b, 3, 3, 0);
    // The visible part would begin at source column 100 of a surface 3 wide, so nothing is left to
    // draw.
    b.DrawSurf(-100, 2, &a, 0, 0, 1000, 1000, 0); // nothing outside is touched (the sanitizers watch)
    b.BltRect(-1, -1, 10, 10, &a, 0, 0, 3, 3);
    // The source is white throughout, so the pixel must be white however the 3 x 3 area is fitted
    // to the larger rectangle.
    EXPECT_EQ(At(b, 2, 2), 0xFFFF);
}

TEST_F(Surfaces, DamagedImageIsRefusedWithItsReason) {
    test::LogCapture log("surf_bad_image");
    TSurf s("bad");
    s.SetImageFile("bad.tga");
    try {
        s.Activate();
        FAIL() << "no error";
    } catch (const Error& e) {
        // The error gives just the empty size; the actual reason goes to the log, which is why
        // both are checked.
        EXPECT_EQ(e.text(), "Cannot create image(bad.tga). Invalid dimensions: 0x0");
    }
    EXPECT_NE(log.Channel(13).find("Image interface\\bad.tga refused: the file is shorter than a TGA header"),
              std::string::npos);
    s.SetImageFile("missing.tga");
    EXPECT_THROW(s.Activate(), Error);
}

TEST_F(Surfaces, LockedSurfacesAndDrawingWithoutLock) {
    TSurf s("s");
    Plain(s, 4, 4, 0);
    ASSERT_TRUE(s.Lock());
    // A locked surface must not be recreated, since that could pull its memory away from whoever
    // holds the lock.
    EXPECT_THROW(s.Activate(), Error);
    s.PutPixel(1, 1, 0x1234);
    s.PutPixel(-1, 9, 0x1234); // outside: nothing
    s.Unlock();
    s.PutPixel(2, 2, 0x1234); // not locked: logged and skipped
    EXPECT_EQ(At(s, 1, 1), 0x1234);
    EXPECT_EQ(At(s, 2, 2), 0);
    // Unlike PutPixel, Line draws without a lock held by the caller. Both end points are included.
    s.Line(0, 3, 3, 0, 0xFFFF);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(s, i, 3 - i), 0xFFFF);
}

TEST_F(Surfaces, ProgressBars) {
    const struct {
        // The sign and size choose the style: positive values give a framed bar whose colour
        // depends on the fraction, negative ones a bar of full height without a frame. Below -10
        // the colour changes and the fraction is what exceeds 10, so -10.5 means 0.5.
        double fraction;
        uint32_t colour;
        int left, top, width, height;
        bool frame;
    } cases[] = {
        {0.3, 0xFFFF00, 1, 1, 3, 8, true},   // round(10 * 0.3) inside a black frame
        {0.8, 0x46D646, 1, 1, 8, 8, true},
        {0.1, 0xFF0000, 1, 1, 1, 8, true},
        {-10.5, 0x00B0EF, 1, 0, 5, 10, false}, // round(10 * 0.5), full height
        {-0.5, 0xFAAA32, 1, 0, 5, 10, false},
    };
    for (const auto& c : cases) {
        TSurf s("bar");
        // Grey differs from the black frame, so pixels left untouched can be told from pixels
        // painted black.
        Plain(s, 12, 10, 0x808080);
        s.DrawProgressBar(0, 0, 12, 10, c.fraction);
        const uint16_t bar = RGBTo16(c.colour);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inBar = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
                // In a framed bar the unfilled part is black too; without a frame it keeps the
                // background.
                const uint16_t want = inBar ? bar : c.frame ? 0 : RGBTo16(0x808080);
                ASSERT_EQ(At(s, x, y), want) << c.fraction << " at " << x << "," << y;
            }
    }
}

TEST_F(Surfaces, TextOutlineOpaqueAndClipping) {
    TSurf s("text");
    s.font = &font_;
    Plain(s, 12, 6, 0);
    ASSERT_TRUE(s.Lock());
    // Outline on a black-keyed surface: the outline is colour 1, never the key.
    s.TextOut(1, 1, 12, 0, 2, u"A", 0xFFFFFF, -1, 0);
    EXPECT_EQ(At(s, 3, 1), 0xFFFF); // the top of 'A' at x + 1 + 1
    // Black would be 0, the same as the key, and the outline would vanish when the surface is
    // drawn with that key.
    EXPECT_EQ(At(s, 2, 1), 1);      // its outline
    // Text far outside, or running off the edges, stays inside the surface.
    s.TextOut(-3, -2, 12, 0, 1, u"ABAB", 0xFF0000, -1, 0);
    s.TextOut(10, 4, 12, 0, 1 | 2 | 512, u"ABABABAB", 0xFF0000, -1, 0);
    s.TextOut(100000, -100000, 12, 0, 0, u"AB", 0xFF0000, -1, 0);
    s.TextRect(3, 1, 12, 6, 4 | 32, u"A B A B A", 0xFFFFFF, 0x00FF00, 0);
    s.Unlock();
    // The accelerator is the character after the bar; with no bar, or with nothing after it, the
    // answer is '#'.
    EXPECT_EQ(GetAccelChar(u"|Load"), u'L');
    EXPECT_EQ(GetAccelChar(u"Sa|ve"), u'v');
    EXPECT_EQ(GetAccelChar(u"Quit"), u'#');
    EXPECT_EQ(GetAccelChar(u"End|"), u'#');
}

TEST_F(Surfaces, CacheSharesByNameAndKey) {
    TSurfCache cache;
    TSurf* a = cache.GetSurface("four.tga", 255);
    TSurf* b = cache.GetSurface("four.tga", 255);
    // The key is part of the identity: the same file with another key must be a surface of its
    // own.
    TSurf* c = cache.GetSurface("four.tga", -1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->name, "four.tga/CacheImSurf");
    EXPECT_EQ(cache.Find("four.tga", 255)->users, 2);
    cache.ReleaseSurface(b);
    // Releasing one of two users lowers the count and leaves the caller's pointer alone; the
    // release of the last user sets it to null and removes the cache entry.
    EXPECT_EQ(b, a);
    cache.ReleaseSurface(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(cache.Find("four.tga", 255), nullptr);
    // The entry without a key, held by c, is still in use.
    EXPECT_EQ(cache.Count(), 1u);
    // The surfaces stay on the surface list until the display shuts down.
    EXPECT_EQ(FreeSurfaceList(), 2u);
}

} // namespace
} // namespace korv
