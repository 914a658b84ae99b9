// The encoders' 32-bit front ends: an image encoded in each kind and drawn
// over black gives back its colours (to the precision of 565 and of the
// opacity eighths), its transparency and its shadows.
#include <gtest/gtest.h>

#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/tests/test_util.h"
#include "tools/sprite_encode.h"

namespace korv {
namespace {

namespace enc = korv::spriteenc;

// The sides differ, so a mix-up of row and column in the 140-pixel image shows up as wrong pixels.
constexpr uint16_t kW = 20, kH = 7;

std::vector<uint32_t> Image() {
    std::vector<uint32_t> argb(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t alpha = i % 5 == 0 ? 0 : 255;
        // No channel carries into the next: red peaks at 6 * 0x25 = 0xDE and green at 2 * 0x50 =
        // 0xA0. The constant blue 0x18 keeps each opaque pixel nonzero in 565, so it can't be
        // mistaken for the black background.
        argb[i] = (alpha << 24) | static_cast<uint32_t>(((i % 7) * 0x250000) | ((i % 3) * 0x005000) | 0x18);
    }
    return argb;
}

tlayer* DrawOverBlack(char kind, const enc::Bytes& data, const std::vector<uint16_t>& pal) {
    enc::TFrame f;
    f.width = kW;
    f.height = kH;
    f.data = data;
    const enc::Bytes file = enc::WritePicSet(kind, {f});
    TPicSet set("", true);
    EXPECT_TRUE(set.LoadFromBytes(file.data(), file.size(), "enc"));
    // The same z-buffered layer serves the plain kinds too. It comes back to the caller, who must
    // release it with free_layer.
    tlayer* l = create_layer_zbuffer(kW, kH, "t");
    if (kind == 'Z') set.DrawZ(l, 0, 0, 1, pal.data(), 1);
    else set.Draw(l, 0, 0, 1, pal.empty() ? nullptr : pal.data());
    return l;
}

TEST(SpriteEncoder, FrontEndsGiveBackTheImage) {
    test::LayoutGuard layout(true);
    const auto argb = Image();
    const auto pal = enc::BuildPalette({&argb});
    const auto epal = enc::BuildEPalette({&argb});
    std::vector<uint8_t> depth(argb.size(), 3);
    struct {
        char kind;
        enc::Bytes data;
        // A reference, so the palettes must outlive the table; both are locals declared before it.
        const std::vector<uint16_t>& pal;
    } cases[] = {
        {'A', enc::EncodeAFromARGB(argb), pal},
        {'E', enc::EncodeEFromARGB(argb, epal), epal},
        {'X', enc::EncodeXFromARGB(argb, pal), pal},
        {'Z', enc::EncodeZFromARGB(argb, depth, kW, kH, pal), pal},
    };
    for (const auto& c : cases) {
        tlayer* l = DrawOverBlack(c.kind, c.data, c.pal);
        for (size_t i = 0; i < argb.size(); ++i) {
            // A transparent pixel must leave the layer's black, hence 0 whatever colour bits the
            // source holds.
            const uint16_t want = (argb[i] >> 24) ? enc::ARGBTo565(argb[i]) : 0;
            EXPECT_EQ(l->Row(static_cast<int32_t>(i / kW))[i % kW], want) << c.kind << " pixel " << i;
        }
        free_layer(l);
    }
    // Shadows halve what is under them.
    tlayer* l = create_layer(kW, kH, "t");
    // Starts from white, because halving black would show nothing. Halving 31, 63, 31 gives 15,
    // 31, 15, which packs to 0x7BEF.
    clear_layer(l, 0xFFFF);
    enc::TFrame f;
    f.width = kW;
    f.height = kH;
    f.data = enc::EncodeSFromARGB(argb);
    const enc::Bytes file = enc::WritePicSet('S', {f});
    TPicSet set("", true);
    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "enc"));
    set.Draw(l, 0, 0, 1, nullptr);
    for (size_t i = 0; i < argb.size(); ++i)
        EXPECT_EQ(l->Row(static_cast<int32_t>(i / kW))[i % kW], (argb[i] >> 24) ? 0x7BEF : 0xFFFF) << i;
    free_layer(l);
    // 256 colours of two bytes each.
    EXPECT_EQ(enc::WriteP16(pal).size(), 512u);
}

TEST(SpriteEncoder, HalfTransparentAlphaIsWeighted) {
    test::LayoutGuard layout(true);
    const std::vector<uint32_t> argb = {0x80F8FCF8u}; // white at half opacity
    const enc::Bytes a = enc::EncodeAFromARGB(argb);
    // Stops here on a wrong length, since the checks below index all three bytes.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 0x84); // alpha 4 of 8
    // The colour is stored low byte first and already multiplied by its opacity: 0xF8 * 4 / 8 =
    // 0x7C and 0xFC * 4 / 8 = 0x7E.
    EXPECT_EQ(a[1] | (a[2] << 8), enc::ARGBTo565(0x7C7E7C));
}

} // namespace
} // namespace korv
