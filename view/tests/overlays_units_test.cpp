// The unit overlays: bar, cargo and group-number frames, map mark pictures,
// the message and subtitle overlays with their wrapping, click letters, and a
// picture of bars over the map.
#include <gtest/gtest.h>

#include "graphics/font.h"
#include "graphics/layer_text.h"
#include "graphics/reg_back.h"
#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "graphics/tests/test_util.h"
#include "tools/sprite_encode.h"
#include "tools/sample_effects.h"
#include "view/effects/lasers.h"
#include "view/effects/order_markers.h"
#include "view/effects/smoke.h"
#include "view/overlays/view_effect_pass.h"
#include "view/view_hooks.h"
#include "world/economy/mapmarks.h"
#include "world/rules/def_buildings.h"
#include "script/areas.h"
#include "view/overlays/area_markers.h"
#include "view/overlays/message_lines.h"
#include "view/overlays/overlay_screen.h"
#include "view/overlays/unit_overlays.h"
#include "view_fixture.h"

namespace korv {
namespace {

// Each cargo slot gives one mark per ten units, rounded half up: 4 gives none, 5 gives one, 15
// gives two. The marks of the last slot come first, so {10, 20, 0, 6} becomes 4, 1, 2, 2. In the
// last case 30 and 75 ask for 3 + 8 marks, and the limit of ten drops the eighth mark of kind 3.
TEST(UnitBars, CargoMarks) {
    const struct {
        std::array<int32_t, 4> cargo;
        std::vector<int32_t> want;
    } cases[] = {
        {{5, 0, 0, 0}, {1}},
        {{4, 0, 0, 0}, {}},
        {{0, 0, 0, 15}, {4, 4}},
        {{10, 20, 0, 6}, {4, 1, 2, 2}},
        {{100, 100, 100, 100}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}}, // never more than 10
        {{30, 0, 75, 0}, {1, 1, 1, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(CargoMarkFrames(c.cargo.data()), c.want) << c.cargo[0] << "," << c.cargo[3];
}

// Digits stand 8 pixels apart. One digit sits at 0, two at 0 and 8, and three at -8, 0 and 8. Both
// 0 and 1000 give an empty list, which is how an object without a group number gets no digits.
TEST(UnitBars, GroupDigits) {
    auto digits = [](int32_t n) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (const TGroupDigit& d : GroupNumberDigits(n)) v.push_back({d.dx, d.digit});
        return v;
    };
    using V = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(digits(7), (V{{0, 7}}));
    EXPECT_EQ(digits(70), (V{{0, 7}, {8, 0}}));
    EXPECT_EQ(digits(700), (V{{-8, 7}, {0, 0}, {8, 0}}));
    EXPECT_EQ(digits(0), V{});
    EXPECT_EQ(digits(1000), V{});
}

// The person bar has 20 steps and frame 1 is empty, so full life is 20 + 1 = 21. A living person
// shows at least one step: 1 of 1000 rounds down to step 0 but still gives frame 2, and only life
// 0 gives frame 1. The wounded run lies 21 frames higher: half life is 10 + 1 + 21 = 32.
TEST(UnitBars, Frames) {
    EXPECT_EQ(PersonHealthFrame(1000, 1000, false), 21);
    EXPECT_EQ(PersonHealthFrame(1, 1000, false), 2);
    EXPECT_EQ(PersonHealthFrame(0, 1000, false), 1);
    EXPECT_EQ(PersonHealthFrame(500, 1000, true), 32);
    EXPECT_EQ(VehicleHealthFrame(1000, 1000), 41);
    EXPECT_EQ(VehicleHealthFrame(1, 1000), 2);
    // Vehicle bars have 40 steps, so half a tank is step 20. The third argument picks the run of
    // frames: 20 + 83 = 103 for 2 and 20 + 42 = 62 for 1. A tank of size 0 gives the empty frame
    // 42 instead of a division by zero.
    EXPECT_EQ(VehicleFuelFrame(50, 100, 2), 103);
    EXPECT_EQ(VehicleFuelFrame(50, 100, 1), 62);
    EXPECT_EQ(VehicleFuelFrame(0, 0, 1), 42);
    EXPECT_EQ(VehicleSelectionFrame(false, false, false, false, true), 3);
    EXPECT_EQ(VehicleSelectionFrame(true, true, true, true, false), 7 + 2 + 8 + 22 + 1);
    EXPECT_EQ(BuildingHealthFrame(1000, 1000, false), 81);
    // The last argument switches a building from the bar of 80 steps to the one of 40, so full
    // life is frame 81 or 41.
    EXPECT_EQ(BuildingHealthFrame(1000, 1000, true), 41);
    for (int32_t w : {12, 32, 51}) EXPECT_TRUE(IsCargoWeapon(w));
    EXPECT_FALSE(IsCargoWeapon(11));
}

// An animated mark has a divisor and frame 0, since its frame is worked out at drawing time; a
// fixed one has divisor 0 and its frame set here. Kinds -100 to 0 are fixed: the frame is (100 +
// kind) * 16 / 101 + 1, so -100 gives 1, -50 gives 8 and 0 gives 16. One step lower, -101 is an
// animated logo of its own.
TEST(MapMarks, Pictures) {
    const struct {
        int32_t kind;
        const char* logo;
        int32_t divisor, offset, frame, up;
    } cases[] = {
        {1, "ropa", 4, 20, 0, 0},    {2, "sib", 4, 20, 0, 0},        {3, "power_0", 8, 0, 0, 30},
        {6, "power_3", 8, 0, 0, 30}, {7, "lab", 4, 20, 0, 30},       {13, "ape", 4, 20, 0, 30},
        {10, "teleportexit", 4, 20, 0, 0}, {-101, "mina_remote", 4, 20, 0, 0},
        {-100, "mina", 0, 0, 1, 0},  {0, "mina", 0, 0, (100 * 16) / 101 + 1, 0}, {-50, "mina", 0, 0, (50 * 16) / 101 + 1, 0},
    };
    for (const auto& c : cases) {
        TMarkPicture p;
        ASSERT_TRUE(MapMarkPicture(c.kind, p)) << c.kind;
        EXPECT_EQ(p.logo, LogoIndex(c.logo)) << c.kind;
        // The equality above would also hold if both lookups came back negative, so a real index
        // is asked for as well.
        EXPECT_GE(p.logo, 0) << c.kind;
        EXPECT_EQ(p.divisor, c.divisor) << c.kind;
        EXPECT_EQ(p.offset, c.offset) << c.kind;
        EXPECT_EQ(p.frame, c.frame) << c.kind;
        EXPECT_EQ(p.up, c.up) << c.kind;
    }
    TMarkPicture p;
    // These two kinds lie just outside the range of the table, one above 13 and one below -101.
    EXPECT_FALSE(MapMarkPicture(14, p));
    EXPECT_FALSE(MapMarkPicture(-102, p));
    // The frame is (first argument + offset) / divisor, modulo the frame count, plus 1: (0 + 20) /
    // 4 = 5 gives 6, and (12 + 20) / 4 = 8 wraps to 1. A count of 0 gives frame 1 without taking
    // the modulo.
    EXPECT_EQ(AnimatedFrame(0, 4, 20, 8), 6);
    EXPECT_EQ(AnimatedFrame(12, 4, 20, 8), 1);
    EXPECT_EQ(AnimatedFrame(5, 4, 0, 0), 1);
}

TEST(ClickLetters, FramesAndRise) {
    EXPECT_EQ(ClickLetterFrame('L', 9), 1);
    EXPECT_EQ(ClickLetterFrame('a', 9), 6);
    // For 'x' the result is the second argument itself, while 'L' and 'a' above give their own
    // frames whatever 9 says.
    EXPECT_EQ(ClickLetterFrame('x', 4), 4);
    // Drawing is what uses up the letters: they start with 2 frames and no other call ages them
    // here. The third draw finds them already run out and must not push the count below 0.
    SetClickLetters("Ls", 100, 100, 2);
    EXPECT_EQ(ClickLetterFrames(), 2);
    DrawClickLetters();
    DrawClickLetters();
    DrawClickLetters();
    EXPECT_EQ(ClickLetterFrames(), 0);
}

// Stands in for the game on both sides of the overlays: the tests fill lines and speaker as input,
// and the drawing code writes its results into messages, subtitles and face. A slot keeps its last
// text until the drawing code sets it again.
struct TScreen : TOverlayScreenHook {
    std::vector<std::u16string> lines;
    std::u16string messages[kMessageOverlays];
    std::u16string subtitles[kSubtitleOverlays];
    const tjednotka* speaker = nullptr;
    // A marker value that is neither null nor a real object, so a ShowFace(nullptr) can be told
    // from no call at all. It may be compared but not dereferenced.
    const tjednotka* face = reinterpret_cast<const tjednotka*>(1);
    void SetMessageOverlay(int32_t i, const std::u16string& t) override { messages[i] = t; }
    void SetSubtitleOverlay(int32_t i, const std::u16string& t) override { subtitles[i] = t; }
    void ShowFace(const tjednotka* s, bool) override { face = s; }
    std::vector<std::u16string> DisplayLines() override { return lines; }
    const tjednotka* Speaker() override { return speaker; }
    std::u16string SpeakerLine() override { return u"Sergeant"; }
    std::u16string Subtitle() override { return u"move out"; }
};

class MessageLines : public ::testing::Test {
protected:
    void SetUp() override {
        // Every letter and the blank 9 pixels wide, one pixel apart: 40 letters fill 400 pixels.
        std::vector<test::GlyphSpec> g = {{' ', 9, 2, ' ', {}}};
        for (char16_t c = u'a'; c <= u'z'; ++c) g.push_back({c, 9, 2, c, {"#########"}});
        for (char16_t c = u'0'; c <= u'9'; ++c) g.push_back({c, 9, 2, c, {"#########"}});
        // Every wrapped line starts with the colour code ^FFFFFF, so the font needs these two
        // glyphs besides the small letters and digits.
        for (char16_t c : {u'^', u'F'}) g.push_back({c, 9, 2, c, {"#########"}});
        const std::vector<uint8_t> bytes = test::MakeFontFile("even", 2, g);
        // A fatal failure here ends SetUp before the globals are set, and gtest then skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(font_.Load(bytes.data(), bytes.size(), "even"));
        InitGameTextFont(&font_);
        SetOverlayScreenHook(&screen_);
    }
    void TearDown() override {
        // Both globals point at members of this fixture, which gtest destroys right after
        // TearDown, so they are taken back first.
        SetOverlayScreenHook(nullptr);
        InitGameTextFont(nullptr);
    }
    TDXFont font_;
    TScreen screen_;
};

// The long line takes 490 pixels. Its first four words are 39 letters, or 390 pixels, and fit; the
// fifth moves to the next overlay with its own colour code. The empty third line uses no overlay,
// which is why "last" lands in slot 3.
TEST_F(MessageLines, WrapAt400AndFifteenAtMost) {
    const std::u16string longline = u"aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee"; // 49 letters
    screen_.lines = {u"short", longline, u"", u"last"};
    DrawMessageLines(nullptr);
    EXPECT_EQ(screen_.messages[0], u"^FFFFFFshort");
    // A search with rfind from position 0 can only match at the very start, so this means "begins
    // with" without scanning the rest.
    EXPECT_EQ(screen_.messages[1].rfind(u"^FFFFFFaaaaaaaaa", 0), 0u);
    EXPECT_EQ(screen_.messages[2].rfind(u"^FFFFFF", 0), 0u) << "the rest of the long line";
    EXPECT_NE(screen_.messages[2].find(u"eeeeeeeee"), std::u16string::npos);
    EXPECT_EQ(screen_.messages[3], u"^FFFFFFlast");
    for (int i = 4; i < kMessageOverlays; ++i) EXPECT_TRUE(screen_.messages[i].empty()) << i;
    // Fifteen equal lines and a different sixteenth: if the overlays kept the newest lines instead
    // of the first ones, "sixteenth" would turn up in one of them.
    screen_.lines.assign(16, u"x");
    screen_.lines[15] = u"sixteenth";
    DrawMessageLines(nullptr);
    for (int i = 0; i < kMessageOverlays; ++i) EXPECT_EQ(screen_.messages[i], u"^FFFFFFx") << i;
}

TEST_F(MessageLines, SubtitlesOnlyWhileSomeoneSpeaks) {
    DrawDialogueSubtitle(nullptr);
    EXPECT_TRUE(screen_.subtitles[0].empty());
    // The face starts as the marker value 1, so null here proves that ShowFace was called to take
    // the face away.
    EXPECT_EQ(screen_.face, nullptr);
    tclovek speaker;
    screen_.speaker = &speaker;
    DrawDialogueSubtitle(nullptr);
    // Slot 0 carries the name line and the spoken text starts in slot 1. Slot 2 stays empty
    // because "move out" needs no second line.
    EXPECT_EQ(screen_.subtitles[0], u"Sergeant");
    EXPECT_EQ(screen_.subtitles[1], u"move out");
    EXPECT_TRUE(screen_.subtitles[2].empty());
    EXPECT_EQ(screen_.face, &speaker);
}

// The noise draws from the view's copy of stream 19: it changes the face
// and moves no stream of the game.
TEST(RadioNoise, MovesNoStreamOfTheGame) {
    std::vector<int32_t> seeds;
    // Streams count from 1 and the vector from 0, hence the s - 1 when the seeds are compared
    // below.
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) seeds.push_back(StreamSeed(s));
    TLayerPtr face(create_layer(40, 30, "face"));
    // One flat colour makes every pixel the noise touches countable afterwards.
    clear_layer(face.get(), RGBToPixel16(100, 100, 100));
    ApplyRadioNoise(face.get());
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s)
        EXPECT_EQ(StreamSeed(s), seeds[static_cast<size_t>(s - 1)]) << s;
    int32_t changed = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) changed += face->Row(y)[x] != RGBToPixel16(100, 100, 100);
    // Without this a noise function that did nothing at all would pass the seed comparison.
    EXPECT_GT(changed, 0);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

namespace enc = spriteenc;

// A set of A frames drawn by a callback (frame number, x, y) -> colour, 0 transparent.
TPicSetSlot MakeASet(int32_t frames, uint16_t w, uint16_t h, uint16_t (*pixel)(int32_t, int32_t, int32_t, int32_t, int32_t)) {
    std::vector<enc::TFrame> list;
    // Frames count from 1, as in the overlay code, so the callback sees the same number that a
    // drawn item carries.
    for (int32_t f = 1; f <= frames; ++f) {
        enc::TFrame fr;
        fr.width = w, fr.height = h;
        // The offsets put the drawing point at the middle of the lower edge: a 30 x 36 frame
        // starts 15 pixels to the left and 36 above it.
        fr.ox = static_cast<int16_t>(-w / 2), fr.oy = static_cast<int16_t>(-h);
        fr.has_extra = true;
        std::vector<enc::TAPixel> px(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint16_t c = pixel(f, x, y, w, h);
                // Colour 0 leaves the pixel as constructed, which is how a callback makes it
                // transparent.
                if (c != 0) px[static_cast<size_t>(y * w + x)] = {false, 8, c};
            }
        fr.data = enc::EncodeA(px);
        list.push_back(fr);
    }
    const std::vector<uint8_t> file = enc::WritePicSet('A', list);
    auto set = std::make_unique<TPicSet>("overlay", true);
    // EXPECT and not ASSERT, since gtest's fatal macros work only in functions that return void. A
    // set that failed to load is still handed back.
    EXPECT_TRUE(set->LoadFromBytes(file.data(), file.size(), "overlay.gma"));
    return set;
}

// Bars: frame f of n steps filled green from the left, red when wounded.
template <int Steps> uint16_t Bar(int32_t f, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (y == 0 || y == h - 1 || x == 0 || x == w - 1) return 0x0841;
    // The step starts again after Steps + 2 frames. With 20 steps, frame 21 is step 20 and full,
    // and frame 22 is the first of the red run.
    const int32_t step = (f - 1) % (Steps + 2);
    // Cross-multiplied to stay in whole numbers. Frame 11 of a 20-step bar 22 pixels wide is step
    // 10: x * 20 < 220 fills x below 11, exactly half.
    const bool fill = x * Steps < step * w;
    return fill ? (f > Steps + 1 ? 0xF800 : 0x07E0) : 0x2104;
}
uint16_t Frame(int32_t f, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Only the four corners are drawn: edge gives the 4 horizontal pixels of each corner and side
    // the 4 vertical ones. Everything between is transparent, so the unit stays visible.
    const bool edge = (x < 4 || x >= w - 4) && (y == 0 || y == h - 1);
    const bool side = (y < 4 || y >= h - 4) && (x == 0 || x == w - 1);
    if (!edge && !side) return 0;
    return f > 22 ? 0xF800 : f % 2 == 1 ? 0xFFFF : 0xBDF7;
}
uint16_t Cargo(int32_t f, int32_t, int32_t, int32_t, int32_t) {
    static const uint16_t c[5] = {0, 0x001F, 0xFFE0, 0x07FF, 0xF81F};
    // Entry 0 is the transparent colour. The set is built with 4 frames, so f % 5 runs from 1 to 4
    // and does not reach it; a fifth frame would be invisible.
    return c[f % 5];
}
uint16_t Logo(int32_t f, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Distances are doubled because the centre of an even width lies between two pixels: for w =
    // 14, x = 6 and x = 7 both give 1. The diamond below shrinks with f % 4, so frames 4 and 8 are
    // the largest.
    const int32_t dx = std::abs(2 * x - w + 1), dy = std::abs(2 * y - h + 1);
    return dx + dy < w - (f % 4) * 2 ? static_cast<uint16_t>(0xFD20 - (f % 4) * 0x0020) : 0;
}

struct TPictureScreen : TOverlayScreenHook {
    const tjednotka* focused = nullptr;
    std::vector<TWaypointEntry> waypoints;
    int32_t committed = 0;
    std::vector<TWaypointEntry> Waypoints() override { return waypoints; }
    int32_t CommittedWaypoints() override { return committed; }
    const tjednotka* Focused() override { return focused; }
    // Vehicles get the two digits of 42; 0 for all others means no digits, as GroupDigits shows.
    int32_t GroupNumber(const tjednotka* o) override { return o->kind == kKindVehicle ? 42 : 0; }
    TOverlayPoint BarOffset(const tjednotka* o) override {
        return o->kind == kKindBuilding ? TOverlayPoint{0, -60} : TOverlayPoint{0, -34};
    }
};

// Puts the unit overlays alone into the view's effect pass, so the items counted by the tests do
// not include smoke, lasers or area markers.
struct TOverlayPass : TViewEffectsHook {
    void DrawEffects(tlayer* target) override { DrawUnitOverlays(target); }
};

class OverlayPicture : public ViewTest {
protected:
    void TearDown() override {
        for (tjednotka* o : objects_) {
            // The hex is cleared only if it still holds this object, as a later Place on the same
            // hex would have overwritten it. It must happen before the delete, or the map would
            // keep a dangling pointer.
            if (thexcell* h = HexAt(o->x, o->y); h != nullptr && h->unit == o) h->unit = nullptr;
            delete o;
        }
        // The hooks are locals of the test bodies and are gone by now, so nothing may be drawn
        // before they are unset.
        SetViewEffectsHook(nullptr);
        SetOverlayScreenHook(nullptr);
        ClearMapMarks();
        ViewTest::TearDown();
    }
    // Takes ownership: the object must come from new and is deleted in TearDown. It starts
    // selected, on side 1 and with a maximum life of 1000, so tests change these fields after the
    // call. The concrete type is returned to let them reach the vehicle or building fields.
    template <typename T> T* Place(T* o, uint8_t kind, int32_t col, int32_t row, int32_t life) {
        o->kind = kind, o->side = 1, o->placed = 1, o->x = col, o->y = row;
        o->life = life, o->max_life = 1000, o->selected = 1;
        Hex(col, row).unit = o;
        objects_.push_back(o);
        return o;
    }
    std::vector<tjednotka*> objects_;
};

TEST_F(OverlayPicture, BarsFramesCargoAndMarks) {
    StartView(640, 480, 0, 0);
    AllFog(1);
    SelectionSets[0] = MakeASet(44, 30, 36, Frame);
    SelectionSets[1] = MakeASet(43, 22, 4, Bar<20>);
    // Three runs of 41 frames: health up to 41, fuel from 42, and a second fuel run in which half
    // a tank is 103.
    SelectionSets[2] = MakeASet(123, 30, 4, Bar<40>);
    SelectionSets[3] = MakeASet(161, 40, 5, Bar<80>);
    SelectionSets[4] = MakeASet(4, 2, 3, Cargo);
    LogoSets.clear();
    // One set per logo file, in the same order, because LogoIndex is used as an index into this
    // list.
    for (size_t i = 0; i < LogoFileNames().size(); ++i) LogoSets.push_back(MakeASet(8, 14, 14, Logo));
    TPictureScreen screen;
    TOverlayPass pass;
    SetOverlayScreenHook(&screen);
    SetViewEffectsHook(&pass);
    // Five people with life 100, 300, 500, 700 and 900, two columns apart. The third one, with
    // 500, becomes the focused object below.
    for (int32_t i = 0; i < 5; ++i) Place(new tclovek, kKindHuman, 14 + 2 * i, 10, 200 * i + 100);
    screen.focused = objects_[2];
    SideAttitude[1][2] = kEnemy;
    Place(new tclovek, kKindHuman, 24, 10, 600)->side = 2;
    tvehicle* v = Place(new tvehicle, kKindVehicle, 18, 14, 700);
    // Weapon 12 is one of the cargo weapons, and 30 of 100 fuel on engine 1 is step 12, frame 54.
    v->weapon = 12, v->fuel = 30, v->fuel_max = 100, v->engine = 1;
    // By the rule of one mark per ten units this makes 3 + 2 + 1 = 6 marks, the one of the last
    // slot first.
    v->cargo[0] = 30, v->cargo[1] = 20, v->cargo[3] = 10;
    Place(new tbuilding, kKindBuilding, 24, 15, 450);
    ASSERT_TRUE(AddMapMark(14, 17, kMarkOil, 1));
    ASSERT_TRUE(AddMapMark(17, 18, kMarkSiberium, 1));
    for (int32_t i = 0; i < MapMarkCount; ++i) MapMarks[i].known[GetVisionSlot(1)] = 1;
    DrawGameView();
    SavePNG("overlays_bars");
    // Every selected object got its frame and its bar; the marks their logos.
    int32_t frames = 0, bars = 0, logos = 0;
    // The list still holds what the last DrawGameView queued, and an item is recognised by the
    // address of its picture set. The sets must therefore live until the counting is done.
    for (const TRegBackItem* item : ViewBackItems()->Items()) {
        frames += item->set == SelectionSets[0].get();
        bars += item->set == SelectionSets[1].get() || item->set == SelectionSets[2].get() ||
                item->set == SelectionSets[3].get();
        logos += item->set == LogoSets[static_cast<size_t>(LogoIndex("ropa"))].get() ||
                 item->set == LogoSets[static_cast<size_t>(LogoIndex("sib"))].get();
    }
    // Six people, one vehicle and one building, all selected by Place; the enemy gets a frame too.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(logos, 2);
    EXPECT_GE(bars, 8 + 1); // and the vehicle's fuel
    for (auto& s : SelectionSets) s.reset();
    LogoSets.clear();
}

// An unselected unit of another side shows its bars while the stamp of its
// last hit is set and that hit came from a friend of the local side (the
// local side itself included), as long as the local side sees it.
TEST_F(OverlayPicture, AUnitHitByAFriendShowsItsBarsWhileTheHitIsStamped) {
    StartView(640, 480, 0, 0);
    AllFog(1);
    SelectionSets[0] = MakeASet(44, 30, 36, Frame);
    SelectionSets[1] = MakeASet(43, 22, 4, Bar<20>);
    TPictureScreen screen;
    TOverlayPass pass;
    SetOverlayScreenHook(&screen);
    SetViewEffectsHook(&pass);
    // Only the attitudes of side 1, the local side, matter here: what it thinks of the attacker,
    // not of the unit that was hit.
    SideAttitude[1][3] = kFriend;
    SideAttitude[1][4] = kEnemy;
    struct TCase {
        const char* name;
        int32_t side, attacker, stamp;
        bool seen, shown;
    };
    // From the third case on, each differs from the first in one condition, so a wrong result
    // names the condition that failed.
    const TCase cases[] = {
        {"hit by the local side", 2, 1, 5000, true, true},
        {"hit by a friend", 2, 3, 5000, true, true},
        {"hit by a neutral side", 2, 2, 5000, true, false},
        {"hit by an enemy", 2, 4, 5000, true, false},
        {"no attacker", 2, -1, 5000, true, false},
        {"stamp cleared", 2, 1, 0, true, false},
        {"not seen", 2, 1, 5000, false, false},
        {"of the local side", 1, 1, 5000, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        tclovek* h = Place(new tclovek, kKindHuman, 12 + 2 * static_cast<int32_t>(i), 10 + static_cast<int32_t>(i % 2), 600);
        // Place selects the object and gives it side 1. Both are overridden, since a selected unit
        // has its bars anyway.
        h->selected = 0;
        h->side = static_cast<uint8_t>(c.side);
        h->last_attacker_side = static_cast<int8_t>(c.attacker);
        h->bar_stamp = c.stamp;
        h->seen_by[GetVisionSlot(1)] = c.seen ? 1 : 0;
        EXPECT_EQ(BarsShown(h), c.shown) << c.name;
    }
    DrawGameView();
    SavePNG("overlays_hit_bars");
    int32_t bars = 0;
    for (const TRegBackItem* item : ViewBackItems()->Items()) bars += item->set == SelectionSets[1].get();
    // One bar for each case marked as shown, the first two; a new case with shown set changes this
    // number.
    EXPECT_EQ(bars, 2);
    for (auto& s : SelectionSets) s.reset();
}

// The view's effect pass in its order: the object effects (smoke, once),
// the effect lists (the laser), the area markers, then the unit overlays
// (order markers, then bars) over everything.
TEST_F(OverlayPicture, EffectPassDrawsInItsOrder) {
    // The sample pictures have to be in the data source before the loaders below ask for them.
    for (auto& [name, bytes] : tools::SampleEffectFiles()) grass_files_.Put(name, std::move(bytes));
    const int32_t saved_tick = GameTick;
    GameTick = 200;
    FogOffMode = 1;
    StartView(640, 480, 0, 0);
    LoadMiscSprites();
    LoadCursorSprites();
    LoadLaserPictures();
    SelectionSets[0] = MakeASet(44, 30, 36, Frame);
    SelectionSets[2] = MakeASet(123, 30, 4, Bar<40>);
    LogoSets.clear();
    for (size_t i = 0; i < LogoFileNames().size(); ++i) LogoSets.push_back(MakeASet(8, 14, 14, Logo));
    TPictureScreen screen;
    SetOverlayScreenHook(&screen);
    // The real pass and not TOverlayPass, because the order between its parts is what is tested.
    SetViewEffectsHook(&ViewEffectPass());
    tvehicle* v = Place(new tvehicle, kKindVehicle, 18, 14, 700);
    v->number = 5;
    StartSmoke(v, 0, 12);
    // The comma operator keeps the order within a round: the tick moves first, then the strength
    // is set again, then the smoke steps. After 120 rounds the ring holds puffs of different ages.
    for (int32_t t = 0; t < 120; ++t) ++GameTick, SetSmokeStrength(v, 1), StepSmoke(v);
    std::string why;
    ASSERT_TRUE(RestoreLaser(TLaser{220, 380, 120, 420, 300, 77, 10, -1, 6, 1}, why)) << why;
    tarea* a = NewArea(1);
    a->bitmap = std::make_unique<tareabitmap>();
    a->bitmap->x0 = 14, a->bitmap->y0 = 8, a->bitmap->width = 5, a->bitmap->height = 5;
    a->bitmap->bytes.assign(25, 1);
    // Colour 2 means the logo area_0 on every hex, not just on the edge, so area_logo below looks
    // for that set.
    a->mark_colour = 2;
    AddOrderMarker(60, 60, 22, 1, nullptr, 16);
    for (int32_t i = 0; i < 3; ++i) AgeOrderMarkers();
    DrawGameView();
    SavePNG("effect_pass_order");

    // The constants stand in the expected drawing order, and the last loop compares neighbours. A
    // new kind has to go in at its place in that order, before kKinds.
    enum { kSmoke, kBeam, kArea, kMarker, kBar, kKinds };
    const TPicSet* area_logo = LogoSets[static_cast<size_t>(LogoIndex("area_0"))].get();
    int32_t first[kKinds], last[kKinds], count[kKinds] = {};
    // The = {} above clears only count. These start values let the first item found win both the
    // min and the max.
    std::fill(first, first + kKinds, 1 << 30);
    std::fill(last, last + kKinds, -1);
    const std::vector<TRegBackItem*>& items = ViewBackItems()->Items();
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
        const TPicSet* set = items[static_cast<size_t>(i)]->set;
        // A picture set not recognised below counts as part of the beam, so a stray picture would
        // show up as a break in the order. Items without a set, such as text and lines, are left
        // out.
        int32_t k = kBeam;
        if (set == nullptr) continue;
        if (set == FireCloudSets[0].get() || set == FireCloudSets[1].get() || set == FireCloudSets[2].get()) k = kSmoke;
        else if (set == area_logo) k = kArea;
        else if (set == HexClickMarkers[0].get()) k = kMarker;
        else if (set == SelectionSets[0].get() || set == SelectionSets[2].get()) k = kBar;
        first[k] = std::min(first[k], i), last[k] = std::max(last[k], i), ++count[k];
    }
    // An absent kind would keep last at -1 and pass the comparison with its successor, so each
    // kind must have been drawn.
    for (int32_t k = 0; k < kKinds; ++k) ASSERT_GT(count[k], 0) << k;
    // Comparing the last item of one kind with the first of the next also rules out that the two
    // are interleaved.
    for (int32_t k = 0; k + 1 < kKinds; ++k) EXPECT_LT(last[k], first[k + 1]) << k;
    // Every drawn puff once.
    const TSmokeRing* ring = SmokeRingOf(v);
    ASSERT_NE(ring, nullptr);
    int32_t puffs = 0;
    // The ring runs from head up to but not including tail and wraps at kSmokeRing; equal values
    // mean it is empty.
    for (int32_t i = ring->head; i != ring->tail; i = (i + 1) % kSmokeRing) {
        const TSmokePuff& p = ring->puffs[i];
        const int32_t set = p.size - 1;
        // Size 1 to 3 picks set 0 to 2, and the range test comes first to protect the index. Puffs
        // of age 0 or older than their set has frames are not drawn, so they are not expected.
        puffs += p.age > 0 && set >= 0 && set < 3 && FireCloudSets[set] && p.age <= FireCloudSets[set]->Count();
    }
    EXPECT_EQ(count[kSmoke], puffs);
    // The smoke is kept by vehicle, so it is dropped while v still exists; TearDown deletes v.
    ForgetSmoke(v);
    FreeLaserPictures();
    DeleteAllAreas();
    ClearOrderMarkers();
    for (auto& set : SelectionSets) set.reset();
    LogoSets.clear();
    GameTick = saved_tick;
}

struct TBuildingScreen : TPictureScreen {
    int32_t style = 2;
    int32_t BuildingBarStyle(const tbuilding*) override { return style; }
    std::u16string BuildingName(const tbuilding*) override { return u"Depot"; }
    uint16_t SideTextColour(int32_t) override { return 0x07E0; }
};

// Building bars by style and activity: the frame pair, the progress bar,
// the occupants' small bars, the weapon logo and the name; a remote vehicle
// without its operator shows the remote logo.
TEST_F(OverlayPicture, BuildingBarsProgressOccupantsAndLogos) {
    StartView(640, 480, 0, 0);
    AllFog(1);
    SelectionSets[0] = MakeASet(44, 30, 36, Frame);
    SelectionSets[1] = MakeASet(43, 22, 4, Bar<20>);
    SelectionSets[2] = MakeASet(123, 30, 4, Bar<40>);
    SelectionSets[3] = MakeASet(161, 40, 5, Bar<80>);
    LogoSets.clear();
    for (size_t i = 0; i < LogoFileNames().size(); ++i) LogoSets.push_back(MakeASet(8, 14, 14, Logo));
    TBuildingScreen screen;
    TOverlayPass pass;
    SetOverlayScreenHook(&screen);
    SetViewEffectsHook(&pass);
    tbuilding* b = Place(new tbuilding, kKindBuilding, 20, 14, 500);
    b->btype = 7;
    // This writes to the global rules table, which is why the class is put back to 0 at the end.
    tdefbuildings.buildings[7].building_class = 32;
    // The occupants stand on no hex and do not go through Place, so the test deletes them itself.
    tclovek* in[3] = {new tclovek, new tclovek, new tclovek};
    for (int32_t i = 0; i < 3; ++i) {
        in[i]->kind = kKindHuman, in[i]->number = static_cast<int16_t>(30 - i), in[i]->life = 100, in[i]->max_life = 100;
        in[i]->selected = i < 2;
        b->occupants[i] = in[i];
    }
    b->occupant_count = 3;
    tvehicle* v = Place(new tvehicle, kKindVehicle, 14, 10, 500);
    v->control = 2, v->selected = 0;
    // Collects the frames queued from one set during the last draw; every DrawGameView changes the
    // answer.
    const auto frames_of = [](const TPicSet* set) {
        std::vector<int32_t> f;
        for (const TRegBackItem* item : ViewBackItems()->Items())
            if (item->set == set) f.push_back(item->frame);
        return f;
    };
    const struct {
        int32_t style, activity;
        int32_t pair;     // the frame of the (unfocused) pair
        int32_t progress; // the progress frame, 0 for none
    } cases[] = {{1, 18, 8, 40 * 50 / 100 + 42}, {1, 23, 8, 62}, {1, 5, 4, 0}, {2, 23, 22, 80 * 50 / 100 + 82}, {2, 37, 20, 0}};
    for (const auto& c : cases) {
        screen.style = c.style;
        b->activity = c.activity, b->act_progress = 50, b->act_duration = 100;
        DrawGameView();
        const std::vector<int32_t> pairs = frames_of(SelectionSets[0].get());
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), c.pair), pairs.end()) << c.style << "/" << c.activity;
        // Style 1 takes the 40-step set and style 2 the 80-step one. Half progress is 20 + 42 = 62
        // or 40 + 82 = 122. The building's own half life gives 21 or 41 in the same set, so the
        // two bars cannot be confused.
        const std::vector<int32_t> bars = frames_of(SelectionSets[c.style == 1 ? 2 : 3].get());
        EXPECT_EQ(std::find(bars.begin(), bars.end(), c.progress) != bars.end(), c.progress != 0) << c.style << "/" << c.activity;
        // The two selected occupants get a small bar each.
        EXPECT_EQ(frames_of(SelectionSets[1].get()).size(), 2u);
        const bool weapon_logo = !frames_of(LogoSets[static_cast<size_t>(LogoIndex("weapon"))].get()).empty();
        EXPECT_EQ(weapon_logo, c.activity != 18 && c.activity != 37) << c.activity;
    }
    int32_t names = 0;
    for (const TRegBackItem* item : ViewBackItems()->Items()) names += item->kind == kBackText && item->text == u"Depot";
    // The items are those of the last case, style 2 with activity 37, and the name appears once in
    // them.
    EXPECT_EQ(names, 1);
    EXPECT_FALSE(frames_of(LogoSets[static_cast<size_t>(LogoIndex("remote"))].get()).empty());
    SavePNG("overlays_building_bars");
    // Slots and count are cleared after the deletes, so that b holds no dangling occupants when
    // TearDown deletes it.
    for (tclovek* h : in) delete h;
    for (auto& o : b->occupants) o = nullptr;
    b->occupant_count = 0;
    tdefbuildings.buildings[7].building_class = 0;
    for (auto& set : SelectionSets) set.reset();
    LogoSets.clear();
}

