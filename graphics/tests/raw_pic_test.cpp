// The raw-picture entry points: their refusals, the shared frame, and which
// kinds each draws on which layer.
#include "graphics/raw_pic.h"

#include <gtest/gtest.h>

#include <functional>

#include "graphics/layer.h"
#include "graphics/sprite_blit.h"
#include "tools/sprite_encode.h"

namespace korv {
namespace {

namespace enc = korv::spriteenc;

struct RawFixture {
    enc::Bytes x = enc::EncodeX(std::vector<int16_t>(4, 1));
    enc::Bytes z = enc::EncodeZ(std::vector<uint8_t>(4, 1), std::vector<uint8_t>(4, 0), 2, 2);
    uint16_t pal[256] = {0, 0x1111};
    trawpic Pic(char kind, const enc::Bytes& data, int16_t count = 3) {
        trawpic p;
        p.pic_count = count;
        p.kind = kind;
        for (int i = 0; i < count; ++i) p.frames.push_back(trawframe{2, 2, 0, 0, 0, data.data()});
        return p;
    }
};

bool Changed(const tlayer* l) {
    for (int r = 0; r < l->dy; ++r)
        for (int c = 0; c < l->dx; ++c)
            if (l->Row(r)[c] != 0) return true;
    return false;
}

std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const EPicException& e) {
        return e.what();
    }
    return "";
}

TEST(RawPic, Refusals) {
    RawFixture fx;
    tlayer* plain = create_layer(8, 8, "t");
    tlayer* zl = create_layer_zbuffer(8, 8, "t");
    tlayer* fl = create_float_layer(8, 8, "t");
    tlayer* empty = create_layer(0, 8, "t");
    const trawpic x = fx.Pic('X', fx.x), z = fx.Pic('Z', fx.z), e = fx.Pic('E', fx.x), none = fx.Pic('X', fx.x, 0);
    int32_t d = 0, h = 0;
    // Nothing at all for a missing picture, even without a layer.
    draw_pic(nullptr, 0, 0, nullptr, 1, fx.pal);
    draw_picz_hittest(nullptr, 0, 0, nullptr, 1, fx.pal, 0, d, h);
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { draw_pic(nullptr, 0, 0, &x, 1, fx.pal); }, "draw_pic: dest_layer=nil"},
        {[&] { draw_picz(nullptr, 0, 0, &x, 1, fx.pal, 0); }, "draw_pic: dest_layer=nil"},
        {[&] { draw_pic(empty, 0, 0, &x, 1, fx.pal); }, "draw_pic: dx or dy <1"},
        {[&] { draw_pic(plain, 0, 0, &x, 4, fx.pal); }, "draw_pic: pic_id > pic_count"},
        {[&] { draw_pic(plain, 0, 0, &x, 0, fx.pal); }, "draw_pic: pic_id > pic_count"},
        {[&] { draw_pic(plain, 0, 0, &none, 1, fx.pal); }, "draw_pic: pic_id > pic_count"},
        {[&] { draw_pic(fl, 0, 0, &x, 1, fx.pal); }, "draw_pic: float_begin not supported!"},
        {[&] { draw_picz(plain, 0, 0, &x, 1, fx.pal, 0); }, "draw_picz: no layer with zbuffer"},
        {[&] { draw_picz_test(plain, 0, 0, &z, 1, fx.pal, 0, 0, 1); }, "draw_picz: no layer with zbuffer"},
        {[&] { draw_picz_hittest(plain, 0, 0, &z, 1, fx.pal, 0, d, h); }, "draw_picz: no layer with zbuffer"},
        {[&] { draw_pic(plain, 0, 0, &z, 1, fx.pal); }, "draw_pic: unknow pic type!"},
        {[&] { draw_pic(plain, 0, 0, &e, 1, fx.pal); }, "draw_pic: unknow pic type!"},
        {[&] { draw_pic(plain, 0, 0, &x, 1, fx.pal); }, ""},
        {[&] { draw_pic(plain, 0, 0, &none, 0, fx.pal); }, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.call), c.message);
    for (tlayer* l : {plain, zl, fl, empty}) free_layer(l);
}

TEST(RawPic, SharedFrameIsFollowedOnce) {
    RawFixture fx;
    const enc::Bytes other = enc::EncodeX(std::vector<int16_t>(1, 1));
    trawpic p = fx.Pic('X', fx.x);
    p.frames[1].shared = 3;
    p.frames[2] = trawframe{1, 1, 5, 5, 1, other.data()};
    tlayer* l = create_layer(8, 8, "t");
    draw_pic(l, 0, 0, &p, 2, fx.pal);
    EXPECT_EQ(l->Row(5)[5], 0x1111); // frame 3's own record, not frame 1's
    EXPECT_EQ(l->Row(0)[0], 0);
    p.frames[1].shared = 9;
    EXPECT_EQ(Raised([&] { draw_pic(l, 0, 0, &p, 2, fx.pal); }), "draw_pic: pic_id > pic_count");
    free_layer(l);
}

TEST(RawPic, WhichKindsDrawWhere) {
    RawFixture fx;
    const enc::Bytes q(4, 0);
    tlayer* zl = create_layer_zbuffer(8, 8, "t");
    tlayer* fl = create_float_layer(8, 8, "t");
    fl->origin_x = 3;
    int32_t d = -1, h = -1;
    // draw_picz draws nothing for C, M and Q; a Q frame of zeros draws nothing.
    for (char k : {'C', 'M', 'Q'}) {
        const trawpic p = fx.Pic(k, fx.x);
        draw_picz(zl, 0, 0, &p, 1, fx.pal, 5);
        EXPECT_FALSE(Changed(zl)) << k;
    }
    const trawpic qz = fx.Pic('Q', q);
    draw_pic(zl, 0, 0, &qz, 1, fx.pal);
    EXPECT_FALSE(Changed(zl));
    // On a floating layer draw_picz draws S and Z only.
    const trawpic x = fx.Pic('X', fx.x);
    draw_picz(fl, 0, 0, &x, 1, fx.pal, 5);
    EXPECT_FALSE(Changed(fl));
    // Hit test of a non-Z picture: both counts 0, nothing drawn.
    draw_picz_hittest(zl, 0, 0, &x, 1, fx.pal, 0, d, h);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(Changed(zl));
    // Pattern modes other than 1 to 3 draw nothing; pattern and hit test on a
    // floating layer draw without its origin.
    const trawpic z = fx.Pic('Z', fx.z);
    draw_picz_test(zl, 0, 0, &z, 1, fx.pal, 0, 0, 4);
    draw_picz_test(zl, 0, 0, &z, 1, fx.pal, 0, 0, 0);
    EXPECT_FALSE(Changed(zl));
    draw_picz_hittest(fl, 0, 0, &z, 1, fx.pal, 0, d, h);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(fl->Row(0)[0], 0x1111);
    // z = -5 and z = 5 draw a Z frame alike, writing the depth 5.
    draw_picz(zl, 0, 0, &z, 1, fx.pal, -5);
    EXPECT_EQ(zl->ZRow(1)[1], 5);
    free_layer(zl);
    free_layer(fl);
}

} // namespace
} // namespace korv
