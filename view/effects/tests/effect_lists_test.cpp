// The effect lists: life cycles of projectiles, explosions and craters,
// lasers and link beams, birds, smoke and wind, warps, sparks and order
// markers, their saved records, and a frame that shows them.
#include <gtest/gtest.h>

#include <array>

#include "graphics/fixed_sprites.h"
#include "tools/sample_effects.h"
#include "view/effects/birds.h"
#include "view/effects/effect_pass.h"
#include "view/effects/effect_random.h"
#include "view/effects/effect_view.h"
#include "view/effects/explosions.h"
#include "view/effects/ground_spots.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/order_markers.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/sparks.h"
#include "view/effects/warps.h"
#include "view/effects/wind.h"
#include "view/tests/view_fixture.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_sounds.h"
#include "world/units/creation.h"
#include "world/units/visibility.h"

namespace korv {
namespace {

// Gives each test the same start: tick 100, empty effect lists, reset wind and birds, freshly
// seeded random streams and two explosion definitions. The tick found at the beginning is put back
// at the end.
class EffectTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        explosion_count = 2;
        explosion_table[1] = tdefexplosion{};
        explosion_table[1].name = "exp_a", explosion_table[1].speed = 1;
        // Types 3 and 7 are left out on purpose for the tests: 3 belongs to the second definition
        // alone, and 7 to neither.
        for (int32_t k : {1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13}) explosion_table[1].types[k] = true;
        explosion_table[2] = tdefexplosion{};
        explosion_table[2].name = "exp_b", explosion_table[2].speed = 2;
        explosion_table[2].types[3] = true;
        for (auto& [name, bytes] : tools::SampleEffectFiles()) grass_files_.Put(name, std::move(bytes));
        saved_tick_ = GameTick;
        GameTick = 100;
        SetExplosionSoundHook(&sounds_);
        InstallEffectLists();
        ClearEffectLists();
        ClearGroundSpots();
        ClearSmoke();
        ResetWind();
        ResetBirds();
        SeedEffectStreams();
    }
    void TearDown() override {
        ClearEffectLists();
        ClearGroundSpots();
        ClearSmoke();
        FreeLaserPictures();
        FreeBirdPictures();
        // The hook points into this fixture, so it must be taken off before the fixture is
        // destroyed.
        SetExplosionSoundHook(nullptr);
        SetViewEffectsHook(nullptr);
        GameTick = saved_tick_;
        ViewTest::TearDown();
    }
    // Called by the tests that depend on frame counts or on craters; the others do without this
    // step.
    void LoadPictures() {
        LoadMiscSprites();
        LoadExplosionSprites();
        LoadMissileSprites();
        LoadCursorSprites();
        LoadLaserPictures();
    }
    // Offers two file names for the GunHit folder and none for any other, and records what is
    // played, so a test can count sounds without audio.
    struct TSounds : TExplosionSoundHook {
        std::vector<std::string> ListSounds(const std::string& folder) override {
            return folder.find("GunHit") != std::string::npos ? std::vector<std::string>{"hit1.wav", "hit2.wav"}
                                                               : std::vector<std::string>{};
        }
        void PlayExplosionSound(const std::string& name, bool, int32_t, int32_t) override { played.push_back(name); }
        std::vector<std::string> played;
    } sounds_;
    int32_t saved_tick_ = 0;
    // The sector fog bits follow the hexes (as the fog pass of a frame does).
    static void SettleFog() {
        // Each call takes one changed sector off the queue. The values it hands back are not used;
        // emptying the queue is the purpose.
        TRect r;
        uint8_t bits, second;
        while (PopDirtySector(r, bits, second)) {
        }
    }
};

// Builds a projectile of side 1 that starts at the current GameTick. Setup does not stand for a
// launch here, so active is set by hand.
TStrela Launched(int32_t kind, TPoint3 from, TPoint3 to, int32_t flight, int32_t arc) {
    TStrela s;
    s.Setup(1, from, to, true, 0, kind, flight, arc);
    s.active = true;
    return s;
}

