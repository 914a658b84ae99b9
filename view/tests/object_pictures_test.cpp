// The pictures of people, vehicles and buildings: the frame, the head and the
// shot point a person's anchors give, the walk between two hexes, unchanged
// pictures not marked changed, and drawing that leaves the world's state alone.
#include "view/tests/view_fixture.h"

#include <functional>

#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "tools/sprite_encode.h"
#include "core/log.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"
#include "graphics/color_profile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/object_palettes.h"
#include "view/object_pictures.h"
#include "view/decoration_reports.h"
#include "view/simple_pictures.h"
#include "view/vehicle_bumps.h"
#include "world/combat/battle_flags.h"
#include "world/combat/remains.h"
#include "world/map/envelement.h"
#include "world/rules/def_people.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/units/creation.h"

namespace korv {
namespace {

namespace enc = korv::spriteenc;

constexpr int32_t kAnimCount = 24;

// A set of n 2 x 2 frames, frame i (0-based) with the anchor triples
// (x, depth, y) anchors(i).
enc::Bytes AnchoredSet(int32_t n, const std::function<std::vector<int16_t>(int32_t)>& anchors) {
    std::vector<enc::TFrame> frames;
    for (int32_t i = 0; i < n; ++i) {
        enc::TFrame f;
        f.width = f.height = 2;
        f.ox = -1, f.oy = -2;
        f.has_extra = true;
        f.anchors = anchors(i);
        f.data = enc::EncodeZ({5, 6, 7, 8}, {1, 1, 1, 1}, 2, 2);
        frames.push_back(std::move(f));
    }
    return enc::WritePicSet('Z', frames);
}

// Each frame with the anchors head (2, -12, depth 5), shot (3, -9, depth 7)
// and muzzle (0, 0, 0).
enc::Bytes TestSet(int32_t n) {
    return AnchoredSet(n, [](int32_t) { return std::vector<int16_t>{2, 5, -12, 3, 7, -9, 0, 0, 0}; });
}

class ObjectPicturesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        grass_files_.Put("t_body.gmz", TestSet(6 * kAnimCount));
        grass_files_.Put("t_head.gmz", TestSet(72));
        grass_files_.Put("t_chassis.gmz", TestSet(36));
        LoadGmz("t_body", HumanBodySets[1][1][1], HumanBodyPalettes[1][1][1], false);
        LoadGmz("t_head", HeadSets[1][0], HeadPalettes[1][0], false);
        grass_files_.Put("t_fall.gmz", TestSet(72));
        LoadGmz("t_fall", HumanFallSets[1][1][1], HumanFallPalettes[1][1][1], false);
        LoadGmz("t_chassis", ChassisSets[1], ChassisPalettes[1], false);
        ASSERT_TRUE(SlotLoaded(HumanBodySets[1][1][1]));
        tdefhuman.classes[1].anim_count = kAnimCount;
        InstallObjectPictures();
        StartView(640, 480, 0, 0);
    }
    void TearDown() override {
        ObjectPictures().FreeAll();
        SetObjectDrawHook(nullptr);
        ClearSpriteTables();
        ViewTest::TearDown();
    }
    // A vehicle at (14, 12) without a driver carrying weapon w of 36 frames
    // with the rotation type rot.
    tvehicle* GunVehicle(int32_t w, uint8_t rot, int32_t dir) {
        grass_files_.Put("t_gun.gmz", TestSet(36));
        LoadGmz("t_gun", WeaponSets[w], WeaponPalettes[w], false);
        tdefvehicles.weapons[w].rotate_type = rot;
        tvehiclecreate vc;
        vc.placed = 1, vc.x = 14, vc.y = 12, vc.dir = dir, vc.side = 1, vc.nation = 1, vc.life = 1000;
        vc.chassis = 1, vc.engine = 1, vc.control = 1, vc.weapon = static_cast<uint8_t>(w), vc.fuel = 100;
        return CreateVehicle(vc);
    }
    // Chassis 1 on one wheel of kind k (drawn by wheel_kind) with the frames
    // wheel; chassis, when not empty, replaces the chassis's frames.
    void OneWheelChassis(enc::Bytes chassis, int32_t k, int32_t wheel_kind, enc::Bytes wheel) {
        if (!chassis.empty()) {
            grass_files_.Put("t_wchassis.gmz", std::move(chassis));
            FreeSlots(ChassisSets[1]);
            LoadGmz("t_wchassis", ChassisSets[1], ChassisPalettes[1], false);
        }
        grass_files_.Put("t_wheel.gmz", std::move(wheel));
        LoadGmz("t_wheel", WheelSets[k], WheelPalettes[k], false);
        tdefvehicles.wheels[k].wheel_kind = wheel_kind;
        tdefvehicles.chassis[1].wheel_count = 1, tdefvehicles.chassis[1].wheels[0] = static_cast<uint8_t>(k);
    }
    static void ForgetWheel(int32_t k) {
        tdefvehicles.wheels[k] = tdefwheel{};
        tdefvehicles.chassis[1].wheel_count = 0, tdefvehicles.chassis[1].wheels[0] = 0;
    }
    static tclovek* Person(int32_t x, int32_t y, int32_t dir) {
        thumancreate p;
        p.placed = 1, p.x = x, p.y = y, p.dir = dir, p.side = 1, p.nation = 1, p.life = 1000;
        p.class_ = 1, p.sex = 1;
        return CreateHuman(p);
    }
};

