// The object sprite tables and per-object palettes over the sample rules:
// sprites load once per kind, missing files register nothing, the frame
// check, the names of building and fixed sets, the colour segments of
// humans and vehicles, and creation giving the same state with the display's
// hooks as without them.
#include "graphics/sprite_tables.h"

#include <gtest/gtest.h>

#include "graphics/color_profile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/object_palettes.h"
#include "graphics/sprite_hooks.h"
#include "tools/sprite_encode.h"
#include "world/economy/base_services.h"
#include "world/map/envelement.h"
#include "world/rules/def_sides.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/creation.h"
#include "world/units/queries.h"

namespace korv {
namespace {

namespace enc = korv::spriteenc;

// Builds a set of 1 x 1 frames. Frame i holds index 1 + i % 200, so neighbouring frames differ and
// index 0 is not used; frame 200 repeats frame 0. The pixel data is X-encoded whatever letter is
// passed as the kind.
enc::Bytes SetOf(int32_t frames, char kind = 'X') {
    std::vector<enc::TFrame> list;
    for (int32_t i = 0; i < frames; ++i) {
        enc::TFrame f;
        f.width = f.height = 1;
        f.data = enc::EncodeX({static_cast<int16_t>(1 + i % 200)});
        list.push_back(f);
    }
    return enc::WritePicSet(kind, list);
}

// The largest entry is 255 * 97 = 24735, so nothing wraps and all 256 colours differ.
std::vector<uint16_t> Ramp() {
    std::vector<uint16_t> c(256);
    for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<uint16_t>(i * 97);
    return c;
}

// Puts made-up sprite files in memory next to the sample rules. The tables, palettes and registry
// under test are global, so each test has to start and end with them empty.
class SpriteTables : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        SetDataSources({&files_, source_}, {source_});
        // Another test switches this global on, so it is set here for each test.
        UseFrameTables = false;
    }
    void TearDown() override {
        ClearObjectTable();
        FreeAllObjectPalettes();
        // A slot that stayed filled would not be loaded again, and the next test would see this
        // one's sprites.
        ClearSpriteTables();
        FreeFixedSprites();
        PaletteRegistry().clear();
        // The global source list holds a pointer to files_, which dies with the fixture, so it has
        // to be dropped here.
        SetDataSources({source_}, {source_});
        ObjMapWorld::TearDown();
    }
    // A sprite N: its set under the extension, and a palette for .gmz/.gmx.
    void Sprite(const std::string& name, const std::string& ext, int32_t frames) {
        files_.Put(name + ext, SetOf(frames));
        // The palette goes by the bare name, without the extension. Shadow sets (.gms) get none.
        if (ext == ".gmz" || ext == ".gmx") files_.Put(name + ".p16", enc::WriteP16(Ramp()));
    }
    // Body and fall sets with the frame count of the class, and shadows.
    void Human(int32_t nation, int32_t class_, int32_t sex, int32_t frames = -1) {
        const std::string n = "people\\" + HumanSpriteName(nation, class_, sex);
        // A negative count asks for the number the rules demand, six times the class's anim_count;
        // any other value is used as it is, so a test can make a wrong set.
        const int32_t count = frames >= 0 ? frames : 6 * tdefhuman.classes[class_].anim_count;
        for (const std::string& s : {n, n + "-fal"}) Sprite(s, ".gmz", count), Sprite(s, ".gms", count);
    }
    static size_t Registered() { return PaletteRegistry().size(); }
    TMemoryDataSource files_;
};

TEST_F(SpriteTables, HumanSpritesLoadOncePerNationClassAndSex) {
    ASSERT_FALSE(HumanSpriteName(1, 1, 1).empty());
    Human(1, 1, 1);
    Sprite("people\\m-3head", ".gmz", 4);
    LoadHumanSprites(1, 1, 1, 3);
    EXPECT_TRUE(SlotLoaded(HumanBodySets[1][1][1]));
    EXPECT_TRUE(SlotLoaded(HumanFallShadows[1][1][1]));
    EXPECT_TRUE(SlotLoaded(HeadSets[1][3]));
    EXPECT_EQ(Registered(), 2u); // body and fall; heads are not registered
    // The registered index is worked out from the arguments of the load; here it comes to 3.
    EXPECT_EQ(PaletteRegistry()[0]->index, 1 * 2 + 1);
    // The same request again must find the slots filled; a second load would raise the registry
    // above 2.
    LoadHumanSprites(1, 1, 1, 3);
    EXPECT_EQ(Registered(), 2u);
}