// Checks position against the tick at four moments of a 20-tick flight. The tick jumps by ten
// between the first cases, so the position has to come from GameTick and not from the number of
// steps made.
TEST_F(EffectTest, RocketFliesItsArcAndBlastsAfterArrival) {
    FogOffMode = 2;
    TStrela& s = *GetFreeProjectile();
    s = Launched(1, {100, 200, 10}, {300, 240, 10}, 20, 10);
    s.hit_kind = 1, s.hit_col = 20, s.hit_row = 20, s.corner = 0;
    struct Case {
        int32_t tick;
        TPoint3 pos;
        bool active;
    };
    // The straight line is at 200, 220, 10 half way, and the arc of 10 both raises z to 20 and
    // lifts y to 210. One tick past arrival the line reaches 310, 242, 10 and the arc has dropped
    // 2 below it, hence y 244 and z 8.
    const Case cases[] = {
        {100, {100, 200, 10}, true},      // at the start point
        {110, {200, 220 - 10, 20}, true}, // arc top: 10 above the straight line
        {120, {300, 240, 10}, true},      // arrived, not yet hit
        {121, {310, 244, 8}, false},      // the step after arrival blasts and frees
    };
    for (const Case& c : cases) {
        GameTick = c.tick;
        // Compared as a difference, so that the blast is tied to the very step that frees the
        // projectile.
        const int32_t before = ActiveExplosionCount();
        StepProjectiles();
        EXPECT_EQ(s.pos.x, c.pos.x) << c.tick;
        EXPECT_EQ(s.pos.y, c.pos.y) << c.tick;
        EXPECT_EQ(s.pos.z, c.pos.z) << c.tick;
        EXPECT_EQ(s.active, c.active) << c.tick;
        EXPECT_EQ(ActiveExplosionCount() - before, c.active ? 0 : 1) << c.tick;
    }
}

TEST_F(EffectTest, AShellLandingOutOfSightStillBlasts) {
    LoadExplosionSounds();
    // The whole map is out of sight, a state in which an ordinary AddExplosion makes no explosion;
    // the blast of a shell has to come through all the same.
    AllFog(4);
    TStrela& s = *GetFreeProjectile();
    s = Launched(2, {100, 200, 10}, {300, 240, 10}, 4, 85);
    s.hit_kind = 2, s.hit_col = 20, s.hit_row = 20, s.corner = 3;
    // Launched at tick 100 with a flight of 4, the shell arrives at 104 and blasts at 105, the
    // last tick the loop allows.
    for (int32_t t = 100; t <= 105 && s.active; ++t) GameTick = t, StepProjectiles();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(ActiveExplosionCount(), 1);
}

// Start and end fall on the same tick. The first step must already stand at the target, and the
// one-tick gap between arrival and blast still applies.
TEST_F(EffectTest, FlightOfNoTicksArrivesOnTheNextStep) {
    TStrela& s = *GetFreeProjectile();
    s = Launched(2, {0, 0, 0}, {50, 0, 0}, 0, 85);
    StepProjectiles();
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.pos.x, 50);
    ++GameTick;
    StepProjectiles();
    EXPECT_FALSE(s.active);
}

// The seen flag may change from false to true on the way but must not fall back when the fog
// closes again.
TEST_F(EffectTest, HiddenProjectileIsDrawnOnceItEntersAVisibleSector) {
    StartView(640, 480, 300, 300);
    AllFog(4);
    // The fog of the sectors lags behind that of the hexes, so it is settled after each change and
    // before the next step relies on it.
    SettleFog();
    TStrela& s = *GetFreeProjectile();
    s = Launched(2, {400, 400, 0}, {700, 400, 0}, 30, 10);
    // Setup was told true, so the flag is cleared here to begin as a hidden projectile.
    s.seen = false;
    StepProjectiles();
    EXPECT_FALSE(s.seen);
    SettleFog();
    FogRings(700, 400, 80, 90); // visible round the target only
    SettleFog();
    for (int32_t i = 0; i < 30 && !s.seen; ++i) ++GameTick, StepProjectiles();
    EXPECT_TRUE(s.seen);
    // At 10 pixels a tick from 400 to 700, the projectile meets the visible ring of about 80 to 90
    // pixels round the target a little after 600.
    EXPECT_GT(s.pos.x, 600);
    AllFog(4);
    SettleFog();
    ++GameTick, StepProjectiles();
    EXPECT_TRUE(s.seen);
}