TEST_F(ObjectPicturesTest, StandingPersonTakesFrameHeadAndShotPointFromItsAnchors) {
    tclovek* h = Person(10, 10, 3);
    ASSERT_NE(h, nullptr);
    TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
    ASSERT_EQ(pic->Count(), 2); // body and head
    const TPoint32 at = HexToScreen(10, 10);
    EXPECT_EQ(pic->items[0]->frame, 1 + kAnimCount * 3);
    EXPECT_EQ(pic->items[0]->x, at.x);
    EXPECT_EQ(pic->items[1]->frame, 6 * 3 + 1);
    EXPECT_EQ(pic->items[1]->x, at.x + 2);
    EXPECT_EQ(pic->items[1]->y, at.y - 12);
    EXPECT_EQ(pic->items[1]->z, 32 + 5);
    const TShotPoint s = ObjectPictures().ShotPoint(h);
    EXPECT_EQ(s.x, at.x + 3);
    EXPECT_EQ(s.y, at.y - 9);
    EXPECT_EQ(s.z, 32 + 7);
    // Not shown: no items.
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 2)->Count(), 0);
}

TEST_F(ObjectPicturesTest, CarriedLoadComesFromTheCarrierKindsBoxSetBetweenBodyAndHead) {
    grass_files_.Put("t_box.gmz", TestSet(108));
    const struct {
        int32_t nation, sex, load, kind;
    } cases[] = {{0, 2, 1, 0}, {1, 1, 4, 1}, {2, 2, 3, 4}, {3, 1, 2, 5}};
    int32_t col = 10;
    for (const auto& c : cases) {
        LoadGmz("t_body", HumanBodySets[c.nation][1][c.sex], HumanBodyPalettes[c.nation][1][c.sex], false);
        LoadGmz("t_head", HeadSets[c.sex][0], HeadPalettes[c.sex][0], false);
        LoadGmz("t_box", BoxSets[c.kind][c.load], BoxPalettes[c.kind][c.load], false);
        tclovek* h = Person(col, 10, 4);
        col += 2;
        h->nation = static_cast<uint8_t>(c.nation), h->sex = static_cast<uint8_t>(c.sex);
        h->cargo_kind = c.load, h->cargo_amount = 10;
        const TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
        ASSERT_EQ(pic->Count(), 3) << c.nation << " " << c.sex; // body, load, head
        EXPECT_EQ(pic->items[1]->set, BoxSets[c.kind][c.load].get()) << c.nation << " " << c.sex;
        EXPECT_EQ(pic->items[1]->frame, 18 * 4 + 2); // standing
        EXPECT_EQ(pic->items[1]->z, pic->items[0]->z);
        h->cargo_amount = 0; // an empty load is not drawn
        EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->Count(), 2);
    }
}

TEST_F(ObjectPicturesTest, WalkerIsDrawnBetweenItsHexesWithItsWalkFrame) {
    tclovek* h = Person(10, 10, 2);
    h->activity = 2;
    h->act_duration = 16;
    h->act_progress = 1;
    // Before the tick's animation the step is drawn where the person stands.
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->items[0]->x, HexToScreen(10, 10).x);
    AnimateObjects();
    h->act_progress = 9;
    const TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
    const TPoint32 from = HexToScreen(10, 10), to = HexToScreen(11, 11);
    EXPECT_EQ(pic->items[0]->x, from.x + (to.x - from.x) * 9 / 16);
    EXPECT_EQ(pic->items[0]->y, from.y + (to.y - from.y) * 9 / 16);
    // Walk (8, 16): the second half of the cycle on the first step.
    EXPECT_EQ(pic->items[0]->frame, 8 + 1 + 8 * 8 / 16 + 8 + kAnimCount * 2);
    // The next step takes the other half.
    h->x = 11, h->y = 11, h->act_progress = 1;
    AnimateObjects();
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->items[0]->frame, 9 + kAnimCount * 2);
}

TEST_F(ObjectPicturesTest, SteppedPoseMovesFromScriptStepToScriptStep) {
    tclovek* h = Person(10, 10, 2);
    h->move_dir = 2;
    h->activity = 16, h->act_duration = 9, h->act_progress = 1; // three steps of script 7
    AnimateObjects();
    const TPoint32 from = HexToScreen(10, 10), to = HexToScreen(11, 11);
    const struct {
        int32_t elapsed, snapped;
    } cases[] = {{1, 0}, {3, 0}, {4, 3}, {6, 3}, {7, 6}, {9, 6}};
    for (const auto& c : cases) {
        h->act_progress = c.elapsed;
        const TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
        ASSERT_GE(pic->Count(), 1);
        EXPECT_EQ(pic->items[0]->x, from.x + (to.x - from.x) * c.snapped / 9) << c.elapsed;
    }
}

TEST_F(ObjectPicturesTest, UnchangedPicturesAreNotMarkedAndDrawingLeavesTheStateAlone) {
    tclovek* h = Person(10, 10, 1);
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 14, vc.y = 12, vc.dir = 4, vc.side = 1, vc.nation = 1, vc.life = 1000;
    vc.chassis = 1, vc.engine = 1, vc.control = 1, vc.weapon = 0, vc.fuel = 100;
    tvehicle* v = CreateVehicle(vc);
    ASSERT_NE(v, nullptr);
    const uint64_t before = ComputeStateHash();
    // A new object is marked for a forced redraw until an object pass ends.
    ObjectPictures().ClearForcedRedraw();
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->changed, 1);
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->changed, 0);
    TRegPic* vp = ObjectPictures().DrawVehicle(v, 0);
    ASSERT_EQ(vp->Count(), 1);
    EXPECT_EQ(vp->items[0]->frame, 4 * 6 + 1); // 36 angles, six to a direction
    EXPECT_EQ(ObjectPictures().DrawVehicle(v, 0)->changed, 0);
    // A vehicle not shown adds nothing but still sets its shot point at its
    // weapon anchor (the frame's second triple).
    EXPECT_EQ(ObjectPictures().DrawVehicle(v, 2)->Count(), 0);
    EXPECT_EQ(ObjectPictures().ShotPoint(v).x, HexToScreen(14, 12).x + 3);
    for (int32_t f = 0; f < 3; ++f) DrawGameView();
    EXPECT_EQ(ComputeStateHash(), before);
}

