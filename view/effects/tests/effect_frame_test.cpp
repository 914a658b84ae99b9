// A frame of the map view with the effect lists in it: a rocket with its
// trail, an explosion over a crater, a laser beam, a link beam, birds and a
// smoking vehicle, drawn from the sample effect pictures.
#include <gtest/gtest.h>

#include "graphics/fixed_sprites.h"
#include "tools/sample_effects.h"
#include "view/effects/birds.h"
#include "view/effects/effect_pass.h"
#include "view/effects/effect_random.h"
#include "view/effects/explosions.h"
#include "view/effects/ground_spots.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/wind.h"
#include "view/object_pictures.h"
#include "view/tests/view_fixture.h"
#include "world/rules/def_sounds.h"
#include "world/units/creation.h"

namespace korv {
namespace {

// Undoes what the test puts into shared lists and hooks, ahead of the base class's own teardown,
// so that later tests start without it.
class EffectFrameTest : public ViewTest {
protected:
    void TearDown() override {
        ClearEffectLists();
        ClearGroundSpots();
        ClearSmoke();
        ResetBirds();
        FreeLaserPictures();
        FreeBirdPictures();
        SetViewEffectsHook(nullptr);
        ViewTest::TearDown();
    }
};

// Pixels of the object layer that differ between two frames in a rectangle (view pixels).
int32_t Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int32_t w, const TRect& r) {
    // Right and bottom edges are excluded and nothing is clipped here, so the rectangle must lie
    // within both frames; an empty one counts 0.
    int32_t n = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) n += a[static_cast<size_t>(y * w + x)] != b[static_cast<size_t>(y * w + x)];
    return n;
}

// Copies through Row, line by line, so the result is packed at dx pixels a line, which is how
// Changed indexes it.
std::vector<uint16_t> Pixels(const tlayer* l) {
    std::vector<uint16_t> p(static_cast<size_t>(l->dx * l->dy));
    for (int32_t y = 0; y < l->dy; ++y)
        for (int32_t x = 0; x < l->dx; ++x) p[static_cast<size_t>(y * l->dx + x)] = l->Row(y)[x];
    return p;
}

// Draws the same view without and with effects, then asks for a minimum of changed pixels in a
// small box round each one, so that a failure names the effect that is lacking.
TEST_F(EffectFrameTest, ABattleFrameShowsEveryEffect) {
    explosion_count = 1;
    explosion_table[1] = tdefexplosion{};
    explosion_table[1].name = "exp_a", explosion_table[1].speed = 1;
    // One definition takes all the types from 1 to 13, so the blast finds its set whichever type
    // it is looked up by.
    for (int32_t k = 1; k <= 13; ++k) explosion_table[1].types[k] = true;
    for (auto& [name, bytes] : tools::SampleEffectFiles()) grass_files_.Put(name, std::move(bytes));
    const int32_t saved_tick = GameTick;
    GameTick = 200;
    FogOffMode = 1;
    InstallEffectLists();
    StartView(480, 320, 200, 200);
    LoadMiscSprites();
    LoadExplosionSprites();
    LoadMissileSprites();
    LoadLaserPictures();
    SeedEffectStreams();
    DrawGameView();
    // The reference frame has to be copied before the first effect is added, as the later counts
    // are differences from it.
    const std::vector<uint16_t> plain = Pixels(GetObjectLayer());

    // A rocket half way along its arc, trailing smoke.
    TStrela& s = *GetFreeProjectile();
    s.Setup(-1, {260, 330, 20}, {560, 420, 20}, true, 0, 1, 30, 85);
    s.active = true;
    // The tick goes up before each step because the flight follows GameTick; 14 of the 30 flight
    // ticks leave the rocket just short of the middle.
    for (int32_t t = 0; t < 14; ++t) ++GameTick, StepProjectiles();
    // An explosion over its crater, a laser and a link beam.
    const TPoint32 blast = HexToScreen(30, 24);
    AddExplosion(30, 24, 6, true, 5, 0, 1);
    std::string why;
    ASSERT_TRUE(RestoreLaser(TLaser{420, 380, 120, 620, 300, 77, 10, -1, 6, 1}, why)) << why;
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 26, vc.y = 26, vc.chassis = 1, vc.life = 100, vc.side = 1;
    tjednotka* a = CreateVehicle(vc);
    vc.x = 32;
    tjednotka* b = CreateVehicle(vc);
    ASSERT_NE(b, nullptr);
    ShowLinkBeam(a, b);
    for (int32_t t = 0; t < 3; ++t) TickLinkBeams();
    // Smoke over a damaged vehicle, a little wind.
    TWind w;
    // Previous, strength and target agree on 3, and the end at 1000 lies beyond the last tick
    // counted here, 200 + 14 + 120 + 40 = 374.
    w.end = 1000, w.previous = w.strength = w.target = 3;
    RestoreWind(w);
    StartSmoke(a, 0, 12);
    // Ticks 215 to 334 hold 30 ageing steps. With a puff every 4 steps and a life of 12, three
    // emitted puffs remain, aged 2, 6 and 10.
    for (int32_t t = 0; t < 120; ++t) ++GameTick, SetSmokeStrength(a, 1), StepSmoke(a);
    // Birds over the view.
    InitBirds(TRect{200, 200, 680, 520});
    SetBirdSettings(6, 50);
    for (int32_t t = 0; t < 40; ++t) ++GameTick, TickBirds();
    ASSERT_GT(BirdCount(), 0);

    DrawGameView();
    SavePNG("effects_battle");
    const std::vector<uint16_t> busy = Pixels(GetObjectLayer());
    const int32_t w_ = GetObjectLayer()->dx;
    // Turns a map pixel into a box in view pixels, cut to the 480 by 320 frame. A point well
    // outside gives an inverted box, for which Changed returns 0.
    const auto around = [](int32_t x, int32_t y, int32_t r) {
        x -= ViewLeft, y -= ViewTop;
        return TRect{std::max(x - r, 0), std::max(y - r, 0), std::min(x + r, 480), std::min(y + r, 320)};
    };
    EXPECT_GT(Changed(plain, busy, w_, around(s.pos.x, s.pos.y, 8)), 10) << "rocket";
    EXPECT_GT(Changed(plain, busy, w_, around(blast.x, blast.y, 12)), 40) << "explosion";
    // The middle of the laser, which runs from 420, 380 to 620, 300.
    EXPECT_GT(Changed(plain, busy, w_, around(520, 340, 10)), 8) << "laser";
    // Column 29 lies half way between the linked vehicles at columns 26 and 32.
    const TPoint32 mid = HexToScreen(29, 26);
    EXPECT_GT(Changed(plain, busy, w_, around(mid.x, mid.y - 20, 60)), 4) << "link beam";
    const TPoint32 car = HexToScreen(26, 26);
    EXPECT_GT(Changed(plain, busy, w_, around(car.x, car.y - 20, 30)), 20) << "smoke";
    int32_t birds = 0;
    for (int32_t n = 1; n <= BirdCount(); ++n) {
        // Bird positions are thousandths of a map pixel, and the height lifts the bird up the
        // screen.
        const TBird& bird = Bird(n);
        const int32_t x = bird.x / 1000, y = (bird.y - bird.height) / 1000;
        // The margin of 10 pixels keeps the whole box of radius 6 inside the frame. Birds may fly
        // out of view, so one that shows is enough.
        if (x > 210 && x < 670 && y > 210 && y < 510) birds += Changed(plain, busy, w_, around(x, y, 6)) > 3;
    }
    EXPECT_GT(birds, 0) << "birds";
    GameTick = saved_tick;
}

} // namespace
} // namespace korv
