// The view's records in the game-state stream: a battle frame with shots in
// flight, a blast over its crater, a laser beam, a smoking vehicle and the
// map settings, written and read back, shows the same effect lists and
// draws the same frame; damaged records fail the load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/savestream.h"
#include "graphics/colour.h"
#include "graphics/fixed_sprites.h"
#include "graphics/object_palettes.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_blit.h"
#include "graphics/sprite_tables.h"
#include "platform/error.h"
#include "session/stream/game_state_file.h"
#include "tools/sample_effects.h"
#include "tools/sprite_encode.h"
#include "view/decoration_reports.h"
#include "view/effects/birds.h"
#include "view/effects/effect_pass.h"
#include "view/effects/effect_random.h"
#include "view/effects/explosions.h"
#include "view/effects/ground_spots.h"
#include "view/effects/lasers.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/wind.h"
#include "view/object_pictures.h"
#include "view/overlays/water_anims.h"
#include "view/simple_pictures.h"
#include "view/state/view_stream_hooks.h"
#include "view/tests/view_fixture.h"
#include "world/combat/remains.h"
#include "world/rules/def_people.h"
#include "world/rules/def_sounds.h"
#include "world/rules/def_vehicles.h"
#include "world/units/creation.h"

namespace korv {
namespace {

using session::WriteGameStateFile;

class ViewStreamTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        folder_ = (std::filesystem::temp_directory_path() /
                   ("korv_viewstream_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        std::filesystem::create_directories(folder_);
        saved_tick_ = GameTick;
        SaveBinaryMode = true;
    }
    void TearDown() override {
        ClearEffectLists();
        ClearGroundSpots();
        ClearSmoke();
        ResetBirds();
        ResetWaterSettings();
        FreeLaserPictures();
        FreeBirdPictures();
        SetViewEffectsHook(nullptr);
        session::SetStreamHooks(nullptr);
        GameTick = saved_tick_;
        SaveBinaryMode = false;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        ViewTest::TearDown();
    }
    // The view of the battle over the test map, with the sample effect pictures.
    void StartBattleView() {
        explosion_count = 1;
        explosion_table[1] = tdefexplosion{};
        explosion_table[1].name = "exp_a", explosion_table[1].speed = 1;
        for (int32_t k = 1; k <= 13; ++k) explosion_table[1].types[k] = true;
        for (auto& [name, bytes] : tools::SampleEffectFiles()) grass_files_.Put(name, std::move(bytes));
        GameTick = 200;
        FogOffMode = 1;
        InstallEffectLists();
        StartView(480, 320, 200, 200);
        LoadMiscSprites();
        LoadExplosionSprites();
        LoadMissileSprites();
        LoadLaserPictures();
        SeedEffectStreams();
    }
    struct TLists {
        std::vector<session::TStreamMissile> missiles;
        std::vector<std::array<int32_t, 6>> explosions;
        std::vector<std::array<int32_t, 7>> spots;
        std::vector<std::array<int32_t, 10>> lasers;
        session::TStreamWind wind;
        session::TStreamViewSettings view;
    };
    static TLists Lists() {
        return {ViewMissiles(), ViewExplosions(), ViewGroundSpots(), ViewLasers(), ViewStreamWind(), ViewStreamSettings()};
    }
    static std::vector<uint8_t> FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream as a saved game holds it: binary, read back from its bytes,
    // with nodes.bin beside it in the data files.
    void ReadBack() {
        std::vector<uint8_t> bytes = FileBytes(folder_ + "map.bin");
        ASSERT_FALSE(bytes.empty());
        grass_files_.Put("nodes.bin", FileBytes(folder_ + "nodes.bin"));
        session::ReadGameStateBytes(std::move(bytes), "", true);
    }
    std::string folder_;
    int32_t saved_tick_ = 0;
};

bool SameMissiles(const std::vector<session::TStreamMissile>& a, const std::vector<session::TStreamMissile>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0) return false;
    return true;
}

TEST_F(ViewStreamTest, EffectsInFlightComeBackWhereTheyWere) {
    StartBattleView();
    TStrela& s = *GetFreeProjectile();
    s.Setup(-1, {260, 330, 20}, {560, 420, 20}, true, 0, 1, 30, 85);
    s.hit_kind = 1, s.hit_col = 30, s.hit_row = 28;
    s.active = true;
    for (int32_t t = 0; t < 14; ++t) ++GameTick, StepProjectiles();
    AddExplosion(30, 24, 6, true, 5, 0, 1);
    std::string why;
    ASSERT_TRUE(RestoreLaser(TLaser{420, 380, 120, 620, 300, 77, 10, -1, 6, 1}, why)) << why;
    TWind w;
    w.start = 3, w.current = 9, w.end = 1000, w.previous = 1, w.strength = 2, w.target = 3, w.scatter = 4;
    RestoreWind(w);
    SetBirdSettings(7, 30);
    SetWantedWaterAnims(12);
    SetWaterLook(0x102030, 5);
    ASSERT_EQ(ActiveProjectileCount(), 1);
    ASSERT_EQ(ActiveExplosionCount(), 1);
    ASSERT_EQ(ActiveGroundSpotCount(), 1);
    DrawGameView();
    SavePNG("stream_effects_written");
    const uint64_t before = LayerHash(GetObjectLayer());
    const TLists written = Lists();

    WriteGameStateFile(folder_, "map.bin");
    ClearEffectLists();
    ClearGroundSpots();
    ResetWind();
    ResetBirds();
    ResetWaterSettings();
    ASSERT_EQ(ActiveProjectileCount(), 0);
    ReadBack();

    const TLists read = Lists();
    EXPECT_TRUE(SameMissiles(written.missiles, read.missiles));
    EXPECT_EQ(written.explosions, read.explosions);
    EXPECT_EQ(written.spots, read.spots);
    EXPECT_EQ(written.lasers, read.lasers);
    // The wind's clock comes back; its strengths take the fixed values.
    EXPECT_EQ(read.wind.time[1], 9);
    EXPECT_DOUBLE_EQ(read.wind.strength[1], 52.0);
    EXPECT_EQ(read.view.birds, 7);
    EXPECT_EQ(read.view.bird_percent, 30);
    EXPECT_EQ(read.view.waves, 12);
    EXPECT_EQ(WaterTint(), 0x102030u);
    EXPECT_EQ(WaterDivisor(), 5);

    RestoreWind(w); // the drawing does not read the wind; the frame must match anyway
    BuildSectors();
    RequestFullRedraw();
    DrawGameView();
    SavePNG("stream_effects_loaded");
    EXPECT_EQ(LayerHash(GetObjectLayer()), before);
}

// What shows through the water is the game state's first water colour, its
// default when the record gives none; a saved game writes it back.
TEST_F(ViewStreamTest, WaterTintIsTheFirstWaterColour) {
    session::TStreamViewSettings s;
    ApplyViewStreamSettings(s);
    EXPECT_EQ(WaterTintColor, TColorToPixel16(0xE8E860));
    s.water[0] = 0x00FF00;
    ApplyViewStreamSettings(s);
    EXPECT_EQ(WaterTintColor, TColorToPixel16(0x00FF00));
    EXPECT_EQ(ViewStreamSettings().water[0], 0x00FF00);
    ApplyViewStreamSettings(session::TStreamViewSettings{});
}

TEST_F(ViewStreamTest, SmokeRingsGoWithTheirVehicles) {
    StartBattleView();
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 26, vc.y = 26, vc.chassis = 1, vc.life = 100, vc.side = 1;
    tjednotka* a = CreateVehicle(vc);
    ASSERT_NE(a, nullptr);
    StartSmoke(a, 0, 12);
    for (int32_t t = 0; t < 120; ++t) ++GameTick, SetSmokeStrength(a, 2), StepSmoke(a);
    const tvehicle* v = AsVehicle(a);
    const std::vector<session::TStreamSmokeElement> ring = ViewSmokeRing(v);
    const std::array<int32_t, 3> intensity = ViewSmokeIntensity(v);
    ASSERT_GT(ring.size(), 1u);
    EXPECT_EQ(intensity[1], 6); // the maximum delay of rate 2

    const int32_t number = a->number;
    WriteGameStateFile(folder_, "map.bin");
    ClearSmoke();
    ReadBack();
    const tvehicle* back = AsVehicle(GetObjectByNumber(number));
    ASSERT_NE(back, nullptr);
    const std::vector<session::TStreamSmokeElement> again = ViewSmokeRing(back);
    ASSERT_EQ(again.size(), ring.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(again[i].life, ring[i].life) << i;
        for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(again[i].values[k], ring[i].values[k]) << i;
    }
    EXPECT_EQ(ViewSmokeIntensity(back), intensity);
}

// A set of n frames of 2 x 2 pixels.
std::vector<uint8_t> FrameSet(int32_t n) {
    namespace enc = spriteenc;
    std::vector<enc::TFrame> frames(static_cast<size_t>(n));
    for (enc::TFrame& f : frames) {
        f.width = f.height = 2;
        f.ox = -1, f.oy = -2;
        f.data = enc::EncodeZ({5, 6, 7, 8}, {1, 1, 1, 1}, 2, 2);
    }
    return enc::WritePicSet('Z', frames);
}

// A body and a wreck read back from a saved game by a program that has not
// drawn them yet: their sprites load with them, and the pool and the sinking
// go on from their age instead of starting again.
TEST_F(ViewStreamTest, RemainsComeBackAsOldAsTheyWere) {
    tdefhuman.classes[1].symbols[1][0] = "t_man";
    tdefvehicles.chassis[1].symbol = "t_car";
    grass_files_.Put("people\\t_man-fal.gmz", FrameSet(72));
    grass_files_.Put("vehicles\\p-t_car.gmz", FrameSet(6 * 89));
    for (int32_t k = 1; k <= kBloodKinds; ++k) grass_files_.Put("misc\\krev" + std::to_string(k) + ".gmz", FrameSet(13));
    StartBattleView();
    TViewCombatHooks hooks;
    SetCombatHooks(&hooks);
    GameTick = 1000;
    tremains body, wreck;
    body.x = 30, body.y = 24, body.dir = 1, body.nation = 1, body.sex = 1, body.class_ = 1, body.side = 1;
    wreck.x = 33, wreck.y = 26, wreck.dir = 3, wreck.chassis = 1, wreck.side = 2;
    ASSERT_NE(CreateRemains(body), nullptr);
    ASSERT_NE(CreateRemains(wreck), nullptr);
    // 3000 ticks later, as the remains' ageing counts them.
    GameTick = 4000;
    for (tremains* r = RemainsList; r != nullptr; r = r->next) r->counter = 3000;
    const auto pictures = [] {
        DrawViewRemains(false, GameTick);
        // Place, depth, frame and the pool's kind (0 for a body).
        std::vector<std::array<int32_t, 5>> items;
        for (int32_t id = 1; id <= 1000; ++id)
            if (const TRegPic* pic = RemainsPicture(id))
                for (const TRegPicItem* i : pic->items) {
                    int32_t kind = 0;
                    for (int32_t k = 1; k <= kBloodKinds; ++k)
                        if (BloodSets[k].get() == i->set) kind = k;
                    items.push_back({i->x, i->y, i->z, i->frame, kind});
                }
        std::sort(items.begin(), items.end());
        return items;
    };
    const auto before = pictures();
    // Pool and body of each: the pool at frame (10000 - 3000) x 12 / 9000 + 1,
    // the bodies sunk (3000 - 1000) x 16 / 10000 pixels.
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const auto& i) { return i[3] == 10; }), 2);
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const auto& i) { return i[2] == 32 - 3; }), 2);
    std::vector<int32_t> variants;
    for (const tremains* r = RemainsList; r != nullptr; r = r->next) variants.push_back(r->variant);

    WriteGameStateFile(folder_, "map.bin");
    RemoveAllRemains();
    ForgetReportedDecorations();
    ClearSpriteTables();
    ASSERT_FALSE(SlotLoaded(HumanFallSets[1][1][1]));
    ReadBack();

    std::vector<int32_t> read_variants;
    for (const tremains* r = RemainsList; r != nullptr; r = r->next) {
        EXPECT_EQ(r->counter, 3000);
        read_variants.push_back(r->variant);
    }
    EXPECT_EQ(read_variants, variants);
    EXPECT_TRUE(SlotLoaded(HumanFallSets[1][1][1]));
    EXPECT_TRUE(SlotLoaded(ChassisSets[1]));
    EXPECT_EQ(pictures(), before);
    RemoveAllRemains();
    SetCombatHooks(nullptr);
    tdefhuman.classes[1].symbols[1][0].clear();
    tdefvehicles.chassis[1].symbol.clear();
}