TEST_F(ObjectPicturesTest, FallingPersonDrawsItsFallFrameOnTheHexBehind) {
    tclovek* h = Person(10, 10, 2);
    h->move_b = 1; // last step towards direction 1: falls back into direction 4
    const struct {
        int32_t dying, frame;
    } cases[] = {{1, 1}, {3, 1}, {4, 2}, {34, 12}, {90, 12}};
    for (const auto& c : cases) {
        h->dying = c.dying;
        const TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
        ASSERT_EQ(pic->Count(), 1) << c.dying;
        EXPECT_EQ(pic->items[0]->frame, c.frame + 12 * 2) << c.dying;
        EXPECT_EQ(pic->items[0]->x, HexToScreen(9, 10).x);
    }
    h->dying = -1; // gone: nothing drawn
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->Count(), 0);
}

TEST_F(ObjectPicturesTest, TreesDrawShadowAndBodyBouldersTheBodyOnly) {
    grass_files_.Put("t_env.gmz", TestSet(9));
    tspritepal* unused = nullptr;
    LoadGmz("t_env", EnvironmentSets[1], EnvironmentPalettes[1], false);
    LoadGmz("t_env", EnvironmentShadows[1], unused, false);
    tdefenviroment& d = tdefenviroments.sets[1];
    d.anim_count = 3;
    d.xy_off[2] = {4, -6};
    tenvelement e;
    e.x = 12, e.y = 14, e.set = 1, e.element = 2;
    e.picture = new TRegPic("prekazka(t)");
    e.picture2 = new TRegPic("prekazka(t)");
    const TPoint32 at = HexToScreen(12, 14);
    const struct {
        uint8_t type;
        int32_t element, items;
    } cases[] = {{2, 2, 2}, {3, 2, 1}, {0, 2, 0}, {2, 4, 0} /* frame 10 of 9 */, {2, 0, 0}};
    for (const auto& c : cases) {
        d.type = c.type;
        e.element = static_cast<uint8_t>(c.element);
        const TRegPic* pic = ObjectPictures().DrawMapFeature(&e, 0);
        ASSERT_EQ(pic->Count(), c.items) << int(c.type) << " " << c.element;
        if (c.items == 0) continue;
        EXPECT_EQ(pic->items.back()->frame, 4);
        EXPECT_EQ(pic->items.back()->x, at.x + 4);
        EXPECT_EQ(pic->items.back()->y, at.y - 6);
        EXPECT_EQ(pic->items.back()->z, 32);
        if (c.items == 2) {
            EXPECT_EQ(pic->items[0]->z, 82);
        }
    }
    d = tdefenviroment{};
    delete e.picture;
    delete e.picture2;
}

TEST_F(ObjectPicturesTest, FrameOutsideItsSetDrawsNothing) {
    tclovek* h = Person(10, 10, 0);
    tdefhuman.classes[1].anim_count = 7 * kAnimCount; // direction blocks past the set's end
    h->dir = 5;
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->Count(), 0);
}

TEST_F(ObjectPicturesTest, AimingPersonShowsItsAimFrameAndShotFlashAndLeavesItsTurret) {
    grass_files_.Put("t_flash.gmz", TestSet(108));
    tspritepal* none = nullptr;
    LoadGmz("t_flash", FireKindSets[1], none, false);
    tdefclass& c = tdefhuman.classes[1];
    c.attacks = 1;
    c.anim_count = 40; // the aim frames 26-30 lie inside a direction block
    c.attack[1].anim[0] = 1, c.attack[1].anim[1] = 4, c.attack[1].anim[2] = 1; // kind 4, flash set 1
    tclovek* h = Person(10, 10, 2);
    h->active_attack = 1;
    h->aim_prev_target = 5; // trained on a target
    h->attack1 = 2;         // shot phase: the long flash
    const struct {
        int32_t turret, body_frame, drawn_turret;
    } cases[] = {{12, 28, 12}, {6, 26, 10}, {30, 30, 14}};
    for (const auto& k : cases) {
        h->aim_dir = static_cast<int8_t>(k.turret);
        const TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
        ASSERT_EQ(pic->Count(), 3) << k.turret; // body, head, flash
        EXPECT_EQ(pic->items[0]->frame, k.body_frame + 40 * 2) << k.turret;
        EXPECT_EQ(pic->items[2]->frame, k.drawn_turret + 37) << k.turret;
        EXPECT_EQ(pic->items[2]->z, -ObjectPictures().ShotPoint(h).z) << k.turret;
        EXPECT_EQ(ObjectPictures().DrawnTurret(h), k.drawn_turret);
        EXPECT_EQ(h->aim_dir, k.turret); // drawing never writes the record
    }
    h->attack1 = 13; // between flashes
    EXPECT_EQ(ObjectPictures().DrawHuman(h, 0)->Count(), 2);
    c = tdefclass{};
    c.anim_count = kAnimCount;
}