// A copy taken after 12 of 40 ticks serves as the saved record. The restored projectile and a
// second copy are then stepped side by side under the same tick, and position and trail must agree
// at each step.
TEST_F(EffectTest, SavedProjectileFliesOnExactlyAsTheOriginal) {
    TStrela& s = *GetFreeProjectile();
    s = Launched(1, {10, 20, 5}, {400, 300, 5}, 40, 85);
    for (int32_t i = 0; i < 12; ++i) ++GameTick, StepProjectiles();
    // Copied by value, because clearing the list empties the slot that s refers to.
    const TStrela copy = s;
    ClearProjectiles();
    std::string why;
    ASSERT_TRUE(RestoreProjectile(copy, why)) << why;
    int32_t cursor;
    TStrela* r = FirstProjectile(cursor);
    ASSERT_NE(r, nullptr);
    TStrela twin = copy;
    for (int32_t i = 0; i < 5; ++i) {
        ++GameTick;
        r->Step();
        twin.Step();
        EXPECT_EQ(r->pos, twin.pos);
        for (int32_t k = 0; k < kTrailPoints; ++k) EXPECT_EQ(r->trail[k], twin.trail[k]);
    }
    // The list holds the restored projectile and nothing else.
    EXPECT_EQ(NextProjectile(cursor), nullptr);
}