TEST_F(OverlayPicture, WaypointLines) {
    StartView(640, 480, 0, 0);
    AllFog(1);
    TPictureScreen screen;
    TOverlayPass pass;
    SetOverlayScreenHook(&screen);
    SetViewEffectsHook(&pass);
    tclovek* u = Place(new tclovek, kKindHuman, 14, 10, 500);
    u->number = 1;
    // An object is found at its number minus 1. With a count of 1, number 7 in the list below has
    // no object.
    ObjectTable[0] = u;
    ObjectCount = 1;
    // Committed: from the unit to two hexes (white); then a grey line of a
    // missing unit (skipped with its points), and a green one from the unit.
    screen.waypoints = {{-2, 1}, {16, 12}, {18, 12}, {-3, 7}, {20, 20}, {-2, 1}, {14, 14}, {-1, 1}};
    // The first three entries are the committed ones. The same code -2 that starts a green line
    // further down gives white there.
    screen.committed = 3;
    DrawGameView();
    std::vector<uint16_t> lines;
    for (const TRegBackItem* item : ViewBackItems()->Items())
        if (item->kind == kBackLine) lines.push_back(item->colour);
    const uint16_t green = RGBToPixel16(0, 255, 0), white = RGBToPixel16(255, 255, 255);
    // The uncommitted lines are queued before the committed ones, although they come later in the
    // list. The entries {14, 14} and {-1, 1} make one green line each.
    EXPECT_EQ(lines, (std::vector<uint16_t>{green, green, white, white}));
    // TearDown deletes the unit, so the global table must let go of it first.
    ObjectTable[0] = nullptr;
    ObjectCount = 0;
}