TEST_F(ObjectPicturesTest, ClassWithoutPicturesDrawsTheNumberedPlaceholder) {
    grass_files_.Put("t_fig.gmz", TestSet(9));
    grass_files_.Put("t_digits.gmz", TestSet(26));
    LoadGmz("t_fig", PeopleOverviewSet, PeopleOverviewPalette, false);
    LoadGmz("t_digits", PeopleSet, PeoplePalettes[0], false);
    thumancreate pc;
    pc.placed = 1, pc.x = 10, pc.y = 10, pc.dir = 4, pc.side = 0, pc.nation = 1, pc.life = 1000;
    pc.class_ = 2, pc.sex = 1; // no body set of class 2
    tclovek* h = CreateHuman(pc);
    ASSERT_NE(h, nullptr);
    h->activity = 11, h->act_progress = 3, h->act_duration = 12;
    const TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
    const TPoint32 at = HexToScreen(10, 10);
    // Facing and sex, the class mark, "11" and "3/12".
    ASSERT_EQ(pic->Count(), 2 + 1 + 2 + 4);
    EXPECT_EQ(pic->items[0]->frame, 5);
    EXPECT_EQ(pic->items[1]->frame, 8);
    EXPECT_EQ(pic->items[2]->frame, 2 + 13);
    EXPECT_EQ(pic->items[2]->x, at.x - 4);
    EXPECT_EQ(pic->items[2]->y, at.y - 20);
    EXPECT_EQ(pic->items[2]->z, 32 + 10 + 3);
    EXPECT_EQ(pic->items[3]->x, at.x - 8);
    EXPECT_EQ(pic->items[5]->frame, 4);  // '3'
    EXPECT_EQ(pic->items[6]->frame, 11); // '/'
    EXPECT_EQ(pic->items[8]->x, at.x - 16 + 24);
    PeopleOverviewSet.reset(), PeopleSet.reset();
    FreeSpritePalette(PeopleOverviewPalette), FreeSpritePalette(PeoplePalettes[0]);
}

TEST_F(ObjectPicturesTest, VehicleTurnsTheShortWayAndAnUnmannedSpinnerStandsStill) {
    tvehicle* v = GunVehicle(2, 7, 5);
    ASSERT_NE(v, nullptr);
    v->activity = 8, v->act_duration = 6, v->act_progress = 1; // turn right: 5 to 0
    AnimateObjects();
    const int32_t saved = GameTick;
    GameTick = 40;
    const int32_t want[] = {30, 31, 32, 33, 34, 35, 0};
    for (int32_t e = 0; e <= 6; ++e) {
        v->act_progress = e;
        const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
        ASSERT_EQ(pic->Count(), 2) << e;
        EXPECT_EQ(pic->items[0]->frame, want[e] + 1) << e;
        EXPECT_EQ(pic->items[1]->frame, 1) << e; // no driver: the spinner does not spin
    }
    GameTick = saved;
    tdefvehicles.weapons[2] = tdefweapon{};
}

// A new vehicle rolls out of its factory (activity 25) from the factory's
// hex to its own; a vehicle going to be recycled (51) rolls from its hex
// into the building's. Both step hexes are the record's own.
TEST_F(ObjectPicturesTest, VehiclesRollOutOfTheFactoryAndIntoTheRecycler) {
    tvehicle* v = GunVehicle(2, 7, 1);
    ASSERT_NE(v, nullptr);
    const struct {
        int32_t activity;
        TPoint32 from, to;
    } cases[] = {{25, {10, 12}, {14, 12}}, {51, {14, 12}, {17, 12}}};
    for (const auto& c : cases) {
        v->from_x = static_cast<int16_t>(c.from.x), v->from_y = static_cast<int16_t>(c.from.y);
        v->to_x = static_cast<int16_t>(c.to.x), v->to_y = static_cast<int16_t>(c.to.y);
        v->activity = c.activity, v->act_duration = 150, v->act_progress = 1;
        AnimateObjects();
        v->act_progress = 75;
        const TPoint32 a = HexToScreen(c.from.x, c.from.y), b = HexToScreen(c.to.x, c.to.y);
        const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
        ASSERT_GT(pic->Count(), 0) << c.activity;
        EXPECT_EQ(pic->items[0]->x, a.x + (b.x - a.x) * 75 / 150) << c.activity;
        EXPECT_EQ(pic->items[0]->y, a.y + (b.y - a.y) * 75 / 150) << c.activity;
    }
    v->activity = 0;
    tdefvehicles.weapons[2] = tdefweapon{};
}

// A building off the view shoots from its hex itself; in the view from above it.
TEST_F(ObjectPicturesTest, ABuildingOffTheViewShootsFromItsHex) {
    tcreateparams p;
    p.x = 14, p.y = 12, p.side = 1, p.nation = 1, p.life = 1000;
    tbuilding* b = AsBuilding(AllocObject(p, kKindBuilding, 0));
    ASSERT_NE(b, nullptr);
    b->placed = 1, b->btype = 1;
    const TPoint32 at = HexToScreen(14, 12);
    ObjectPictures().DrawBuilding(b, 0);
    EXPECT_EQ(ObjectPictures().ShotPoint(b).z, 62);
    ViewLeft = at.x + 2000;
    ObjectPictures().DrawBuilding(b, 0);
    const TShotPoint s = ObjectPictures().ShotPoint(b);
    EXPECT_EQ((std::vector<int32_t>{s.x, s.y, s.z}), (std::vector<int32_t>{at.x, at.y, 52}));
    ObjectPictures().DrawBuilding(b, 2);
    EXPECT_EQ(ObjectPictures().ShotPoint(b).z, 52);
}