// Each projectile case starts from a good record and spoils one thing, so a refusal can be traced
// to that value. The records of the other effects follow.
TEST_F(EffectTest, BadSavedRecordsAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(TStrela&);
    };
    const Case cases[] = {
        {"kind 0", [](TStrela& s) { s.kind = 0; }},
        {"kind 10", [](TStrela& s) { s.kind = 10; }},
        {"hit kind 5", [](TStrela& s) { s.hit_kind = 5; }},
        {"hit off the map", [](TStrela& s) { s.hit_kind = 1, s.hit_col = 500, s.hit_row = 500; }},
        {"corner 6", [](TStrela& s) { s.corner = 6; }},
        {"ends first", [](TStrela& s) { s.end_tick = s.start_tick - 1; }},
    };
    for (const Case& c : cases) {
        TStrela s = Launched(1, {0, 0, 0}, {10, 10, 0}, 5, 10);
        c.spoil(s);
        std::string why;
        EXPECT_FALSE(RestoreProjectile(s, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // A refused record must not occupy a slot.
    EXPECT_EQ(ActiveProjectileCount(), 0);
    std::string why;
    TExplosion e{true, 500, 500, 0, 1, 1, 0};
    EXPECT_FALSE(RestoreExplosion(e, why));
    // The hex is now a good one, which leaves the 7 as the reason for refusal.
    e = TExplosion{true, 20, 20, 7, 1, 1, 0};
    EXPECT_FALSE(RestoreExplosion(e, why));
    EXPECT_FALSE(RestoreGroundSpot(TGroundSpotRecord{1, 20, 20, 0, 5, 1, 0}, why));
    EXPECT_FALSE(RestoreLaser(TLaser{0, 0, 0, 5, 5, 77, 10, -1, 0, 4}, why));
    EXPECT_FALSE(RestoreLapserAnim(0, 0, 9, 3, why));
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 20, vc.y = 20, vc.chassis = 1, vc.life = 1000;
    const tvehicle* v = CreateVehicle(vc);
    ASSERT_NE(v, nullptr);
    // A ring of 15 keeps one slot free, so 15 puffs are refused and 14 just fit. The default puffs
    // have age 0, for which the size is not checked.
    EXPECT_FALSE(RestoreSmokeRing(v, 3, 6, 12, std::vector<TSmokePuff>(15), why));
    EXPECT_TRUE(RestoreSmokeRing(v, 3, 6, 12, std::vector<TSmokePuff>(14), why)) << why;
}

// Ten craters are the limit. Which one makes way is decided by fog first and by age second, as the
// two further craters show.
TEST_F(EffectTest, EleventhCraterEvictsTheOldestOfTheHighestFog) {
    LoadPictures();
    AllFog(1);
    // Columns 10, 12 and so on to 28 give each crater a hex of its own, so SpotCountAt can tell
    // which one went.
    for (int32_t i = 0; i < 10; ++i) AddGroundSpot(10 + 2 * i, 20, 6, 1);
    ASSERT_EQ(ActiveGroundSpotCount(), 10);
    // Spots 1-3 become remembered (fog 1), the rest stay visible: the oldest
    // of the remembered ones goes first.
    for (int32_t i = 0; i < 3; ++i) {
        SetHexFogState(10 + 2 * i, 20, 0x82);
        ResetSpotFog();
    }
    ResetSpotFog();
    EXPECT_EQ(SpotCountAt(10, 20), 1);
    AddGroundSpot(40, 30, 6, 1);
    EXPECT_EQ(ActiveGroundSpotCount(), 10);
    EXPECT_EQ(SpotCountAt(10, 20), 0);
    EXPECT_EQ(SpotCountAt(12, 20), 1);
    EXPECT_EQ(SpotCountAt(40, 30), 1);
    // With the crater at column 10 gone, the one at column 12 is now the oldest of the remembered
    // ones.
    AddGroundSpot(41, 30, 6, 1);
    EXPECT_EQ(SpotCountAt(12, 20), 0);
}

// A crater made where the local side does not look shows from the moment
// its hex is seen; a new game takes every crater's fog from its hex.
TEST_F(EffectTest, CraterMadeOutOfSightShowsOnceItsHexIsSeen) {
    LoadPictures();
    AllFog(4);
    // The visibility added below goes to slot 1, which has to be the local side's for the crater
    // to be affected.
    LocalSide = 1;
    AddGroundSpot(20, 20, 6, 1);
    ASSERT_EQ(GroundSpot(0).r.fog, 2);
    // No ResetSpotFog follows: raising the visibility of the hex must update its crater by itself.
    AddHexVisibility(20, 20, GetVisionSlot(1), 256);
    EXPECT_EQ(GroundSpot(0).r.fog, 0);
    SetHexFogState(20, 20, 0x84);
    // Setting the fog state of the hex is followed by this call, after which the crater must again
    // carry the fog of its hex.
    ClearFogObjects();
    EXPECT_EQ(GroundSpot(0).r.fog, 2);
}

// One hex holds at most 8 craters, a limit reached here before the overall one of 10.
TEST_F(EffectTest, NinthSpotOnOneHexRemovesAnOlderOne) {
    LoadPictures();
    AllFog(1);
    for (int32_t i = 0; i < 9; ++i) AddGroundSpot(20, 20, i % 6, 1);
    EXPECT_EQ(SpotCountAt(20, 20), 8);
    EXPECT_EQ(ActiveGroundSpotCount(), 8);
    int32_t cursor;
    TGroundSpotRecord r;
    ASSERT_TRUE(FirstGroundSpot(cursor, r));
    // Sequence numbers grow with each crater, so a first record above 1 shows that the oldest was
    // the one removed.
    EXPECT_GT(r.sequence, 1); // the first spot is the one that went
}

TEST_F(EffectTest, ExplosionKindsPickSetsDepthAndCraters) {
    LoadPictures();
    LoadExplosionSounds();
    FogOffMode = 2;
    thexcell* soft = HexAt(30, 30);
    thexcell* hard = HexAt(20, 20);
    ASSERT_NE(soft, nullptr);
    // The two ground values make one hex soft and the other hard, which decides how a gun hit
    // looks.
    soft->ground = 4, hard->ground = 1;
    struct Case {
        int32_t col, row, kind, set, depth, craters;
    };
    // Definition 2 carries type 3 alone, so set 2 in the second row shows that a hit of kind 2 on
    // soft ground takes the picture of type 3. Kind 7 is in no definition and has its own set,
    // while kind 6 makes nothing although definition 1 lists it.
    const Case cases[] = {
        {20, 20, 2, 1, 1, 1}, // gun hit on hard ground: depth and a crater
        {30, 30, 2, 2, 0, 0}, // on soft ground: flat, no crater
        {20, 20, 9, 1, 0, 0},
        {20, 20, 7, kSiberiumBlast, 0, 1},
        {20, 20, 6, 0, 0, 0}, // no explosion at all
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the first explosion found and the crater count belong to
        // this case.
        ClearExplosions();
        ClearGroundSpots();
        AddExplosion(c.col, c.row, 0, false, 0, 0, c.kind);
        int32_t cursor;
        TExplosion e;
        const bool any = FirstExplosion(cursor, e);
        EXPECT_EQ(any, c.kind != 6) << c.kind;
        if (any) {
            EXPECT_EQ(e.set, c.set) << c.kind;
            EXPECT_EQ(e.depth_mode, c.depth) << c.kind;
        }
        EXPECT_EQ(ActiveGroundSpotCount(), c.craters) << c.kind;
    }
    EXPECT_EQ(sounds_.played.size(), 2u); // the two gun hits
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix and leaves open which of the two hit sounds was drawn.
    EXPECT_EQ(sounds_.played[0].rfind("Effects\\Explosions\\GunHit\\hit", 0), 0u);
}

// The fourth argument decides: with false an unseen hex gets the sound only, with true the
// explosion is made regardless of fog.
TEST_F(EffectTest, ExplosionOnANeverSeenHexSoundsButShowsNothing) {
    LoadExplosionSounds();
    AllFog(4);
    AddExplosion(20, 20, 6, false, 0, 0, 2);
    EXPECT_EQ(sounds_.played.size(), 1u);
    EXPECT_EQ(ActiveExplosionCount(), 0);
    AddExplosion(20, 20, 6, true, 0, 0, 2);
    EXPECT_EQ(ActiveExplosionCount(), 1);
}

TEST_F(EffectTest, ExplosionRunsItsFramesAndEnds) {
    LoadPictures();
    FogOffMode = 2;
    // Kind 9 is listed by definition 1, whose speed of 1 sets the pace measured below.
    AddExplosion(20, 20, 6, false, 0, 0, 9);
    ASSERT_NE(ExplosionSets[1], nullptr);
    const int32_t frames = ExplosionSets[1]->Count();
    ASSERT_GT(frames, 0);
    int32_t ticks = 0;
    while (ActiveExplosionCount() > 0 && ticks < 1000) ++GameTick, ++ticks, TickExplosions();
    // Speed 1: a frame every third tick, then the release on the next turn.
    EXPECT_GE(ticks, 3 * frames);
    // For 8 frames this allows 24 to 27 ticks; the spare three cover the turn on which the
    // explosion is released.
    EXPECT_LE(ticks, 3 * frames + 3);
}

TEST_F(EffectTest, LaserOfDurationTenGrowsThinsAndGoes) {
    // Pairs of length and width for ages 0 to 10. The length gains one a tick up to 5 at half the
    // duration, while the width peaks at 3 for ages 4 to 6 and then falls back to 1.
    const int32_t widths[11][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3},
                                   {5, 3}, {5, 2}, {5, 1}, {5, 1}, {5, 1}};
    for (int32_t age = 0; age <= 10; ++age) {
        int32_t length, width;
        LaserShape(10, age, length, width);
        EXPECT_EQ(length, widths[age][0]) << age;
        EXPECT_EQ(width, widths[age][1]) << age;
    }
    AddLaser(-1, 100, 100, 1, 10, 77);
    // Nine ticks leave a laser of duration 10 in the list, and the tenth removes it.
    for (int32_t t = 1; t < 10; ++t) TickLasers();
    EXPECT_EQ(LaserCount(), 1);
    TickLasers();
    EXPECT_EQ(LaserCount(), 0);
}

// Removal fills the gap with the last laser, so the case that matters is a replacement that has
// run out as well.
TEST_F(EffectTest, LasersExpiringTogetherWhenTheFirstIsLastGoInTwoTicks) {
    AddLaser(-1, 0, 0, 1, 9, 77);
    AddLaser(-1, 0, 0, 1, 5, 77);
    AddLaser(-1, 0, 0, 1, 5, 77);
    for (int32_t t = 0; t < 4; ++t) TickLasers();
    // After four ticks none has run out. The fifth ends both lasers of duration 5 at once and
    // takes the count from 3 to 1.
    EXPECT_EQ(LaserCount(), 3);
    TickLasers(); // the second goes (the last takes its place), then the scan finds it again
    EXPECT_EQ(LaserCount(), 1);
    ClearLasers();
    AddLaser(-1, 0, 0, 1, 9, 77);
    AddLaser(-1, 0, 0, 1, 5, 77); // the first expired is the last one
    // Now only the middle laser runs out on the fifth tick; the last one takes its place and both
    // of duration 9 stay.
    AddLaser(-1, 0, 0, 1, 9, 77);
    for (int32_t t = 0; t < 5; ++t) TickLasers();
    EXPECT_EQ(LaserCount(), 2);
}

TEST_F(EffectTest, LaserSegmentsFollowTheMainAxis) {
    struct Case {
        int32_t dx, dy, count, cross;
    };
    // A length of 20 needs three segments of 8 pixels, and a cross offset of 5 over 20 grows to 6
    // over those 24. Swapping the axes or the sign changes neither value, and no length gives no
    // segments.
    const Case cases[] = {{20, 5, 3, 6}, {5, 20, 3, 6}, {-20, 5, 3, 6}, {0, 0, 0, 0}, {8, 0, 1, 0}};
    for (const Case& c : cases) {
        int32_t cross = 0;
        EXPECT_EQ(LaserSegmentCount(c.dx, c.dy, &cross), c.count) << c.dx << "," << c.dy;
        EXPECT_EQ(cross, c.cross) << c.dx << "," << c.dy;
    }
    std::vector<TLaserSegment> s;
    ForLaserSegments(0, 0, 1, 20, 5, [&](const TLaserSegment& g) { s.push_back(g); });
    ASSERT_EQ(s.size(), 3u);
    // The frames work out as 96 for the first segment and 28 for the later one.
    EXPECT_EQ(s[0].frame, 136 - 34 - 8 + 2);      // first horizontal, cross step 2
    EXPECT_EQ(s[1].frame, 136 - 34 - 68 - 8 + 2); // later horizontal
    // Segment 2 starts two steps along: 2 times 8 on the main axis and 2 times 2 across it.
    EXPECT_EQ(s[2].x, 16);
    EXPECT_EQ(s[2].y, 4);
}

TEST_F(EffectTest, LinkPulseRunsBackAndForth) {
    TLinkBeam b;
    b.AddPoint(0, 0);
    b.AddPoint(60, 0);
    // 60 pixels give 4 steps and 14 give none, which fits one step for each full 15 pixels.
    EXPECT_EQ(b.steps, 4);
    TLinkBeam shorter;
    shorter.AddPoint(0, 0);
    shorter.AddPoint(14, 0);
    EXPECT_EQ(shorter.steps, 0);
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 20, vc.y = 20, vc.chassis = 1, vc.life = 1000, vc.side = 1;
    tjednotka* a = CreateVehicle(vc);
    vc.x = 23;
    tjednotka* c = CreateVehicle(vc);
    ASSERT_NE(a, nullptr);
    ShowLinkBeam(a, c);
    ASSERT_EQ(LinkBeamCount(), 1);
    const int32_t steps = GetLinkBeam(0).steps;
    ASSERT_GE(steps, 4);
    // A pulse of four steps, as the beam would run with them.
    int32_t pulse = 0, dir = 1;
    // The pulse stands for two ticks at either end, since the tick that overshoots is spent on
    // turning round.
    const int32_t expected[9] = {1, 2, 3, 3, 2, 1, 0, 0, 1};
    for (int32_t e : expected) {
        pulse += dir;
        if (pulse >= 4) pulse = 3, dir = -1;
        if (pulse < 0) pulse = 0, dir = 1;
        EXPECT_EQ(pulse, e);
    }
    // From 0, as many ticks as there are steps bring the pulse to the last step and turn it: with
    // 4 steps it goes 1, 2, 3, 3.
    for (int32_t t = 0; t < steps; ++t) TickLinkBeams();
    EXPECT_EQ(GetLinkBeam(0).pulse, steps - 1);
    EXPECT_EQ(GetLinkBeam(0).direction, -1);
    RemoveLinkBeam(a, c);
    EXPECT_EQ(LinkBeamCount(), 0);
}

// Lowering the wanted count does not remove birds at once. A bird above it has to be gone and also
// be the top one before the count drops, while a gone bird within it is replaced.
TEST_F(EffectTest, LoweringTheBirdCountLetsTheTopBirdsGo) {
    InitBirds(TRect{0, 0, 600, 400});
    SetBirdSettings(10, 0);
    TickBirds();
    EXPECT_EQ(BirdCount(), 10);
    SetBirdSettings(5, 0);
    Bird(7).state = kBirdGone;
    TickBirds();
    EXPECT_EQ(BirdCount(), 10); // bird 7 stays gone, the count only drops from the top
    EXPECT_EQ(Bird(7).state, kBirdGone);
    Bird(3).state = kBirdGone;
    TickBirds();
    EXPECT_NE(Bird(3).state, kBirdGone); // below the wanted count: a new bird
    // Birds 6 to 10 are all gone now, yet the count falls by one per tick, from 9 down to 5.
    for (int32_t n = 10; n >= 6; --n) Bird(n).state = kBirdGone;
    for (int32_t expected = 9; expected >= 5; --expected) {
        TickBirds(); // one bird a tick, from the top
        EXPECT_EQ(BirdCount(), expected);
    }
    TickBirds();
    // At the wanted count the shrinking stops.
    EXPECT_EQ(BirdCount(), 5);
}

TEST_F(EffectTest, BirdFramesFollowStateAndLayout) {
    TBird b;
    struct Case {
        int32_t layout, state, heading, wing, frame;
    };
    // Heading 130 gives index 2 and 300 gives index 5, in steps of 60. Layout 1 has 24 frames per
    // heading and adds the wing as it is, so the second case is 48 + 5 + 37 = 90. Layout 2 has 6
    // per heading and adds 2 for wing 9. State 0 and a gone bird give frame 0.
    const Case cases[] = {{1, 1, 130, 0, 2 * 24 + 37}, {1, 2, 130, 5, 2 * 24 + 5 + 37}, {1, 3, 130, 0, 14},
                          {2, 1, 300, 0, 5 * 6 + 37},  {2, -2, 300, 9, 5 * 6 + 2 + 37}, {1, 0, 0, 0, 0},
                          {1, kBirdGone, 0, 0, 0}};
    for (const Case& c : cases) {
        b.layout = c.layout, b.state = c.state, b.heading = c.heading, b.wing = c.wing;
        EXPECT_EQ(BirdFrame(b), c.frame) << c.layout << " " << c.state;
    }
}

// Finds emissions from outside by watching the number of puffs with a positive age rise from one
// tick to the next.
TEST_F(EffectTest, SmokeRateOneEmitsEveryFourSteps) {
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 20, vc.y = 20, vc.chassis = 1, vc.life = 100;
    const tvehicle* v = CreateVehicle(vc);
    ASSERT_NE(v, nullptr);
    StartSmoke(v, 0, 12);
    std::vector<int32_t> emitted;
    int32_t last = 0;
    for (int32_t step = 0; step < 24; ++step)
        for (int32_t t = 0; t < 4; ++t) {
            ++GameTick;
            SetSmokeStrength(v, 1);
            // Runs after SetSmokeStrength as in the game, because that call puts the first puff
            // into the empty ring and sets its delay.
            StepSmoke(v);
            int32_t live = 0;
            const TSmokeRing* r = SmokeRingOf(v);
            for (int32_t i = r->head; i != r->tail; i = (i + 1) % kSmokeRing) live += r->puffs[i].age > 0 ? 1 : 0;
            // Only a rise is noted. A puff of life 12 leaves on the same step that emits the third
            // puff after it, so the number stays at 3 from then on and the first three emissions
            // are the ones recorded.
            if (live > last && GameTick % 4 == 0) emitted.push_back(GameTick);
            last = live;
        }
    // Rate 1: delays of 3 and 3 steps, so a puff every 4 steps of 4 ticks.
    ASSERT_GE(emitted.size(), 3u);
    for (size_t i = 1; i < emitted.size() && i < 4; ++i) EXPECT_EQ(emitted[i] - emitted[i - 1], 16);
    // At more than half life (rate 0) nothing new is emitted.
    StartSmoke(v, 0, 12);
    for (int32_t t = 0; t < 64; ++t) ++GameTick, SetSmokeStrength(v, 0), StepSmoke(v);
    // LiveCount takes in waiting puffs too, so 0 means that none was even queued.
    EXPECT_EQ(SmokeRingOf(v)->LiveCount(), 0);
}

TEST_F(EffectTest, WindOfFiveDriftsAPuffTenHundredthsSideways) {
    TWind w;
    // With all strengths at 5 the drift is 5 at whatever point of the period it is taken.
    w.start = 0, w.current = 5, w.end = 1000, w.previous = 5, w.strength = 5, w.target = 5;
    RestoreWind(w);
    EXPECT_EQ(WindDrift(), 5);
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 20, vc.y = 20, vc.chassis = 1, vc.life = 100;
    const tvehicle* v = CreateVehicle(vc);
    TSmokePuff p;
    p.age = 3, p.size = 2, p.x = 1000, p.y = 1000, p.dx = 7, p.dy = 0;
    std::string why;
    ASSERT_TRUE(RestoreSmokeRing(v, 3, 6, 12, {p}, why));
    // 401 is not a multiple of 4, so the puff moves without ageing.
    GameTick = 401; // a moving tick
    StepSmoke(v);
    // The puff's own 7 and twice the drift of 5 make 1017; the rise of 70 leaves y at 930.
    EXPECT_EQ(SmokeRingOf(v)->puffs[0].x, 1000 + 7 + 10);
    EXPECT_EQ(SmokeRingOf(v)->puffs[0].y, 1000 - 70);
    ResetWind();
    // Many updates from a fresh wind check its limits: the strength stays within 0 to 100 and a
    // period has a length above zero.
    for (int32_t t = 0; t < 500; ++t) {
        UpdateWind();
        ASSERT_GE(Wind().strength, 0.0);
        ASSERT_LE(Wind().strength, 100.0);
        ASSERT_GT(Wind().end, Wind().start);
    }
}

TEST_F(EffectTest, WarpShowsItsFramesOverItsDuration) {
    TWarp w{0, 0, 0, 50, 0};
    // Ten frames are spread over a duration of 50, five ticks each: age 0 shows frame 1 and age 49
    // shows frame 10.
    EXPECT_EQ(WarpFrame(w, 10), 1);
    w.age = 49;
    EXPECT_EQ(WarpFrame(w, 10), 10);
    AllFog(4);
    AddWarpEffect(20, 20);
    EXPECT_EQ(WarpCount(), 0); // the viewer does not see the hex
    AllFog(1);
    // The duration of a new warp comes from teleportdelay, so three ticks are enough to see it
    // end.
    teleportdelay = 3;
    AddWarpEffect(20, 20);
    ASSERT_EQ(WarpCount(), 1);
    for (int32_t t = 0; t < 3; ++t) TickWarps();
    EXPECT_EQ(WarpCount(), 0);
}

TEST_F(EffectTest, NoTimeLapserSetsMakeNoSparks) {
    // Sparks appear on hexes seen now, so the map is made visible; otherwise the empty list below
    // would prove nothing.
    AllFog(1);
    for (int32_t row = 10; row < 30; ++row)
        for (int32_t col = 10; col < 30; ++col)
            if (thexcell* h = HexAt(col, row)) h->timelapse = 1000;
    timelapser_minlimit = 1;
    // Without sprites TimeLapserCount is 0, and the tick returns before it looks for hexes.
    FreeFixedSprites();
    for (int32_t t = 0; t < 50; ++t) TickLapserAnims();
    EXPECT_EQ(LapserAnimCount(), 0);
    LoadMiscSprites();
    ASSERT_GT(TimeLapserCount, 0);
    // The strides are 250 or more over the whole map and the field covers 20 by 20 hexes, so a
    // single tick may miss it and many are run.
    for (int32_t t = 0; t < 50; ++t) TickLapserAnims();
    EXPECT_GT(LapserAnimCount(), 0);
    // Saved and read back.
    std::vector<std::array<int32_t, 4>> saved;
    for (int32_t n = 0; n < LapserAnimCount(); ++n) {
        std::array<int32_t, 4> s{};
        GetLapserAnim(n, s[0], s[1], s[2], s[3]);
        saved.push_back(s);
    }
    ClearLapserAnims();
    std::string why;
    // GetLapserAnim returns the countdown before the set, while RestoreLapserAnim takes the set
    // first, hence the swapped 3 and 2.
    for (const auto& s : saved) ASSERT_TRUE(RestoreLapserAnim(s[0], s[1], s[3], s[2], why)) << why;
    EXPECT_EQ(LapserAnimCount(), static_cast<int32_t>(saved.size()));
}

TEST_F(EffectTest, MarkersFreedFromTheTopLowerTheBound) {
    LoadCursorSprites();
    const int32_t frames = HexClickMarkers[0]->Count();
    ASSERT_GT(frames, 0);
    AddOrderMarker(0, 0, 20, 1, nullptr, 20);
    // One ageing before the others are added makes marker 1 a tick older, so it ends alone.
    AgeOrderMarkers();
    AddOrderMarker(0, 0, 21, 1, nullptr, 20);
    AddOrderMarker(0, 0, 22, 1, nullptr, 20);
    AddOrderMarker(0, 0, 500, 1, nullptr, 500); // off the map
    // The marker off the map was not taken, or the bound would be 4.
    EXPECT_EQ(OrderMarkerBound(), 3);
    // Marker 1 has now aged once more than it has frames and is free. Markers 2 and 3 have aged
    // exactly that often and still hold the bound at 3.
    for (int32_t i = 0; i < frames; ++i) AgeOrderMarkers();
    EXPECT_FALSE(OrderMarker(1).active);
    EXPECT_EQ(OrderMarkerBound(), 3);
    AddOrderMarker(0, 0, 23, 2, nullptr, 20);
    EXPECT_TRUE(OrderMarker(1).active); // the freed slot below the bound first
    EXPECT_EQ(OrderMarker(1).kind, 2);
    AgeOrderMarkers();
    // Markers 2 and 3 ended with this ageing, and the bound drops past both to the new marker in
    // slot 1.
    EXPECT_EQ(OrderMarkerBound(), 1);
}

} // namespace
} // namespace korv
