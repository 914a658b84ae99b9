/*
 * Checks the video encoders by round trip: frames built in memory are encoded, loaded by the
 * players and compared with the input value by value. The NXV test also checks which kind the
 * encoder chose for the first scenes, so the order and shape of the scenes and the expected kinds
 * must change together. The font test inspects a rendered bitmap and needs the DejaVu font
 * installed at the path it names.
 */
#include <gtest/gtest.h>

#include "core/bitmap.h"
#include "media/video/ascii_video.h"
#include "media/video/nox_video.h"
#include "tools/video_encode.h"

namespace korv {
namespace {

using videoenc::TIndexedFrame;

// Frames that each call for a different kind: a full picture, one pixel,
// two small squares, a band of rows, scattered pairs, a moving bar.
std::vector<TIndexedFrame> Scenes(int32_t w, int32_t h) {
    std::vector<TIndexedFrame> f(1);
    f[0].pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < f[0].pixels.size(); ++i) f[0].pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    // Each scene is a change to a copy of the one before, so the changes pile up: the bars at x
    // 10, 13, 16, 19 and 22 all stand in the last frames. Every coordinate must also fit the
    // smaller size, 30 x 41.
    auto next = [&](auto change) {
        TIndexedFrame n = f.back();
        change(n.pixels);
        f.push_back(n);
    };
    auto at = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };
    next([&](auto& p) { p[at(5, 5)] = 200; });
    next([&](auto& p) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) p[at(8 + x, 8 + y)] = 3, p[at(24 + x, 36 + y)] = 4;
    });
    next([&](auto& p) { for (int y = 20; y < 24; ++y) for (int x = 0; x < w; ++x) p[at(x, y)] ^= 0x55; });
    next([&](auto& p) { for (int y = 0; y < h; y += 9) for (int x = y % 4; x < w; x += 13) p[at(x, y)] = 1; });
    for (int s = 0; s < 5; ++s)
        next([&](auto& p) { for (int y = 30; y < 40; ++y) p[at(10 + 3 * s, y)] = static_cast<uint8_t>(90 + s); });
    // Equal to the frame before it, so the encoder also meets a frame without any change.
    next([](auto&) {});
    return f;
}

TEST(VideoEncoder, NxvDecodesToItsInput) {
    // Neither 30 nor 41 divides by 4, so the second size does not split into whole 4 x 4 blocks.
    for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{64, 48}, {30, 41}}) {
        const std::vector<TIndexedFrame> frames = Scenes(w, h);
        std::vector<uint32_t> palette(256);
        for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;
        std::vector<uint16_t> kinds;
        const std::vector<uint8_t> file = videoenc::EncodeNxv(w, h, palette, frames, &kinds);
        TNoxVideo v;
        ASSERT_TRUE(v.LoadFromBytes(file.data(), file.size()));
        ASSERT_EQ(v.FrameCount(), static_cast<int32_t>(frames.size()));
        EXPECT_EQ(kinds[0], kNxvRaw);
        TLayerPtr out(create_layer(w, h, "out"));
        for (int32_t n = 0; n < v.FrameCount(); ++n) {
            v.DrawFrame(n, out.get());
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    ASSERT_EQ(v.Buffer()->Row(y)[x], frames[static_cast<size_t>(n)].pixels[static_cast<size_t>(y * w + x)])
                        << w << " frame " << n << " kind " << kinds[static_cast<size_t>(n)] << " at " << x << "," << y;
        }
        if (w == 64) {
            // One pixel: the list; two squares: 4 x 4 blocks; a band: a rectangle.
            EXPECT_EQ(kinds[1], kNxvPixels);
            EXPECT_EQ(kinds[2], kNxvBlocks4);
            EXPECT_EQ(kinds[3], kNxvRect);
        }
    }
}

TEST(VideoEncoder, FrmDecodesToItsInput) {
    videoenc::TCellFrame f{80, 3, {}};
    for (int i = 0; i < 240; ++i) f.cells.push_back(i < 100 ? 32 : i < 103 ? 254 : static_cast<uint8_t>(i % 224));
    const std::vector<uint8_t> file = videoenc::EncodeFrm({f, f});
    TAsciiPlayer p;
    p.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(p.FrameCount(), 2);
    const std::vector<int32_t> cells = DecodeFrmCells(p.Frames()[1], 1000);
    ASSERT_EQ(cells.size(), f.cells.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], f.cells[i]) << i;
    // The 137 cells after the 254s differ from their neighbours and need at least a byte each.
    // With 3 bytes for the blank run and 3 for the 254s that makes 143; 100 single blanks would go
    // far past the bound.
    EXPECT_LT(p.Frames()[0].data.size(), 150u); // the blank run is coded in runs of 255
}

TEST(VideoEncoder, GlyphFontHasInkWhereLettersAre) {
    std::string error;
    const std::vector<uint8_t> bmp = videoenc::RenderGlyphFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", error);
    ASSERT_FALSE(bmp.empty()) << error;
    const TBitmap b = DecodeBmp(bmp.data(), bmp.size(), "font.bmp");
    ASSERT_EQ(b.Width, 128);
    ASSERT_EQ(b.Height, 210);
    // Counts the pixels of a glyph's 8 x 15 cell that are not black. The cells lie 16 to a row, so
    // 'A', code 65, starts at x 8, y 60.
    auto ink = [&](int g) {
        int n = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 8; ++x) n += (b.Pixel(8 * (g % 16) + x, 15 * (g / 16) + y) & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_EQ(ink(32), 0);
    for (char c : std::string("AMZgj0#")) EXPECT_GT(ink(c), 8) << c;
    EXPECT_GT(ink(videoenc::GlyphOf(U'\u00e4')), 8);
}

} // namespace
} // namespace korv