// A vehicle of attack kind 12 rams half a hex forward (39) and comes back
// from there (40); another vehicle's ram crosses the whole hex.
TEST_F(ObjectPicturesTest, RamOfAttackKindTwelveGoesHalfAHex) {
    tvehicle* v = GunVehicle(2, 7, 1);
    ASSERT_NE(v, nullptr);
    const TPoint32 home = HexToScreen(v->x, v->y), next = HexToScreen(v->x + 1, v->y);
    const struct {
        uint8_t kind;
        int32_t activity, elapsed;
        TPoint32 at;
    } cases[] = {{12, 39, 6, {(home.x + next.x) / 2, (home.y + next.y) / 2}},
                 {12, 40, 0, {(home.x + next.x) / 2, (home.y + next.y) / 2}},
                 {12, 40, 6, home},
                 {1, 39, 6, next}};
    for (const auto& c : cases) {
        v->attack_kind = c.kind, v->activity = c.activity, v->act_duration = 6, v->act_progress = 1;
        ObjectPictures().AnimateVehicle(v);
        v->act_progress = c.elapsed;
        ObjectPictures().DrawVehicle(v, 0);
        const TPoint32 at = ObjectPictures().DrawnPosition(v);
        EXPECT_EQ(at.x, c.at.x) << int(c.kind) << " " << c.activity << " " << c.elapsed;
        EXPECT_EQ(at.y, c.at.y) << int(c.kind) << " " << c.activity << " " << c.elapsed;
    }
    tdefvehicles.weapons[2] = tdefweapon{};
}

TEST_F(ObjectPicturesTest, WorkingWeaponThirteenBobsAndSwings) {
    tvehicle* v = GunVehicle(13, 4, 0);
    ASSERT_NE(v, nullptr);
    v->aim_dir = 5;
    v->activity = 19, v->act_duration = 50, v->act_progress = 1;
    AnimateObjects();
    const int32_t saved = GameTick;
    const TPoint32 at = HexToScreen(14, 12);
    const struct {
        int32_t tick, bob, frame;
    } cases[] = {{16, 8, 6}, {48, 15, 5}, {0, 0, 4}};
    for (const auto& c : cases) {
        GameTick = c.tick;
        const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
        ASSERT_EQ(pic->Count(), 2) << c.tick;
        EXPECT_EQ(pic->items[1]->y, at.y - 9 - c.bob + 40) << c.tick; // its anchor, the bob, the arm's drop
        EXPECT_EQ(pic->items[1]->frame, c.frame) << c.tick;            // the swing turns it
    }
    GameTick = saved;
    tdefvehicles.weapons[13] = tdefweapon{};
}

// A bump drops the wheels its mask names by a pixel and lifts a wheeled
// body one tilt level (the hex angle's tilted frame); a tracked body keeps
// its tilt, and a body on feet does not bump.
TEST_F(ObjectPicturesTest, BumpDropsTheWheelsAndLiftsAWheeledBody) {
    uint32_t seed = 1;
    for (; seed < 10000; ++seed) {
        BuildVehicleBumpTable(seed);
        if ((VehicleBumpEntry(0) & 0x41) == 0x41) break; // wheel 1 drops, the body lifts
    }
    ASSERT_LT(seed, 10000u);
    OneWheelChassis(AnchoredSet(72, [](int32_t) { return std::vector<int16_t>{2, 5, -12, 3, 7, -9, 10, 1, 4}; }), 1, 1,
                    TestSet(36));
    tvehicle* v = GunVehicle(0, 1, 0);
    ASSERT_NE(v, nullptr);
    const TPoint32 at = HexToScreen(14, 12);
    const struct {
        uint8_t movement;
        int32_t frame, drop;
    } cases[] = {{1, 37, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 0}};
    for (const auto& c : cases) {
        v->movement = c.movement;
        const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
        ASSERT_EQ(pic->Count(), 2) << int(c.movement);
        EXPECT_EQ(pic->items[0]->frame, c.frame) << int(c.movement);
        // The wheel at its anchor (10, 4, depth 1) less its own (2, -12, depth 5).
        EXPECT_EQ(pic->items[1]->set, WheelSets[1].get());
        EXPECT_EQ(pic->items[1]->x, at.x + 8) << int(c.movement);
        EXPECT_EQ(pic->items[1]->y, at.y + 16 + c.drop) << int(c.movement);
        EXPECT_EQ(pic->items[1]->z, 30) << int(c.movement);
    }
    ForgetWheel(1);
    tdefvehicles.weapons[0] = tdefweapon{};
}