TEST_F(SpriteTables, MissingFilesFillTheSlotButRegisterNothing) {
    LoadHumanSprites(2, 1, 2, 1);
    // The slot holds a set object whose Loaded is false, which marks the attempt as made. Palette
    // and shadow stay null, so code that uses a slot must look at more than the pointer.
    ASSERT_NE(HumanBodySets[2][1][2], nullptr);
    EXPECT_FALSE(HumanBodySets[2][1][2]->Loaded);
    EXPECT_EQ(HumanBodyPalettes[2][1][2], nullptr);
    EXPECT_EQ(HumanBodyShadows[2][1][2], nullptr);
    EXPECT_EQ(Registered(), 0u);
    // A filled slot is never loaded again, even once the file is there.
    Human(2, 1, 2);
    LoadHumanSprites(2, 1, 2, 1);
    EXPECT_FALSE(HumanBodySets[2][1][2]->Loaded);
}

TEST_F(SpriteTables, ABodySetOfTheWrongFrameCountIsAnError) {
    // Five frames can never be right, since the expected count is a multiple of six.
    Human(1, 2, 1, 5);
    const int32_t want = 6 * tdefhuman.classes[2].anim_count;
    try {
        // The last argument is the unit number, which is passed just to appear in the error text.
        LoadHumanSprites(1, 2, 1, 1, 77);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The full text is compared, including the nation, class and sex, the count found, and the
        // expected count both as a product and as a total.
        EXPECT_EQ(std::string(e.what()), "unit:77 narod:1povolani:2pohlaqv:1 " + HumanSpriteName(1, 2, 1) +
                                             ".count=5 != 6*" + std::to_string(want / 6) + "(" +
                                             std::to_string(want) + ")");
    }
}

TEST_F(SpriteTables, VehiclePartsWithFrameTablesAndTheSecondWeapon) {
    tdefchassis& ch = tdefvehicles.chassis[1];
    // The weapon rules are global and edited below, so both entries are saved first.
    const tdefweapon saved8 = tdefvehicles.weapons[8], saved15 = tdefvehicles.weapons[15];
    tdefvehicles.weapons[8].symbol = "gun8", tdefvehicles.weapons[8].modify_chassis = false;
    tdefvehicles.weapons[15].symbol = "gun15";
    UseFrameTables = true;
    const std::string chassis = "vehicles\\p-" + ch.symbol;
    Sprite(chassis, ".gmz", 2), Sprite(chassis, ".gms", 2);
    // Three table entries over two stored frames. Pictures count from 1, so pictures 1 and 2 both
    // show stored frame 0 and picture 3 shows frame 1.
    files_.Put(chassis + ".fst", enc::WriteFrameTable({0, 0, 1}));
    Sprite("vehicles\\gun8", ".gmz", 1), Sprite("vehicles\\gun15", ".gmz", 1);
    // Weapon 8 alone is asked for; the check on set 15 at the end shows that it brings the second
    // weapon's set along.
    LoadVehicleSprites(1, 0, 0, 8);
    // The rules are put back before the first ASSERT, because a failing ASSERT leaves the function
    // at once and would skip the restoring.
    tdefvehicles.weapons[8] = saved8, tdefvehicles.weapons[15] = saved15;
    ASSERT_TRUE(SlotLoaded(ChassisSets[1]));
    // The table is read for the set and again for its shadow.
    EXPECT_EQ(ChassisSets[1]->GetPic(2), ChassisSets[1]->GetPic(1));
    ASSERT_TRUE(SlotLoaded(ChassisShadows[1]));
    EXPECT_EQ(ChassisShadows[1]->GetPic(2), ChassisShadows[1]->GetPic(1));
    EXPECT_TRUE(SlotLoaded(WeaponSets[8]));
    EXPECT_TRUE(SlotLoaded(WeaponSets[15]));
}

