/*
 * Checks the 16-bit layers, their 8-bit relatives and the window bitmaps by drawing into them and
 * comparing pixels, depth words or whole pictures with values worked out by hand. Floating layers
 * recur: their logical (0, 0) sits at origin_x, origin_y and both axes wrap, so expected positions
 * are taken modulo the size, while layer_get_pixel reads physical places. DimTable and GreyTable
 * are global; a test that fills them with its own values writes the identity back at the end.
 * Layers are mostly freed by hand, and the log test depends on none being left over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/layer.h"
#include "graphics/winbitmap.h"
#include "test_util.h"

namespace korv {
namespace {

// Every pixel of a layer row by row (physical), for whole-picture comparisons.
std::vector<uint16_t> Pixels(const tlayer* l) {
    std::vector<uint16_t> v;
    for (int y = 0; y < l->dy; ++y)
        for (int x = 0; x < l->dx; ++x) v.push_back(layer_get_pixel(l, x, y));
    return v;
}

// Gives each pixel a nonzero value made of its row and column, 2004 for x = 3, y = 2, so a pixel
// that was moved, missed or cleared shows up. Values stay distinct up to a width of 1000 and fit
// 16 bits at the sizes used here: (99, 49) gives 49100.
void FillPattern(tlayer* l) {
    for (int y = 0; y < l->dy; ++y)
        for (int x = 0; x < l->dx; ++x) layer_put_pixel(l, x, y, static_cast<uint16_t>(y * 1000 + x + 1));
}

TEST(Layer, CreationRecordsAndFreeing) {
    const size_t live = LiveLayerCount();
    tlayer* a = create_layer(5, 3, "a");
    // Rows are padded to a multiple of 4 bytes: five 2-byte pixels take 10 and become 12. The five
    // one-byte pixels of the 8-bit layer below become 8.
    EXPECT_EQ(a->pitch, 12);
    EXPECT_EQ(a->zoffset, 0);
    EXPECT_EQ(a->clip, (TRect{0, 0, 5, 3}));
    EXPECT_EQ(layer_get_pixel(a, 4, 2), 0);
    tlayer* z = create_layer_zbuffer(640, 10, "z");
    // The depth plane starts right behind the pixels, 12800 bytes in; a layer without one has
    // offset 0.
    EXPECT_EQ(z->zoffset, 640 * 2 * 10);
    tlayer* f = create_float_layer(7, 4, "f");
    EXPECT_TRUE(f->floating);
    EXPECT_TRUE(f->HasZ());
    // The count is back at its start further down while the 8-bit layer is still alive: only
    // 16-bit layers are counted.
    EXPECT_EQ(LiveLayerCount(), live + 3);
    tlayer256* b = create_layer256(5, 2, "b");
    EXPECT_EQ(b->pitch, 8);
    free_layer(a);
    free_layer(z);
    free_layer(f);
    EXPECT_EQ(a, nullptr);
    free_layer(a); // nothing for nil
    EXPECT_EQ(LiveLayerCount(), live);
    static int freed = 0;
    b->palette = new uint16_t[256]();
    // The layer carries its own way to release its palette. The lambda becomes a plain function
    // pointer and so cannot capture, which is why the counter is static.
    b->palette_free = [](uint16_t* p) {
        delete[] p;
        ++freed;
    };
    free_layer256(b);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(b, nullptr);
    {
        TLayerPtr owned(create_layer(3, 3, "owned"));
        TLayer256Ptr owned256(create_layer256(3, 3, "owned256"));
        EXPECT_EQ(LiveLayerCount(), live + 1);
    }
    EXPECT_EQ(LiveLayerCount(), live);
}

// View-sized layers live in large blocks of their own: both planes of two
// such layers start zeroed, hold what is written to every pixel and depth
// word without touching the other plane or layer, and clear and free as the
// small ones do.
TEST(Layer, ViewSizedLayersKeepTheirPlanesApart) {
    const size_t live = LiveLayerCount();
    tlayer* layers[2] = {create_layer_zbuffer(1024, 768, "obj"), create_float_layer(1024, 768, "ground")};
    for (tlayer* l : layers) {
        ASSERT_TRUE(l->HasZ());
        EXPECT_EQ(l->pitch, 2048);
        EXPECT_EQ(l->Row(0)[0] | l->Row(767)[1023] | l->ZRow(0)[0] | l->ZRow(767)[1023], 0);
    }
    for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                // Everything is written before anything is read back, and k shifts the values, so
                // a write that strays into the other plane or layer leaves a mismatch to be found.
                layers[k]->Row(y)[x] = static_cast<uint16_t>(y * 31 + x + k);
                layers[k]->ZRow(y)[x] = static_cast<uint16_t>(x * 7 + y + 2 * k + 1);
            }
    int wrong = 0;
    for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                wrong += layers[k]->Row(y)[x] != static_cast<uint16_t>(y * 31 + x + k);
                wrong += layers[k]->ZRow(y)[x] != static_cast<uint16_t>(x * 7 + y + 2 * k + 1);
            }
    EXPECT_EQ(wrong, 0);
    clear_layer_zbuffer(layers[0], 32);
    EXPECT_EQ(layers[0]->ZRow(0)[0], 32);
    EXPECT_EQ(layers[0]->ZRow(767)[1023], 32);
    // The pixels keep 767 * 31 + 1023 = 24800, and the second layer's first depth word keeps 2 * 1
    // + 1 = 3.
    EXPECT_EQ(layers[0]->Row(767)[1023], static_cast<uint16_t>(767 * 31 + 1023));
    EXPECT_EQ(layers[1]->ZRow(0)[0], 3);
    EXPECT_EQ(LiveLayerCount(), live + 2);
    for (tlayer*& l : layers) free_layer(l);
    EXPECT_EQ(LiveLayerCount(), live);
}

TEST(Layer, LayersStillAliveAreListedOnChannel9) {
    test::LogCapture log("korv_layer_log");
    tlayer* a = create_layer(1, 1, "a");
    tlayer* b = create_layer(1, 1, "b");
    tlayer256* c = create_layer256(1, 1, "c");
    free_layer(b);
    DumpLayerLogs();
    const std::string text = log.Channel(9);
    // The block must hold exactly one entry, so the freed b may not appear, and neither may a
    // layer left alive by an earlier test. The entry reads unknow, not the name given on creation.
    EXPECT_NE(text.find("start of layer\r\nlayer: unknow\r\nend of layer\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("start of layer256\r\nlayer256: unknow\r\nend of layer256\r\n"), std::string::npos) << text;
    free_layer(a);
    free_layer256(c);
}

TEST(Layer, ClipAndPixelAccess) {
    tlayer* l = create_layer_zbuffer(10, 6, "l");
    // A clip is cut to the layer when set: -3 becomes 0 and 20 becomes 10. The empty one below,
    // from column 4 to 4, is accepted but reported as invalid.
    set_new_cliper_r(l, {-3, 2, 20, 5});
    EXPECT_FALSE(layer_clip_is_full(l));
    EXPECT_TRUE(layer_cliper_is_valid(l));
    EXPECT_EQ(l->clip, (TRect{0, 2, 10, 5}));
    set_new_cliper_r(l, {4, 4, 4, 6});
    EXPECT_FALSE(layer_cliper_is_valid(l));
    kill_old_cliper(l);
    EXPECT_TRUE(layer_clip_is_full(l));
    // One step outside on either side, where plain index arithmetic would hit the next row or
    // memory before the first pixel. Such writes are ignored, and a read outside gives 0.
    layer_put_pixel(l, 10, 0, 5);
    layer_put_pixel(l, -1, 0, 5);
    layer_put_pixel(l, 9, 5, 5);
    EXPECT_EQ(layer_get_pixel(l, 9, 5), 5);
    EXPECT_EQ(layer_get_pixel(l, 10, 5), 0);
    EXPECT_EQ(layer_get_pixel(nullptr, 0, 0), 0);
    EXPECT_EQ(layer_row(l, 5), l->pixels + 5 * 10);
    EXPECT_EQ(layer_row(l, 6), nullptr);
    EXPECT_NE(layer_zbuffer_row(l, 0), nullptr);
    tlayer* plain = create_layer(4, 4, "p");
    EXPECT_EQ(layer_zbuffer_row(plain, 0), nullptr);
    tlayer* fl = create_float_layer(4, 4, "f");
    // A floating layer makes layer_row throw instead of returning nullptr; Row and
    // layer_zbuffer_row accept one and give the physical row.
    EXPECT_THROW(layer_row(fl, 0), ELayerException);
    free_layer(l);
    free_layer(plain);
    free_layer(fl);
}

TEST(Layer, WrappedFillOfAFloatingLayer) {
    tlayer* l = create_float_layer(640, 20, "f");
    // From (600, 15) a clip of 100 by 10 wraps both ways: columns 600 to 639 and 0 to 59, rows 15
    // to 19 and 0 to 4.
    l->origin_x = 600;
    l->origin_y = 15;
    set_new_cliper_r(l, {0, 0, 100, 10});
    clear_layer(l, 0x1234);
    for (int y = 0; y < 20; ++y) {
        const bool rowIn = (y >= 15) || (y < 5);
        for (int x = 0; x < 640; ++x) {
            const bool colIn = x >= 600 || x < 60;
            ASSERT_EQ(layer_get_pixel(l, x, y), rowIn && colIn ? 0x1234 : 0) << x << "," << y;
        }
    }
    // The z plane: the clip path wraps, the whole-layer path fills everything.
    clear_layer_zbuffer(l, 77);
    EXPECT_EQ(layer_zbuffer_row(l, 16)[610], 77);
    EXPECT_EQ(layer_zbuffer_row(l, 10)[610], 0);
    kill_old_cliper(l);
    clear_layer_zbuffer(l, 0xABCD);
    for (int y = 0; y < 20; ++y) ASSERT_EQ(layer_zbuffer_row(l, y)[y * 31], 0xABCD);
    // clear_layer_rect ignores the clip.
    set_new_cliper_r(l, {0, 0, 1, 1});
    clear_layer_rect({0, 0, 640, 20}, l, 9);
    EXPECT_EQ(layer_get_pixel(l, 300, 7), 9);
    free_layer(l);
}

TEST(Layer, WholeCopyHonoursBothOrigins) {
    tlayer* s = create_float_layer(7, 3, "s");
    tlayer* d = create_float_layer(7, 3, "d");
    FillPattern(s);
    for (int y = 0; y < 3; ++y) s->ZRow(y)[2] = static_cast<uint16_t>(50 + y);
    // The source row wraps after 2 pixels and the destination row after 4, so one row crosses the
    // two seams at different places.
    s->origin_x = 5, s->origin_y = 1;
    d->origin_x = 3, d->origin_y = 2;
    paste_layer2layer(s, d);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 7; ++k)
            ASSERT_EQ(layer_get_pixel(d, (3 + k) % 7, (2 + i) % 3), layer_get_pixel(s, (5 + k) % 7, (1 + i) % 3));
    // Source column 2 is k = 4 from origin 5, so it lands at destination column 0.
    EXPECT_EQ(d->ZRow((2 + 2) % 3)[0], 50);
    free_layer(s);
    free_layer(d);
}

TEST(Layer, RectangleCopies) {
    tlayer* s = create_layer(10, 10, "s");
    tlayer* d = create_layer(10, 10, "d");
    FillPattern(s);
    paste_layer2layer_rect({1, 2, 4, 5}, s, {6, 0, 9, 3}, d);
    EXPECT_EQ(layer_get_pixel(d, 6, 0), layer_get_pixel(s, 1, 2));
    EXPECT_EQ(layer_get_pixel(d, 8, 2), layer_get_pixel(s, 3, 4));
    EXPECT_EQ(layer_get_pixel(d, 9, 0), 0);
    clear_layer(d, 0);
    // This pixel gets the key colour, so the copy skips the place it would land on, (1, 0), and
    // the 0x7777 there survives.
    layer_put_pixel(s, 2, 2, 0x5555);
    layer_put_pixel(d, 1, 0, 0x7777);
    paste_layer2layer_rect_key({1, 2, 4, 3}, s, {0, 0, 3, 1}, d, 0x5555);
    EXPECT_EQ(layer_get_pixel(d, 0, 0), layer_get_pixel(s, 1, 2));
    EXPECT_EQ(layer_get_pixel(d, 1, 0), 0x7777);
    free_layer(s);
    free_layer(d);
}

// Masks in groups of eight of one kind (copy, fill, dim, each with a byte
// whose other bits must not count), a mixed group and a tail: every pixel as
// its own byte says.
TEST(Layer, MaskedCopyByGroupsMatchesEachByte) {
    constexpr int kW = 44;
    tlayer* s = create_layer(kW, 1, "s");
    tlayer* d = create_layer(kW, 1, "d");
    for (int x = 0; x < kW; ++x) layer_put_pixel(s, x, 0, static_cast<uint16_t>(0x1000 + 37 * x));
    for (uint32_t i = 0; i < 65536; ++i) DimTable[i] = static_cast<uint16_t>(i / 2);
    // Bit value 2 fills and wins over bit value 1, which dims; with neither set the pixel is
    // copied, and 4 counts for nothing. So 6 fills, 5 dims and 4 copies. Five groups of eight and
    // a tail of 4 make 44.
    const uint8_t mask[kW] = {0, 0, 4, 0, 0, 0, 0, 0,  2, 2, 2, 3, 2, 2, 6, 2,  1, 1, 1, 5, 1, 1, 1, 1,
                              0, 1, 2, 3, 4, 5, 6, 7,  2, 2, 2, 2, 2, 2, 2, 1,  1, 0, 2, 0};
    clear_layer(d, 0x4242);
    paste_layer2layer_rect_ex({0, 0, kW, 1}, s, {0, 0, kW, 1}, d, kRectMask, 0x0F0F, mask);
    for (int x = 0; x < kW; ++x) {
        const uint16_t v = layer_get_pixel(s, x, 0);
        const uint16_t want = (mask[x] & 2) != 0 ? 0x0F0F : (mask[x] & 1) != 0 ? static_cast<uint16_t>(v / 2) : v;
        ASSERT_EQ(layer_get_pixel(d, x, 0), want) << "pixel " << x;
    }
    for (uint32_t i = 0; i < 65536; ++i) DimTable[i] = static_cast<uint16_t>(i);
    free_layer(s);
    free_layer(d);
}

TEST(Layer, RectangleCopyWithModes) {
    tlayer* s = create_float_layer(8, 4, "s");
    tlayer* d = create_layer_zbuffer(8, 4, "d");
    FillPattern(s);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) s->ZRow(y)[x] = static_cast<uint16_t>(900 + y * 8 + x);
    // Four columns from 6 are 6, 7, 0 and 1, and two rows from 3 are 3 and 0, so the copied block
    // wraps in both directions.
    s->origin_x = 6;
    s->origin_y = 3;
    for (uint32_t i = 0; i < 65536; ++i) DimTable[i] = static_cast<uint16_t>(i / 2);
    const uint16_t before = 0x4242;
    // Resets both planes of the destination before each copy, so a check sees the effect of one
    // set of flags only: 0x4242 or a depth of 1 means untouched.
    auto run = [&](uint32_t flags, const uint8_t* mask) {
        clear_layer(d, before);
        clear_layer_zbuffer(d, 1);
        paste_layer2layer_rect_ex({0, 0, 4, 2}, s, {1, 1, 5, 3}, d, flags, 0x0F0F, mask);
    };
    // The source wraps: logical (c, r) reads physical ((c + 6) mod 8, (r + 3) mod 4).
    auto src = [&](int c, int r) { return layer_get_pixel(s, (c + 6) % 8, (r + 3) % 4); };
    auto srcZ = [&](int c, int r) { return s->ZRow((r + 3) % 4)[(c + 6) % 8]; };
    run(3, nullptr); // bit 1 wins over bit 2
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(layer_get_pixel(d, 1 + c, 1 + r), src(c, r));
    EXPECT_EQ(d->ZRow(1)[1], 1);
    run(2 | 8, nullptr);
    EXPECT_EQ(layer_get_pixel(d, 3, 2), src(2, 1) / 2);
    EXPECT_EQ(d->ZRow(2)[3], srcZ(2, 1));
    // One byte per copied pixel, 4 to a row, in logical order: the byte for (c, r) is mask[r * 4 +
    // c]. Destination (3, 2) is c = 2, r = 1, so it takes mask[6] = 1 and is dimmed.
    const uint8_t mask[8] = {0, 1, 2, 3, 2, 0, 1, 0};
    run(4, mask);
    EXPECT_EQ(layer_get_pixel(d, 1, 1), src(0, 0));
    EXPECT_EQ(layer_get_pixel(d, 2, 1), src(1, 0) / 2);
    EXPECT_EQ(layer_get_pixel(d, 3, 1), 0x0F0F); // mask 2 past the wrap
    EXPECT_EQ(layer_get_pixel(d, 4, 1), 0x0F0F);
    EXPECT_EQ(layer_get_pixel(d, 1, 2), 0x0F0F);
    EXPECT_EQ(layer_get_pixel(d, 3, 2), src(2, 1) / 2);
    run(8, nullptr);
    EXPECT_EQ(layer_get_pixel(d, 1, 1), before);
    EXPECT_EQ(d->ZRow(1)[4], srcZ(3, 0));
    // Flag 16 fills the rectangle with the colour argument; column 5 is past its exclusive right
    // edge.
    run(16, nullptr);
    EXPECT_EQ(layer_get_pixel(d, 4, 2), 0x0F0F);
    EXPECT_EQ(layer_get_pixel(d, 5, 2), before);
    // Flags 8 and 16 together change neither plane, though each acts when given alone.
    run(24, nullptr);
    EXPECT_EQ(layer_get_pixel(d, 1, 1), before);
    EXPECT_EQ(d->ZRow(1)[1], 1);
    for (uint32_t i = 0; i < 65536; ++i) DimTable[i] = static_cast<uint16_t>(i);
    free_layer(s);
    free_layer(d);
}

TEST(Layer, DepthBytesIntoTheZPlane) {
    // The low six bits are raised by 32 and the top two move to the top of the word: 255 is 3 * 64
    // + 63, giving 3 * 16384 + 63 + 32 = 49247.
    EXPECT_EQ(DepthByteToZ(0), 32);
    EXPECT_EQ(DepthByteToZ(63), 95);
    EXPECT_EQ(DepthByteToZ(64), 16416);
    EXPECT_EQ(DepthByteToZ(255), 49247);
    tlayer* depth = create_layer(2, 2, "depth"); // rows of 4 bytes
    // The depth source is a 16-bit layer read as bytes, so the 2 pixels of a row hold 4 depths: 0,
    // 64, 128 and 192.
    uint8_t* row0 = reinterpret_cast<uint8_t*>(depth->Row(0));
    for (int i = 0; i < 4; ++i) row0[i] = static_cast<uint8_t>(i * 64);
    tlayer* d = create_float_layer(3, 2, "d");
    d->origin_x = 2;
    set_new_cliper_r(d, {0, 0, 3, 1});
    paste_layer2layer_clipxy_zbuffer(1, 0, depth, d);
    // Logical c reads byte (1 + c) mod 4 and lands at physical (c + 2) mod 3.
    EXPECT_EQ(d->ZRow(0)[2], DepthByteToZ(64));
    EXPECT_EQ(d->ZRow(0)[0], DepthByteToZ(128));
    EXPECT_EQ(d->ZRow(0)[1], DepthByteToZ(192));
    EXPECT_EQ(d->ZRow(1)[0], 0);
    free_layer(depth);
    free_layer(d);
}

TEST(Layer, EightBitLayersThroughAPalette) {
    tlayer256* p = create_layer256(6, 4, "p");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) p->Row(y)[x] = static_cast<uint8_t>(y * 6 + x);
    uint16_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(1000 + i);
    tlayer* d = create_float_layer(4, 2, "d");
    d->origin_y = 1;
    set_new_cliper_r(d, {1, 0, 3, 2});
    paste_layer2562layer_clipxy(2, 1, p, d, pal);
    // Logical (c, r) = palette[p(2 + c, 1 + r)] at physical (c, (r + 1) mod 2).
    EXPECT_EQ(layer_get_pixel(d, 1, 1), 1000 + 1 * 6 + 3);
    EXPECT_EQ(layer_get_pixel(d, 2, 0), 1000 + 2 * 6 + 4);
    EXPECT_EQ(layer_get_pixel(d, 0, 0), 0);
    // Points the 8-bit layer does not cover stay as they are.
    kill_old_cliper(d);
    // From (4, 3) the 6 by 4 source has only two columns and one row left, so only logical (0, 0)
    // and (1, 0) are written, both in physical row 1.
    paste_layer2562layer_clipxy(4, 3, p, d, pal);
    EXPECT_EQ(layer_get_pixel(d, 0, 1), 1000 + 3 * 6 + 4);
    EXPECT_EQ(layer_get_pixel(d, 2, 1), 1000 + 1 * 6 + 4); // from the first call
    tlayer* whole = create_layer(3, 3, "w");
    paste_layer2562layer(p, whole, pal);
    EXPECT_EQ(layer_get_pixel(whole, 2, 2), 1000 + 2 * 6 + 2);
    free_layer256(p);
    free_layer(d);
    free_layer(whole);
}

TEST(Layer, LinearBackupAndWindowBitmaps) {
    tlayer* l = create_layer(5, 3, "l");
    FillPattern(l);
    uint16_t buf[4];
    paste_layer2linear_clip(l, {1, 1, 3, 3}, buf);
    EXPECT_EQ(buf[0], layer_get_pixel(l, 1, 1));
    EXPECT_EQ(buf[3], layer_get_pixel(l, 2, 2));
    twinbitmap* w = NewWinBitmap(8, 2);
    // The smaller size in each direction counts, with the width rounded down to even: 4 of 5
    // columns and 2 of 3 rows are copied.
    paste_layer2win(l, w);
    EXPECT_EQ(w->rows[1][3], layer_get_pixel(l, 3, 1));
    EXPECT_EQ(w->rows[1][4], 0); // an odd last column is not copied
    w->rows[0][0] = 0x4444;
    paste_win2layer(w, l);
    EXPECT_EQ(layer_get_pixel(l, 0, 0), 0x4444);
    EXPECT_EQ(layer_get_pixel(l, 0, 2), 2001); // row 2 is beyond the bitmap
    FreeWinBitmap(w);
    free_layer(l);
}

TEST(Layer, ScrollingFloatingAndPlainLayers) {
    tlayer* f = create_float_layer(50, 20, "f");
    // A floating layer scrolls by moving its origin the opposite way, wrapped to the size: 0 - 10
    // gives 40 of 50, and 0 - 53 gives 47.
    layer_scroll(f, 10, 0);
    EXPECT_EQ(f->origin_x, 40);
    f->origin_x = 0;
    layer_scroll(f, 53, -2);
    EXPECT_EQ(f->origin_x, 47);
    EXPECT_EQ(f->origin_y, 2);
    free_layer(f);

    tlayer* l = create_layer_zbuffer(100, 50, "l");
    FillPattern(l);
    for (int y = 0; y < 50; ++y) l->ZRow(y)[0] = static_cast<uint16_t>(y + 1);
    const std::vector<uint16_t> before = Pixels(l);
    layer_scroll(l, 0, 5);
    for (int r = 0; r < 45; ++r) ASSERT_EQ(layer_get_pixel(l, 7, r + 5), before[r * 100 + 7]);
    // The rows uncovered by this vertical move keep their old pixels.
    for (int r = 0; r < 5; ++r) ASSERT_EQ(layer_get_pixel(l, 7, r), before[r * 100 + 7]);
    EXPECT_EQ(l->ZRow(5)[0], 1);
    // Horizontal moves clear the uncovered pairs of pixels and z words.
    FillPattern(l);
    layer_scroll(l, 4, -1);
    EXPECT_EQ(layer_get_pixel(l, 4, 0), before[1 * 100 + 0]);
    EXPECT_EQ(layer_get_pixel(l, 3, 0), 0);
    EXPECT_EQ(l->ZRow(0)[3], 0);
    FillPattern(l);
    layer_scroll(l, -3, 0); // odd: one pixel fewer is cleared
    EXPECT_EQ(layer_get_pixel(l, 0, 0), before[3]);
    // Columns 97 to 99 are uncovered, but clearing goes by pairs up to the right edge: 98 and 99
    // become 0 and 97 keeps its old pixel.
    EXPECT_EQ(layer_get_pixel(l, 97, 0), before[97]);
    EXPECT_EQ(layer_get_pixel(l, 98, 0), 0);
    EXPECT_EQ(layer_get_pixel(l, 96, 0), before[99]);
    free_layer(l);
}

TEST(Layer, LinesOutlinesAndGrey) {
    tlayer* l = create_layer(12, 10, "l");
    // Start and end are equal and the end is exclusive, so nothing is drawn.
    layer_line_hv(l, 5, 5, 2, 5, 2);
    EXPECT_EQ(Pixels(l), std::vector<uint16_t>(120, 0));
    layer_line_hv(l, 5, 3, 7, 9, 7);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(layer_get_pixel(l, x, 7), x >= 3 && x <= 8 ? 5 : 0) << x;
    layer_line_hv(l, 6, 1, -4, 1, 3); // clamped to rows 0..2
    EXPECT_EQ(layer_get_pixel(l, 1, 0), 6);
    EXPECT_EQ(layer_get_pixel(l, 1, 2), 6);
    EXPECT_EQ(layer_get_pixel(l, 1, 3), 0);
    layer_line_hv(l, 6, 20, 0, 20, 5); // outside: nothing
    layer_line_hv(l, 6, 0, 0, 4, 4);   // neither horizontal nor vertical
    EXPECT_EQ(layer_get_pixel(l, 2, 2), 0);

    clear_layer(l, 0);
    clear_layer_rect({3, 3, 7, 6}, l, 1);
    std::vector<uint16_t> before = Pixels(l);
    layer_outline(l, 1, 9, {0, 0, 2, 10});
    EXPECT_EQ(Pixels(l), before);
    layer_outline(l, 1, 9, {0, 0, 12, 10});
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 7; ++x) {
            // Pixels of the first colour that touch another colour turn into the second; the inner
            // two, (4, 4) and (5, 4), stay.
            const bool edge = x == 3 || x == 6 || y == 3 || y == 5;
            EXPECT_EQ(layer_get_pixel(l, x, y), edge ? 9 : 1) << x << "," << y;
        }
    for (uint32_t i = 0; i < 65536; ++i) GreyTable[i] = static_cast<uint16_t>(i ^ 0xFF);
    layer_translate(l);
    EXPECT_EQ(layer_get_pixel(l, 0, 0), 0xFF);
    for (uint32_t i = 0; i < 65536; ++i) GreyTable[i] = static_cast<uint16_t>(i);
    uint16_t row[2] = {0xFFFF, 0x07E0};
    // Green loses its lowest bit, and red and green move down by one: full green 63 becomes 31, so
    // 0x07E0 turns into 0x03E0.
    row_565_to_555(row, 2);
    EXPECT_EQ(row[0], 0x7FFF);
    EXPECT_EQ(row[1], 0x03E0);
    free_layer(l);
}

TEST(Layer, EveryRefusalText) {
    tlayer* l = create_layer(4, 4, "l");
    tlayer* fl = create_float_layer(4, 4, "fl");
    tlayer256* p = create_layer256(4, 4, "p");
    twinbitmap* w = NewWinBitmap(4, 4);
    // A single column rounds down to no pairs at all, which makes this bitmap the len=0 case for
    // both directions.
    twinbitmap* narrow = NewWinBitmap(1, 4);
    uint16_t buf[16];
    const uint16_t pal[256] = {};
    // Holds each call back until the loop runs it inside the try block. The texts are compared
    // letter for letter, odd wording included, and some name a function other than the one called.
    // With several bad arguments the first check decides: two nil layers are reported as layer1.
    struct Case {
        const char* text;
        std::function<void()> call;
    } cases[] = {
        {"clear_layer: layer=nil", [&] { clear_layer(nullptr, 0); }},
        {"clear_layer_zbuffer: layer=nil", [&] { clear_layer_zbuffer(nullptr, 0); }},
        {"clear_layer_zbuffer: no zbuffer", [&] { clear_layer_zbuffer(l, 0); }},
        {"paste_layer2layer: layer1=nil", [&] { paste_layer2layer(nullptr, nullptr); }},
        {"paste_layer2layer: layer2=nil", [&] { paste_layer2layer(l, nullptr); }},
        {"paste_layer2win: layer=nil", [&] { paste_layer2win(nullptr, nullptr); }},
        {"paste_layer2win: win=nil", [&] { paste_layer2win(l, nullptr); }},
        {"paste_layer2win: len=0", [&] { paste_layer2win(l, narrow); }},
        {"paste_winlayer2: layer=nil", [&] { paste_win2layer(w, nullptr); }},
        {"paste_win2layer: win=nil", [&] { paste_win2layer(nullptr, l); }},
        {"paste_win2layer: len=0", [&] { paste_win2layer(narrow, l); }},
        {"kill_old_cliper: layer=nil", [&] { kill_old_cliper(nullptr); }},
        {"layer_cliper_is_valid: layer=nil", [&] { layer_cliper_is_valid(nullptr); }},
        {"set_new_cliper_r: layer=nil", [&] { set_new_cliper_r(nullptr, {}); }},
        {"paste_layer2linear_clip: layer=nil", [&] { paste_layer2linear_clip(nullptr, {}, buf); }},
        {"paste_layer2linear_clip: backup=nil", [&] { paste_layer2linear_clip(l, {}, nullptr); }},
        {"paste_layer2linear_manclip: float begin not implemented!",
         [&] { paste_layer2linear_clip(fl, {0, 0, 1, 1}, buf); }},
        {"paste_layer2562layer_clipxy: layer1=nil", [&] { paste_layer2562layer_clipxy(0, 0, nullptr, l, pal); }},
        {"paste_layer2562layer_clipxy: layer2=nil", [&] { paste_layer2562layer_clipxy(0, 0, p, nullptr, pal); }},
        {"paste_layer2562layer_clipxy: layer1=nil", [&] { paste_layer2562layer(nullptr, l, pal); }},
        {"paste_layer2562layer_clipxy: layer2=nil", [&] { paste_layer2562layer(p, nullptr, pal); }},
        {"paste_layer2layer_rect: srclayer=nil", [&] { paste_layer2layer_rect({}, nullptr, {}, l); }},
        {"paste_layer2layer_rect: destlayer=nil", [&] { paste_layer2layer_rect_key({}, l, {}, nullptr, 0); }},
        {"paste_layer2layer_rect: srclayer=nil", [&] { paste_layer2layer_rect_ex({}, nullptr, {}, l, 1, 0, nullptr); }},
        {"paste_layer2layer_rect: destlayer is floatign!",
         [&] { paste_layer2layer_rect_ex({}, l, {}, fl, 1, 0, nullptr); }},
        {"!!!!!!!! a ze prej to nemuze nastat",
         [&] { paste_layer2layer_rect({0, 0, 2, 2}, l, {0, 0, 2, 3}, l); }},
        {"!!!!!!!! a ze prej to nemuze nastat",
         [&] { paste_layer2layer_rect_key({0, 0, 2, 2}, l, {0, 0, 3, 2}, l, 0); }},
        {"!!!!!!!! a ze prej to nemuze nastat",
         [&] { paste_layer2layer_rect_ex({0, 0, 2, 2}, l, {0, 0, 3, 2}, l, 1, 0, nullptr); }},
        {"paste_layer2layer_clipxy_zbuffer: layer1=nil", [&] { paste_layer2layer_clipxy_zbuffer(0, 0, nullptr, fl); }},
        {"paste_layer2layer_clipxy_zbuffer: layer2=nil", [&] { paste_layer2layer_clipxy_zbuffer(0, 0, l, nullptr); }},
        {"paste_layer2layer_clipxy_zbuffer: layer2 no zbuffer", [&] { paste_layer2layer_clipxy_zbuffer(0, 0, l, l); }},
        {"layer_scroll: layer=nil", [&] { layer_scroll(nullptr, 1, 1); }},
        {"set ground_fast_scroll:=false!!", [&] { layer_row(fl, 0); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Recorded without leaving the test, so the remaining cases still run and the layers
            // are still freed.
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const ELayerException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // Nil layers that are not refusals.
    clear_layer_rect({0, 0, 1, 1}, nullptr, 0);
    layer_translate(nullptr);
    layer_outline(nullptr, 0, 0, {});
    layer_line_hv(nullptr, 0, 0, 0, 1, 0);
    // Without a layer this gives nullptr, just as a row past the end does; the exception is kept
    // for floating layers.
    EXPECT_EQ(layer_row(nullptr, 0), nullptr);
    FreeWinBitmap(w);
    FreeWinBitmap(narrow);
    free_layer(l);
    free_layer(fl);
    free_layer256(p);
}

} // namespace
} // namespace korv