// A remote vehicle's turning part turns only while its controller is a
// remote operator: a mechanic in a relay vehicle, not any person linked;
// on a chassis of nation 2 it carries its antenna.
TEST_F(ObjectPicturesTest, RemotePartTurnsOnlyWithALiveOperator) {
    grass_files_.Put("t_dish.gmz", TestSet(36));
    LoadGmz("t_dish", ControlSets[1][2], ControlPalettes[1][2], false);
    tdefvehicles.chassis[1].anim_control_x[1] = 36, tdefvehicles.chassis[1].anim_control_y[1] = 1;
    tvehicle* v = GunVehicle(0, 1, 0);
    ASSERT_NE(v, nullptr);
    v->control = 2;
    tvehiclecreate rc;
    rc.x = 20, rc.y = 12, rc.side = 1, rc.nation = 1, rc.life = 1000, rc.chassis = 1, rc.engine = 1, rc.control = 1;
    rc.weapon = 31, rc.fuel = 100;
    tvehicle* relay = CreateVehicle(rc);
    ASSERT_NE(relay, nullptr);
    tclovek* linked = Person(10, 10, 0);
    ASSERT_NE(linked, nullptr);
    const int32_t saved = GameTick;
    GameTick = 100;
    const int32_t turning = 36 - ((GameTick + v->number + 1) % 36);
    const struct {
        tclovek* controller;
        int32_t class_;
        tjednotka* inside;
        int32_t frame;
    } cases[] = {{nullptr, 1, nullptr, 1}, {linked, 1, relay, 1}, {linked, 3, nullptr, 1}, {linked, 3, relay, turning}};
    for (const auto& c : cases) {
        v->controller = c.controller;
        linked->class_ = static_cast<uint8_t>(c.class_);
        linked->inside = c.inside;
        const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
        ASSERT_EQ(pic->Count(), 2) << c.class_;
        EXPECT_EQ(pic->items[1]->set, ControlSets[1][2].get());
        EXPECT_EQ(pic->items[1]->frame, c.frame) << c.class_;
    }
    // On a chassis of nation 2 the remote vehicle carries the manual
    // cabin's picture as its antenna, after the turning part.
    LoadGmz("t_dish", ControlSets[1][1], ControlPalettes[1][1], false);
    const uint8_t nation = tdefvehicles.chassis[1].nation;
    tdefvehicles.chassis[1].nation = 2;
    const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
    ASSERT_EQ(pic->Count(), 3);
    EXPECT_EQ(pic->items[2]->set, ControlSets[1][1].get());
    EXPECT_EQ(pic->items[2]->frame, 1);
    tdefvehicles.chassis[1].nation = nation;
    v->controller = nullptr, linked->inside = nullptr, linked->class_ = 1;
    GameTick = saved;
    tdefvehicles.chassis[1].anim_control_x[1] = 0, tdefvehicles.chassis[1].anim_control_y[1] = 0;
    tdefvehicles.weapons[0] = tdefweapon{};
}

// A launcher (weapons 8 and 48) aims its shot at its frame's first anchor;
// while it launches (activity 55) the extra part (weapon 15's or 55's
// pictures) stands at the second, by the body's hex direction, flickering
// once a fifth of the launch has passed.
TEST_F(ObjectPicturesTest, LauncherShowsItsExtraPartWhileLaunching) {
    grass_files_.Put("t_part.gmz", TestSet(12));
    for (const int32_t w : {15, 55}) LoadGmz("t_part", WeaponSets[w], WeaponPalettes[w], false);
    const TPoint32 at = HexToScreen(14, 12);
    const int32_t saved = GameTick;
    GameTick = 4; // (4 / 4) mod 2: the flicker's second frame
    tvehicle* v = GunVehicle(8, 1, 2); // facing 2: angle 12
    ASSERT_NE(v, nullptr);
    for (const int32_t w : {8, 48}) {
        SCOPED_TRACE(w);
        LoadGmz("t_gun", WeaponSets[w], WeaponPalettes[w], false);
        tdefvehicles.weapons[w].rotate_type = 1;
        v->weapon = static_cast<uint8_t>(w);
        const struct {
            int32_t activity, progress, count, frame;
        } cases[] = {{0, 0, 2, 0}, {55, 10, 3, 3}, {55, 11, 3, 9}};
        for (const auto& c : cases) {
            v->activity = c.activity, v->act_duration = 50, v->act_progress = c.progress;
            const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
            ASSERT_EQ(pic->Count(), c.count) << c.progress;
            // The launcher at the chassis's weapon point (3, -9, depth 7).
            EXPECT_EQ(pic->items[1]->set, WeaponSets[w].get());
            EXPECT_EQ(pic->items[1]->z, 41);
            const TShotPoint shot = ObjectPictures().ShotPoint(v);
            EXPECT_EQ(shot.x, at.x + 3 + 2);
            EXPECT_EQ(shot.y, at.y - 9 - 12);
            EXPECT_EQ(shot.z, 41 + 5);
            if (c.count < 3) continue;
            const TRegPicItem& part = *pic->items[2];
            EXPECT_EQ(part.set, WeaponSets[w == 8 ? 15 : 55].get());
            EXPECT_EQ(part.frame, c.frame) << c.progress;
            EXPECT_EQ(part.x, at.x + 3 + 3);
            EXPECT_EQ(part.y, at.y - 9 - 9);
            EXPECT_EQ(part.z, -41 - 7);
        }
        tdefvehicles.weapons[w] = tdefweapon{};
    }
    GameTick = saved;
}

// A chassis frame without a weapon point or with a zero wheel point, and a
// wheel frame without its own point, are named on channel 13.
TEST_F(ObjectPicturesTest, ZeroAnchorsAreLogged) {
    korv::testing::TempFolder out;
    platform::OverrideFolders(out.Path(), out.Path());
    CloseDebugLogs();
    LogSwitch = 1;
    OneWheelChassis(AnchoredSet(36, [](int32_t) { return std::vector<int16_t>{2, 5, -12, 0, 0, 0, 0, 0, 0}; }), 1, 1,
                    AnchoredSet(36, [](int32_t) { return std::vector<int16_t>{0, 0, 0}; }));
    tvehicle* v = GunVehicle(2, 1, 1); // facing 1: frame 7
    ASSERT_NE(v, nullptr);
    ObjectPictures().DrawVehicle(v, 0);
    FlushDebugLogs();
    const std::string log = korv::testing::ReadBytes(DebugLogFileName(13));
    CloseDebugLogs();
    LogSwitch = 0;
    platform::OverrideFolders("", "");
    EXPECT_NE(log.find("kulicka pro kolecka: " + ChassisSets[1]->Name + " pic:6"), std::string::npos) << log;
    EXPECT_NE(log.find("kulicka kolecka: " + WheelSets[1]->Name + " pic:6"), std::string::npos) << log;
    EXPECT_NE(log.find("kulicka pro zbran: " + ChassisSets[1]->Name + " pic:6"), std::string::npos) << log;
    EXPECT_EQ(log.find("hlavicku"), std::string::npos) << log; // no driver, no head
    ForgetWheel(1);
    tdefvehicles.weapons[2] = tdefweapon{};
}