TEST_F(OverlayPicture, AreaMarkers) {
    StartView(640, 480, 0, 0);
    int32_t logo;
    bool outline;
    const struct {
        int32_t colour;
        const char* logo;
        bool outline;
    } styles[] = {{1, "area_0", true}, {2, "area_0", false}, {4, "area_1", false},
                  {9, "area_4", true}, {10, "area_4", false}, {11, "area_0", true}};
    // Colours 1 and 2, and likewise 9 and 10, share a logo: the odd one draws the outline and the
    // even one every hex. Colour 11 goes back to area_0.
    for (const auto& c : styles) {
        ASSERT_TRUE(AreaMarkerStyle(c.colour, logo, outline)) << c.colour;
        EXPECT_EQ(logo, LogoIndex(c.logo)) << c.colour;
        EXPECT_EQ(outline, c.outline) << c.colour;
    }
    EXPECT_FALSE(AreaMarkerStyle(0, logo, outline));
    EXPECT_FALSE(AreaMarkerStyle(12, logo, outline));
    // A 5 x 5 block of hexes: every hex, or the 16 of its edge.
    tarea* a = NewArea(1);
    a->bitmap = std::make_unique<tareabitmap>();
    a->bitmap->x0 = 14, a->bitmap->y0 = 8, a->bitmap->width = 5, a->bitmap->height = 5;
    a->bitmap->bytes.assign(25, 1);
    const struct {
        uint8_t colour;
        // The outline drops the inner 3 x 3 hexes: 25 - 9 = 16. Colours without a style, 0 and 12,
        // draw nothing.
        int32_t want;
    } cases[] = {{2, 25}, {1, 16}, {0, 0}, {12, 0}};
    for (const auto& c : cases) {
        a->mark_colour = c.colour;
        DrawAreaMarkers(nullptr, ViewRect());
        EXPECT_EQ(LastAreaMarkerCount(), c.want) << int(c.colour);
    }
    // Off the view: nothing.
    a->mark_colour = 2;
    DrawAreaMarkers(nullptr, TRect{5000, 5000, 5600, 5400});
    EXPECT_EQ(LastAreaMarkerCount(), 0);
    DeleteAllAreas();
}

} // namespace
} // namespace korv