TEST_F(SpriteTables, NamesOfBuildingsAndFixedSets) {
    int32_t kind = 0;
    for (int32_t k = 1; k <= MaxBuildings && kind == 0; ++k)
        if (tdefbuildings.buildings[k].nation == 2 && !tdefbuildings.buildings[k].ident.empty()) kind = k;
    ASSERT_NE(kind, 0) << "the sample rules have a kind of nation 2";
    const std::string k = tdefbuildings.buildings[kind].ident;
    // Pairs of produced and expected text. The animation name carries its two numbers in reverse
    // order of the arguments: 3, 2 ends in _2_3. A building number or cursor number without a
    // sprite gives an empty name.
    const struct {
        std::string got, want;
    } cases[] = {
        {BuildingSpriteName(kind, 1), "buildings\\Ar\\b-" + k + "\\b-" + k + "_1"},
        {BuildingAnimSpriteName(kind, 3, 2), "buildings\\Ar\\b-" + k + "\\a-" + k + "_2_3"},
        {BuildingSpriteName(kind, 6), ""},
        {IntToStr2(0), "00"},
        {IntToStr2(7), "07"},
        {IntToStr2(29), "29"},
        {CursorFileName(19), "Move-UnpassableTerrain"},
        {CursorFileName(13), ""},
        {CursorFileName(85), "Clock"},
        {LogoFileNames()[5], "misc\\loga\\logo_mina_remote"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(LogoFileNames().size(), 25u);
}

TEST_F(SpriteTables, SequencesStopAtTheFirstMissingFile) {
    // Number 3 is left out on purpose: loading must stop there with a count of 3 and not reach
    // file 4, although it exists.
    for (int32_t i : {0, 1, 2, 4}) Sprite("efects\\lapser\\time_lapser_" + std::to_string(i), ".gma", 1);
    LoadMiscSprites();
    EXPECT_EQ(TimeLapserCount, 3);
    EXPECT_EQ(TimeLapserSets[3], nullptr);
    EXPECT_EQ(TimeLapserSets[4], nullptr);
    // No file of this sequence was put in memory, so it ends before its first entry.
    EXPECT_EQ(SibContainerCount, 0);
}

TEST_F(SpriteTables, OnlyTreesAndBouldersLoadEnvironmentSprites) {
    // This global is part of the file names built below. TearDown does not reset it, so the test
    // clears it at its end.
    EnvironmentSetName = "summer";
    int32_t tree = 0, other = 0;
    for (int32_t n = 1; n <= MaxEnviroments; ++n) {
        if (!tdefenviroments.sets[n].defined) continue;
        // Takes the first defined set of type 2 and the first whose type is neither 2 nor 3. The
        // rules must have the former; the latter is optional and its checks are skipped when it is
        // 0.
        if (tdefenviroments.sets[n].type == 2 && tree == 0) tree = n;
        if (tdefenviroments.sets[n].type != 2 && tdefenviroments.sets[n].type != 3 && other == 0) other = n;
    }
    ASSERT_NE(tree, 0);
    for (int32_t n : {tree, other}) {
        if (n == 0) continue;
        const std::string name = "enviroment\\summer-" + tdefenviroments.sets[n].name;
        // Both sets get files, so a slot that stays empty is due to the type and not to a missing
        // file.
        Sprite(name, ".gmz", 1), Sprite(name, ".gms", 1);
        tenvelement e;
        e.set = static_cast<uint8_t>(n);
        LoadEnvironmentSprites(&e);
    }
    EXPECT_TRUE(SlotLoaded(EnvironmentShadows[tree]));
    ASSERT_EQ(Registered(), 1u);
    // Registry names are cut to 40 characters, prefix included, so a long set name loses its end.
    EXPECT_EQ(PaletteRegistry()[0]->name, ("STree: " + tdefenviroments.sets[tree].name).substr(0, 40));
    if (other != 0) {
        EXPECT_EQ(EnvironmentSets[other], nullptr);
    }
    EnvironmentSetName.clear();
}

// The entries of segment k as the ramp of a colour over a base palette.
bool SegmentIs(const tspritepal* p, const tspritepal& base, int32_t k, TColor colour) {
    // Segment k covers entries 24k - 23 to 24k: 1 to 24 for the first, 25 to 48 for the second,
    // with entry 0 in none. The expected ramp comes from SetSegment itself, so this checks which
    // colour went into which segment, not how a ramp is computed.
    tspritepal want = base;
    SetSegment(&want, k, colour);
    for (int32_t i = 24 * k - 23; i <= 24 * k; ++i)
        if (p->c[i] != want.c[i]) return false;
    return true;
}

TEST_F(SpriteTables, AHeadOfNumberThreeKeepsItsHairColourOnlyOnTheHead) {
    tspritepal base;
    for (int32_t i = 0; i < 256; ++i) base.c[i] = static_cast<uint16_t>(i * 131);
    ASSERT_LT(tdefhuman.classes[1].class_type, 6);
    // The shared palettes are set directly, so the test needs no sprite files.
    HumanBodyPalettes[1][1][1] = ClonePalette(&base);
    HumanFallPalettes[1][1][1] = ClonePalette(&base);
    HeadPalettes[1][3] = ClonePalette(&base);
    auto* h = static_cast<tclovek*>(Bare(kKindHuman, 1, 5, 5));
    h->nation = 1, h->class_ = 1, h->sex = 1, h->side = 2;
    // The head number 3 selects HeadPalettes[1][3], filled above.
    h->colour_digit = 3, h->colour_code = "3B";
    h->colour1 = 0x203040, h->colour2 = 0x00C0FF;
    priprav_paletu_pro_cloveka(h);
    const TObjectPalettes* p = ObjectPalettesOf(h);
    ASSERT_NE(p, nullptr);
    const TColor side = static_cast<TColor>(tdefsides.sides[2].color);
    EXPECT_TRUE(SegmentIs(p->body, base, 1, side));
    EXPECT_TRUE(SegmentIs(p->body, base, 2, 0x203040));
    EXPECT_TRUE(SegmentIs(p->head, base, 3, 0x00C0FF));
    // Segment 3 is where the palettes part: the head gets colour2, while the fall palette gets a
    // fixed brown. Segments 1 and 2 carry the side's colour and colour1.
    EXPECT_TRUE(SegmentIs(p->fall, base, 3, RGBColor(0x60, 0x30, 0x30)));
    EXPECT_TRUE(SegmentIs(p->fall, base, 2, 0x203040));
    EXPECT_EQ(p->overview, nullptr); // no overview palette loaded
    FreeObjectPaletteCopies(h);
    // Once the copies are freed the lookup gives null, so a pointer taken earlier must not be used
    // any more.
    EXPECT_EQ(ObjectPalettesOf(h), nullptr);
}

TEST_F(SpriteTables, ADriverlessVehicleShowsItsSideDarkenedAndRecolouringIsStable) {
    tspritepal base;
    for (int32_t i = 0; i < 256; ++i) base.c[i] = static_cast<uint16_t>(0x8410 + i);
    ChassisPalettes[1] = ClonePalette(&base);
    auto* v = static_cast<tvehicle*>(Bare(kKindVehicle, 1, 5, 5, 0, 2));
    v->chassis = 1, v->control = 1, v->vtype = 1;
    // The darkening depends on this, so it is checked first; otherwise a change in the rules would
    // look like a palette error.
    ASSERT_TRUE(NeedsDriver(v));
    priprav_paletu_pro_vozidlo(v);
    TObjectPalettes* p = ObjectPalettesOf(v);
    ASSERT_NE(p, nullptr);
    const TColor side = static_cast<TColor>(tdefsides.sides[2].color);
    EXPECT_TRUE(SegmentIs(p->chassis, base, 1, DarkenTColor(side)));
    const tspritepal first = *p->chassis;
    // The copy is changed on purpose. Recolouring has to start again from the shared palette; if
    // it worked on the copy, each call would drift further from the first result.
    BrightenPalette(p->chassis, 0.7);
    RecolorVehiclePalettes(v);
    // All 512 entries are compared, not just the 256 of the base ramp, so the second half of the
    // palette must be restored as well.
    for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(p->chassis->c[i], first.c[i]) << i;
    EXPECT_EQ(v->redraw, 1);
}

TEST_F(SpriteTables, CursorCopiesTakeTheFourCursorColours) {
    Sprite("cursors\\default", ".gmx", 1);
    LoadCursorSprites();
    ASSERT_NE(CursorPalettes[1][0], nullptr);
    // Copy 0 is the palette as loaded; 1 to 4 are that palette with the first segment recoloured.
    const tspritepal base = *CursorPalettes[1][0];
    const TColor colours[] = {RGBColor(0x7F, 0x7F, 0x7F), RGBColor(0x70, 0xCF, 0x70), RGBColor(0xCF, 0x70, 0x70),
                              RGBColor(0xFF, 0xFF, 0)};
    for (int32_t k = 1; k <= 4; ++k) EXPECT_TRUE(SegmentIs(CursorPalettes[1][k], base, 1, colours[k - 1])) << k;
    // This cursor has no file here, so it must get no coloured copies either.
    EXPECT_EQ(CursorPalettes[2][1], nullptr);
}

// Creating people of every class, vehicles, buildings and trees gives the
// same state hash at every step with the display's hooks as without them.
TEST_F(SpriteTables, CreationGivesTheSameStateWithTheDisplaysHooks) {
    // Files are made for each combination that has a sprite name, so the run with hooks really
    // loads sets and palettes.
    for (int32_t n = 1; n <= 3; ++n)
        for (int32_t c = 1; c <= 7; ++c)
            for (int32_t s = 1; s <= 2; ++s)
                if (!HumanSpriteName(n, c, s).empty()) Human(n, c, s);
    // Builds the same world from scratch and returns the state hash after each creation. Tables,
    // palettes and random streams are reset each time, so the hooks are the one intended
    // difference between runs.
    const auto run = [&](bool view) {
        // A fresh world for each run.
        ObjMapWorld::TearDown();
        FreeAllObjectPalettes();
        ClearSpriteTables();
        ObjMapWorld::SetUp();
        SetDataSources({&files_, source_}, {source_});
        SeedRandomStreams(4242);
        if (view) InstallSpriteHooks();
        else InstallBaseServices();
        std::vector<uint64_t> hashes;
        // Nation, sex and class repeat every 3, 2 and 7 steps, which share no factor, so 42 steps
        // meet each combination exactly once.
        for (int32_t i = 0; i < 42; ++i) {
            thumancreate p;
            p.side = 1 + i % 3, p.nation = 1 + i % 3, p.life = 1000, p.placed = 1;
            // Each person gets a cell of their own: step 29 lands on 31, 2 and step 30 on 2, 3.
            p.x = 2 + i % 30, p.y = 2 + i / 30;
            p.sex = static_cast<uint8_t>(1 + i % 2), p.class_ = static_cast<uint8_t>(1 + i % 7);
            CreateHuman(p);
            // Hashing after each object, not once at the end, lets a mismatch point to the
            // creation that caused it.
            hashes.push_back(ComputeStateHash());
        }
        tvehiclecreate v;
        v.placed = 1, v.x = 10, v.y = 10, v.side = 1, v.nation = 1, v.life = 1000;
        v.chassis = 1, v.engine = 1, v.control = 1, v.weapon = 1, v.fuel = 50;
        CreateVehicle(v);
        hashes.push_back(ComputeStateHash());
        tbuildingcreate b;
        b.kind = 3, b.placed = 1, b.x = 20, b.y = 15, b.side = 1, b.nation = 1, b.life = 1000;
        CreateBuilding(b);
        hashes.push_back(ComputeStateHash());
        tenvcreate e;
        e.x = 30, e.y = 20, e.set = 1, e.element = 1;
        CanPlaceEnvironment(e);
        const tenvelement* made = CreateEnvironmentElement(e);
        // The picture is attached by the hooks alone, so it must be missing in the bare run, and
        // still leave the hashes equal.
        EXPECT_EQ(made != nullptr && made->picture != nullptr, view && made != nullptr);
        hashes.push_back(ComputeStateHash());
        return hashes;
    };
    // Two runs without hooks come first. Their equality shows that the setup repeats exactly, so a
    // later difference can be blamed on the hooks.
    const auto bare0 = run(false);
    const auto bare = run(false);
    EXPECT_EQ(bare0, bare);
    EXPECT_EQ(ObjectPaletteCount(), 0u);
    const auto shown = run(true);
    // Guards against an empty comparison: with 42 people created, the hooks must have made
    // palettes for them.
    EXPECT_GT(ObjectPaletteCount(), 40u);
    EXPECT_TRUE(SlotLoaded(HumanBodySets[1][1][1]));
    EXPECT_EQ(bare, shown);
    DestroyAllEnvironmentElements();
}

} // namespace
} // namespace korv