// Special wheels standing on their legs (state 6): the wheel frame of the
// body angle past 361, the body raised by as much as that frame's anchor
// stands above the plain frame's, the leg's foot left on the ground.
TEST_F(ObjectPicturesTest, SpecialWheelsRaiseTheBodyOnTheirLegs) {
    OneWheelChassis({}, 5, 3, AnchoredSet(577, [](int32_t i) {
                        return std::vector<int16_t>{0, static_cast<int16_t>(i >= 360 ? 2 : 0),
                                                    static_cast<int16_t>(i >= 360 ? -6 : 0)};
                    }));
    tvehicle* v = GunVehicle(2, 1, 1);
    ASSERT_NE(v, nullptr);
    const TPoint32 at = HexToScreen(14, 12);
    for (const uint8_t movement : {5, 6}) {
        SCOPED_TRACE(movement);
        v->movement = movement;
        const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
        ASSERT_GE(pic->Count(), 2);
        const TRegPicItem& body = *pic->items[0];
        const TRegPicItem& leg = *pic->items[1];
        // Wheels stand on their legs, tracks on the plain frame (72 x phase 0 + 7).
        const int32_t rise = movement == 5 ? 6 : 0;
        EXPECT_EQ(body.y, at.y - rise);
        EXPECT_EQ(body.z, movement == 5 ? 37 : 35);
        EXPECT_EQ(leg.set, WheelSets[5].get());
        EXPECT_EQ(leg.frame, movement == 5 ? 6 + 361 : 7);
        EXPECT_EQ(leg.y, at.y);
    }
    ForgetWheel(5);
    tdefvehicles.weapons[2] = tdefweapon{};
}

// A behemoth: its hull over its shadow's point, its own gun at the hull
// frame's first anchor, the guns of six parts at the next six and of two more
// at the hull's point, each turned by its part's angle offset and keeping its
// own shot point; while it is assembled the hull rises to its full lift.
TEST_F(ObjectPicturesTest, BehemothDrawsItsGunsAndThoseOfItsParts) {
    grass_files_.Put("t_hull.gmz", AnchoredSet(36, [](int32_t) {
                         std::vector<int16_t> a;
                         for (int16_t k = 1; k <= 7; ++k) a.insert(a.end(), {static_cast<int16_t>(10 * k), k, static_cast<int16_t>(-k)});
                         return a;
                     }));
    LoadGmz("t_hull", ChassisSets[25], ChassisPalettes[25], false);
    grass_files_.Put("t_gun.gmz", TestSet(36));
    for (const int32_t w : {56, 57, 58, 59}) {
        LoadGmz("t_gun", WeaponSets[w], WeaponPalettes[w], false);
        tdefvehicles.weapons[w].rotate_type = w == 59 ? 1 : 2;
    }
    tdefvehicles.chassis[25].vehicle_type = 2;
    tvehiclecreate vc;
    vc.x = 14, vc.y = 12, vc.dir = 1, vc.side = 1, vc.nation = 3, vc.life = 1000, vc.chassis = 25, vc.fuel = 100;
    tvehicle* v = CreateVehicle(vc);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->parts[8], nullptr);
    AsVehicle(v->parts[1])->aim_dir = 3; // a part's gun turned within its arc
    // The angles the guns are drawn at are the drawing's own: the parts'
    // records, and so the state, stay as they are.
    const uint64_t before = ComputeStateHash();
    const TPoint32 at = HexToScreen(14, 12);
    const TRegPic* pic = ObjectPictures().DrawVehicle(v, 0);
    ASSERT_EQ(pic->Count(), 10); // hull, its gun, eight part guns: the ninth part is not drawn
    EXPECT_EQ(pic->items[0]->set, ChassisSets[25].get());
    EXPECT_EQ(pic->items[0]->frame, 7); // facing 1: angle 6
    EXPECT_EQ(pic->items[0]->y, at.y - 5);
    EXPECT_EQ(pic->items[0]->z, 37);
    // The hull's gun (firm) at anchor 1 with the hull's frame, then the parts
    // by their angle offsets 4, 14, 22, 32, 8, 26, 0 and 12 from angle 6.
    const int32_t frames_want[9] = {7, 11, 21 + 3, 29, 3, 15, 33, 7, 19};
    for (int32_t k = 0; k < 9; ++k) {
        const TRegPicItem& g = *pic->items[1 + k];
        const int32_t anchor = k <= 6 ? k + 1 : 0;
        EXPECT_EQ(g.frame, frames_want[k]) << k;
        EXPECT_EQ(g.x, at.x + 10 * anchor) << k;
        EXPECT_EQ(g.y, at.y - 5 - anchor) << k;
        EXPECT_EQ(g.z, 37 + anchor) << k;
    }
    // The third part's gun at anchor 4, its muzzle at the gun frame's first.
    const TShotPoint shot = ObjectPictures().ShotPoint(v->parts[2]);
    EXPECT_EQ(shot.x, at.x + 40 + 2);
    EXPECT_EQ(shot.y, at.y - 5 - 4 - 12);
    EXPECT_EQ(shot.z, 37 + 4 + 5);
    EXPECT_EQ(ComputeStateHash(), before);
    // Half way through its assembly the hull stands two pixels up.
    v->activity = 57, v->act_duration = 36, v->act_progress = 1;
    ObjectPictures().AnimateVehicle(v);
    v->act_progress = 18;
    pic = ObjectPictures().DrawVehicle(v, 0);
    ASSERT_GE(pic->Count(), 1);
    EXPECT_EQ(pic->items[0]->y, at.y - 2);
    EXPECT_EQ(pic->items[0]->z, 34);
    for (const int32_t w : {56, 57, 58, 59}) tdefvehicles.weapons[w] = tdefweapon{};
    tdefvehicles.chassis[25] = tdefchassis{};
}