// A person whose colours the game state holds apart from its face's (a
// mission map's record gives none) is drawn in the stream's colours after
// the load, as the game that wrote it drew the person, not in its face's.
TEST_F(ViewStreamTest, APersonReadBackWearsTheColoursOfTheStream) {
    tdefhuman.classes[1].symbols[1][0] = "t_man";
    grass_files_.Put("people\\t_man-fal.gmz", FrameSet(72));
    StartBattleView();
    // The overview palette carries the person's two colours in its segments 2 and 3.
    tspritepal overview;
    for (int32_t i = 0; i < 512; ++i) overview.c[i] = static_cast<uint16_t>(i * 97);
    PeopleOverviewPalette = &overview;
    thumancreate p;
    p.placed = 1, p.x = 30, p.y = 24, p.side = 1, p.nation = 1, p.life = 1000, p.class_ = 1, p.sex = 1;
    tclovek* h = CreateHuman(p);
    ASSERT_NE(h, nullptr);
    h->colour1 = 0x102030, h->colour2 = 0x405060, h->colour_code = "1b";
    PrepareObjectPalettes(h);
    ASSERT_NE(ObjectPalettesOf(h)->overview, nullptr);
    const tspritepal drawn = *ObjectPalettesOf(h)->overview;
    const int32_t number = h->number;

    WriteGameStateFile(folder_, "map.bin");
    ReadBack();
    const tclovek* back = AsHuman(GetObjectByNumber(number));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->colour1, 0x102030);
    ASSERT_NE(ObjectPalettesOf(back)->overview, nullptr);
    EXPECT_EQ(std::memcmp(ObjectPalettesOf(back)->overview->c, drawn.c, sizeof drawn.c), 0);
    DestroyAllObjects();
    PeopleOverviewPalette = nullptr;
    tdefhuman.classes[1].symbols[1][0].clear();
}

// Damaged records of every table fail the load with the table's name.
TEST_F(ViewStreamTest, BadRecordsFailTheLoad) {
    StartBattleView();
    session::TStreamMissile m;
    m.params[0] = 12; // no such kind
    const struct {
        const char* table;
        std::function<void()> set;
    } cases[] = {
        {"missiles", [&] { SetViewMissiles({m}); }},
        {"explosions", [] { SetViewExplosions({{{30, 24, 9, 1, 1, 0}}}); }},
        {"craters", [] { SetViewGroundSpots({{{1, 999, 999, 6, 1, 1, 0}}}); }},
        {"lasers", [] { SetViewLasers({{{0, 0, 0, 1, 1, 77, 10, -1, 0, 7}}}); }},
        {"time-lapser sparks", [] { SetViewLapserAnims({{{0, 0, 0, 999}}}); }},
    };
    for (const auto& c : cases) {
        try {
            c.set();
            ADD_FAILURE() << c.table << " took a bad record";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace korv