// Remains and flags the world makes reach the view's records through the
// view's combat answers, and leave with them; the world's records stay.
TEST_F(ObjectPicturesTest, WorldRemainsAndFlagsAppearInTheView) {
    TViewCombatHooks hooks;
    SetCombatHooks(&hooks);
    ClearRemainsAndFlags();
    tremains p;
    p.x = 10, p.y = 10, p.dir = 2, p.nation = 1, p.sex = 1, p.class_ = 1, p.move_dir = 0;
    tremains* r = CreateRemains(p);
    EXPECT_EQ(ViewRemainsCount(), 1);
    EXPECT_EQ(r->x, 10);
    const int32_t id = AddBattleFlag(2, 12, 11);
    InitBattleFlag(BattleFlagCount);
    DrawViewBattleFlags(true, 0);
    EXPECT_NE(BattleFlagPicture(id), nullptr);
    RemoveRemains(r);
    EXPECT_EQ(ViewRemainsCount(), 0);
    RemoveBattleFlag(FindBattleFlag(id));
    EXPECT_EQ(BattleFlagPicture(id), nullptr);
    SetCombatHooks(nullptr);
}

// Under the fog remains show only on a hex seen now; a battle flag also on
// a remembered hex when it is the viewing side's or the building on its hex
// is seen.
TEST_F(ObjectPicturesTest, RemainsAndFlagsFollowTheFog) {
    LocalSide = 1;
    tbuilding seen_building;
    seen_building.kind = kKindBuilding;
    seen_building.seen_by[GetVisionSlot(1)] = 1;
    const struct {
        uint8_t fog;
        bool fog_on;
        int32_t flag_side;
        bool building;
        int32_t remains, flag;
    } cases[] = {{1, true, 2, false, 0, 0}, {2, true, 2, false, 2, 2}, {4, true, 2, false, 2, 2},
                 {2, false, 2, false, 0, 0}, {2, true, 1, false, 2, 0}, {2, true, 2, true, 2, 0}};
    for (const auto& c : cases) {
        SetHexFogState(12, 12, static_cast<uint8_t>(0x80 | c.fog));
        Hex(12, 12).unit = c.building ? &seen_building : nullptr;
        TViewRemains r;
        r.col = 12, r.row = 12;
        EXPECT_EQ(RemainsMode(r, c.fog_on), c.remains) << int(c.fog) << c.fog_on;
        EXPECT_EQ(BattleFlagMode(TViewBattleFlag{12, 12, c.flag_side, 100}, c.fog_on), c.flag)
            << int(c.fog) << c.fog_on << c.flag_side << c.building;
    }
    Hex(12, 12).unit = nullptr;
}

TEST_F(ObjectPicturesTest, RemainsPoolAndSinkByAgeAndCratesFromTheirTick) {
    grass_files_.Put("t_blood.gmz", TestSet(9));
    LoadGmz("t_blood", BloodSets[1], BloodPalettes[1], false);
    TViewRemains r;
    const TPoint32 at = HexToScreen(10, 10);
    r.col = 10, r.row = 10;
    r.body_x = at.x, r.body_y = at.y, r.pool_x = at.x + 3, r.pool_y = at.y, r.dir = 1;
    r.blood_kind = 1, r.blood_frames = 8, r.nation = 1, r.sex = 1, r.class_ = 1;
    ReportRemains(4, r);
    const struct {
        int32_t tick, pool, sink;
    } cases[] = {{1000, 9, 0}, {10000, 1, 14}};
    for (const auto& c : cases) {
        DrawViewRemains(false, c.tick);
        const TRegPic* pic = RemainsPicture(4);
        ASSERT_EQ(pic->Count(), 2) << c.tick;
        EXPECT_EQ(pic->items[0]->frame, c.pool) << c.tick;
        EXPECT_EQ(pic->items[1]->frame, 24) << c.tick; // the last fall frame of direction 1
        EXPECT_EQ(pic->items[1]->y, at.y + c.sink) << c.tick;
        EXPECT_EQ(pic->items[1]->z, 32 - c.sink) << c.tick;
    }
    DrawViewRemains(true, 1000); // its hex is not seen now: not shown
    EXPECT_EQ(RemainsPicture(4)->Count(), 0);
    ClearRemainsAndFlags();
    EXPECT_EQ(ViewRemainsCount(), 0);

    grass_files_.Put("t_crate.gmz", TestSet(30));
    LoadGmz("t_crate", CrateSets[2], CratePalettes[2], false);
    tjednotka crate;
    crate.number = 77, crate.kind = kKindCrate, crate.x = 12, crate.y = 12, crate.dir = 3;
    crate.crate_type = 2, crate.anim2 = 4, crate.anim3 = 500;
    TRegPic* pics[2] = {nullptr, nullptr};
    EXPECT_EQ(DrawCratePicture(&crate, 0, 499, pics)->Count(), 0); // not yet available
    const TRegPic* pic = DrawCratePicture(&crate, 0, 500, pics);
    ASSERT_EQ(pic->Count(), 1);
    EXPECT_EQ(pic->items[0]->frame, 3 * 5 + 6 - 4);
    delete pics[0];
    delete pics[1];
    CrateSets[2].reset();
    FreeSpritePalette(CratePalettes[2]);
}

} // namespace
} // namespace korv
