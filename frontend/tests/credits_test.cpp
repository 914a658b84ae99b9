// The credits: the line table's reader and its bounds, the spacing, the
// tint, the row composition, the hold, and the screen's clicks and keys
// over our own rendered credits.
#include <gtest/gtest.h>

#include "core/datasetup.h"
#include "frontend/command_line.h"
#include "frontend/dialogs/credits_screen.h"
#include "frontend/menu/list_screens.h"
#include "frontend/tests/dialog_fixture.h"
#include "toolkit/mouse_cursor.h"

namespace korv::frontend {
namespace {

// Builds one raw record of the line table: the kind in byte 0, the single flag in byte 16, then
// width, height and offset, each written twice with the same value. The last number fills bytes 40
// to 43, so kCreditRecordSize must be at least 44.
std::vector<uint8_t> Record(char kind, int32_t w, int32_t h, uint32_t offset, bool single = true) {
    std::vector<uint8_t> r(kCreditRecordSize, 0);
    r[0] = static_cast<uint8_t>(kind);
    r[16] = single ? 1 : 0;
    // Writes the low byte first, whatever the byte order of the machine.
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) r[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    put(20, static_cast<uint32_t>(w)), put(24, static_cast<uint32_t>(w));
    put(28, static_cast<uint32_t>(h)), put(32, static_cast<uint32_t>(h));
    put(36, offset), put(40, offset);
    return r;
}

TEST(Credits, SpacingByKind) {
    const std::vector<std::tuple<char, int32_t, int32_t>> rows = {
        {'*', 32, 64}, {'+', 32, 48}, {'-', 12, 36}, {'a', 0, 24}, {'/', 0, 24}, {' ', 0, 16}, {'q', 0, 0}};
    // A kind the table does not know, such as 'q', takes no space at all.
    for (const auto& [kind, before, after] : rows) {
        EXPECT_EQ(CreditSpacing(kind).before, before) << kind;
        EXPECT_EQ(CreditSpacing(kind).after, after) << kind;
    }
}

TEST(Credits, TableStopsAtKindZeroAtTwoHundredFiftyAndABadFileShowsNothing) {
    const auto table = [](const std::vector<std::vector<uint8_t>>& records) {
        std::vector<uint8_t> t;
        for (const auto& r : records) t.insert(t.end(), r.begin(), r.end());
        return t;
    };
    const std::vector<uint8_t> pixels(40, 0);
    // A pixel takes two bytes, so the first line needs 4 * 3 * 2 = 24 of the 40 bytes. The second
    // starts at 8 and ends at exactly 40. Kind 0 ends the table, so the last record's offset of
    // 90, far outside the pixels, does no harm.
    const auto good = table({Record('a', 4, 3, 0), Record('a', 4, 4, 8), Record(0, 4, 3, 0), Record('a', 4, 3, 90)});
    EXPECT_EQ(ReadCredits(good.data(), good.size(), pixels).lines.size(), 2u); // rows of 8 bytes from 8: 4 fit
    const struct {
        int32_t w, h;
        uint32_t offset;
    } bad[] = {{4, 5, 8}, {-4, 3, 0}, {4, -3, 0}, {5000, 1, 0}, {4, 1, 0xFFFFFFF0u}};
    // A good record stands first in each table, so an empty result shows that one bad record drops
    // the whole file. 4 by 5 from offset 8 ends at 48, past the 40 bytes. The offset $FFFFFFF0
    // would be -16 as a signed number and would seem to fit, so it has to be checked as unsigned.
    for (const auto& b : bad) {
        const auto t = table({Record('a', 4, 3, 0), Record('a', b.w, b.h, b.offset)});
        EXPECT_TRUE(ReadCredits(t.data(), t.size(), pixels).lines.empty()) << b.w << " " << b.h << " " << b.offset;
    }
    // The 300 records share one pixel, so only the limit on lines can shorten the result.
    std::vector<std::vector<uint8_t>> many(300, Record('a', 1, 1, 0));
    const auto long_ = table(many);
    EXPECT_EQ(ReadCredits(long_.data(), long_.size(), pixels).lines.size(), kCreditMaxLines);
    EXPECT_TRUE(ReadCredits(long_.data(), 43, pixels).lines.empty()); // a cut record
}

TEST(Credits, LineTopsAndTheModsSixRows) {
    std::vector<TCreditLine> lines(3);
    lines[0].kind = '*', lines[1].kind = 'a', lines[2].kind = '-';
    // The tops are sums of the spacing. At scroll -600 the first line starts at 600 + 32 = 632,
    // the second at 632 + 64 = 696, the third at 696 + 24 + 12 = 732. With a mod every line adds
    // six rows that carry on to those below, so the tops move by 6, 12 and 18.
    EXPECT_EQ(CreditLineTops(lines, -600, false), (std::vector<int32_t>{632, 696, 732}));
    EXPECT_EQ(CreditLineTops(lines, -600, true), (std::vector<int32_t>{638, 708, 750}));
}

TEST(Credits, TheTintOfLineEighteen) {
    const std::vector<std::tuple<size_t, int32_t, bool, bool, uint8_t>> rows = {
        {18, 400, true, false, 127}, {18, 380, true, false, 255}, {18, 420, true, false, 255},
        {18, 381, true, false, 208}, {17, 400, true, false, 255}, {18, 400, false, false, 255},
        {18, 400, true, true, 255}};
    // Green and blue fall together from 255 at rows 380 and 420 to 127 at row 400, which turns the
    // line red. The fall is not linear: row 381 is already at 208, where a straight line would
    // give about 249. Another line, the other set or a mod leaves the tint white.
    for (const auto& [k, y, studio, mod, g] : rows) {
        const TRGB c = CreditTint(k, y, studio, mod);
        EXPECT_EQ(c.r, 255);
        EXPECT_EQ(c.g, g) << k << " " << y;
        EXPECT_EQ(c.b, g);
    }
}

TEST(Credits, RowComposition) {
    // The packing of colours depends on this flag, so it is set before the first colour is made.
    // White reads back as 248, 252, 248, since red and blue keep five bits and green six.
    Display565 = true;
    const uint16_t back = RGBToPixel16(200, 100, 40), was = RGBToPixel16(8, 8, 8);
    const TRGB white{255, 255, 255};
    struct TCase {
        uint8_t t, i;
        TRGB want;
    };
    const std::vector<TCase> cases = {
        {0, 255, {248, 252, 248}}, {0, 0, {0, 0, 0}},        {255, 0, {8, 8, 8}},
        {128, 0, {96, 48, 16}},    {255, 128, {248, 228, 168}}};
    // The first byte is how much of the background shows through, the second how much of the tint
    // is added, and each channel stops at 255. For {255, 128} the background 200, 100, 40 becomes
    // 328, 228, 168, with red cut to 255 and read back as 248. {255, 0} leaves the destination
    // pixel alone, which is why it starts with a colour other than the background's.
    for (const TCase& c : cases) {
        uint16_t d = was;
        const uint8_t ti[2] = {c.t, c.i};
        ComposeCreditRow(&d, &back, ti, 1, white);
        EXPECT_EQ(Pixel16ToRGB(d), c.want) << int(c.t) << " " << int(c.i);
    }
    // Fading to nothing leaves the pixel as it was; morphing at weight 1 is the first rendering.
    uint16_t d = was;
    const uint8_t ti[2] = {0, 255};
    ComposeCreditRowFaded(&d, &back, ti, 1, white, 0);
    EXPECT_EQ(d, was);
    uint16_t m[2] = {was, was};
    const uint16_t under[2] = {back, back};
    const uint8_t a[4] = {0, 255, 0, 255}, b[2] = {255, 0};
    // Row a has two pixels and row b one. The answer is 2, and the second pixel, which b lacks,
    // still gets a's white.
    EXPECT_EQ(ComposeCreditRowMorphed(m, under, a, 2, b, 1, white, 1.0), 2);
    EXPECT_EQ(Pixel16ToRGB(m[1]), (TRGB{248, 252, 248}));
}

TEST(Credits, OnlySlashLinesOnScreenCountAsBlank) {
    std::vector<uint8_t> table;
    for (const auto& r : {Record('a', 2, 2, 0), Record('/', 2, 2, 0)}) table.insert(table.end(), r.begin(), r.end());
    // Both lines point at the same 8 bytes, 2 by 2 pixels of two bytes each.
    const TCreditsData d = ReadCredits(table.data(), table.size(), std::vector<uint8_t>(8, 255));
    std::vector<uint16_t> dest(800 * 600, 0), back(800 * 600, 0);
    TCreditFrame f;
    f.dest = dest.data(), f.destPitch = 800, f.back = back.data(), f.backPitch = 800;
    EXPECT_FALSE(DrawCredits(d, f, -100)); // the name's rows at 100
    EXPECT_TRUE(DrawCredits(d, f, 10));    // only the "/" line at 14
    // With nothing left on the screen the answer is true as well.
    EXPECT_TRUE(DrawCredits(d, f, 2000));
}

TEST(Credits, WaterTouchesEveryThirdRowUnderTheMaskOnly) {
    std::vector<uint16_t> a(800 * 600, 7), b(800 * 600, 7), mask(800 * 600, 0x8FF);
    mask[100 * 800 + 5] = mask[101 * 800 + 5] = mask[99 * 800 + 5] = 0x4210;
    // The phase is 100 % 3 = 1, so row 100 is due and row 101 is not. Only cells whose mask
    // differs from $08FF may change.
    AnimateCreditWater(a.data(), b.data(), 800, mask.data(), 800, 800, 600, 100 % 3, 0);
    EXPECT_NE(a[100 * 800 + 5], 7);
    // Both buffers get the same new value.
    EXPECT_EQ(a[100 * 800 + 5], b[100 * 800 + 5]);
    EXPECT_EQ(a[100 * 800 + 6], 7);  // the mask at $08FF
    EXPECT_EQ(a[101 * 800 + 5], 7);  // another phase's row
    EXPECT_EQ(a[99 * 800 + 5], 7);   // above the water's rows
}

class CreditsScreen : public test::DialogTest {};

TEST_F(CreditsScreen, TheWaterSwitchAnimatesTheBackground) {
    // The switch is on only while the form is created. The mask is still there in the later
    // showing, so the form must take the switch at its creation.
    StartupSettings.AnimateCreditWater = true;
    TitleForm = nullptr;
    TTitleForm* f = CreateTitleForm();
    StartupSettings.AnimateCreditWater = false;
    // The test's own clock replaces the real one and the wait between steps is off, so the scroll
    // position depends only on now_ and the pictures come out the same on every run.
    f->Clock = [this] { return now_; };
    f->WaitForStep = false;
    ShowCredits([] {});
    ASSERT_TRUE(f->Mask);
    for (int k = 0; k < 3; ++k) {
        now_ += 14 * 240;
        f->Update();
        Frame();
    }
    Golden("credits_water");
    f->OnClose = nullptr;
    f->Hide();
}

TEST_F(CreditsScreen, LogoBarSwitchesSetsClicksAboveAndKeysClose) {
    TitleForm = nullptr;
    TTitleForm* f = CreateTitleForm();
    f->Clock = [this] { return now_; };
    f->WaitForStep = false;
    int closed = 0;
    ShowCredits([&] { ++closed; });
    // While they run the credits' frames carry the cursor; after, the system's again.
    EXPECT_TRUE(MouseCursor().CreditsRunning);
    EXPECT_TRUE(MouseCursor().DrawsIntoFrame());
    ASSERT_TRUE(f->LogosShown);
    // CreditTint singles out index 18, so the set needs at least 19 lines for that to show.
    ASSERT_GT(f->Data.lines.size(), 18u);
    // The scroll starts at -600 and moves one row in 14 ms, so 700 rows lead to 100.
    now_ += 14 * 700; // scroll position 100
    Frame();
    EXPECT_EQ(CreditsLastScroll, 100);
    EXPECT_FALSE(CreditsOnlyBlank);
    Golden("credits");
    Click(150, 560);
    EXPECT_FALSE(f->StudioSet);
    // Choosing the other set starts the scroll again from this moment.
    EXPECT_EQ(f->StartTime, now_);
    // A click on the bar beside the two switches neither changes the set nor closes the screen.
    Click(250, 560);
    EXPECT_TRUE(f->Visible);
    now_ += 14 * 400;
    f->Update();
    Frame();
    Golden("credits_group");
    Click(50, 560);
    EXPECT_TRUE(f->StudioSet);
    // A click above the bar closes the screen and runs the callback once.
    Click(400, 300);
    EXPECT_FALSE(f->Visible);
    EXPECT_FALSE(MouseCursor().CreditsRunning);
    EXPECT_EQ(closed, 1);
    // Escape and Enter close it too. Each round shows the credits again, so the count goes from 1
    // to 3.
    for (uint64_t key : {27u, 13u}) {
        ShowCredits([&] { ++closed; });
        Key(key);
        EXPECT_FALSE(f->Visible) << key;
    }
    EXPECT_EQ(closed, 3);
}

TEST_F(CreditsScreen, ASetScrolledPastIsHeldAndTheOtherFollowsAfterFiveSeconds) {
    TitleForm = nullptr;
    TTitleForm* f = CreateTitleForm();
    f->Clock = [this] { return now_; };
    f->WaitForStep = false;
    ShowCredits([] {});
    const auto paint = [&] {
        f->Update();
        Frame();
    };
    // 3000 rows from -600 put the scroll at 2400.
    now_ += 14 * 3000; // far past the last line
    paint();
    EXPECT_GT(f->Held, 1000);
    EXPECT_TRUE(f->StudioSet);
    // The five seconds count from the paint that found the set gone, so that paint has to come
    // before the clock moves on. At 4999 ms the set is still held, at 5000 the other one takes
    // over and Held goes back to 0.
    now_ += 4999;
    paint();
    EXPECT_TRUE(f->StudioSet);
    now_ += 1;
    paint();
    EXPECT_FALSE(f->StudioSet);
    EXPECT_EQ(f->Held, 0);
    f->Hide();
}

// The credits keep what they loaded between showings; a mod switch makes them
// load again, and with a mod active the logo bar is gone.
TEST_F(CreditsScreen, AModSwitchMakesTheNextShowingReloadAndReconsiderTheLogos) {
    TitleForm = nullptr;
    TTitleForm* f = CreateTitleForm();
    f->Clock = [this] { return now_; };
    f->WaitForStep = false;
    f->OnClose = nullptr;
    ShowCredits([] {});
    EXPECT_TRUE(f->LogosShown);
    f->Hide();
    ModActive = true;
    ShowCredits([] {});
    EXPECT_TRUE(f->LogosShown); // loaded before the switch: kept
    f->Hide();
    // Setting ModActive alone left the loaded credits in place; this call is what makes the next
    // showing load again and decide about the logo bar anew.
    ForgetModDependentLayouts();
    ShowCredits([] {});
    EXPECT_FALSE(f->LogosShown);
    EXPECT_TRUE(f->Loaded);
    f->OnClose = nullptr;
    f->Hide();
    // The flag is global and would change the later tests if it stayed set.
    ModActive = false;
}

// The German language pack carries both sets in German: with its language
// the showing and the logo bar read them in place of the English ones, line
// for line in the same layout.
TEST_F(CreditsScreen, TheGermanPackHasBothSetsInGerman) {
    TitleForm = nullptr;
    TTitleForm* f = CreateTitleForm();
    f->Clock = [this] { return now_; };
    f->WaitForStep = false;
    f->OnClose = nullptr;
    // Gives copies of the studio's set and the group's set, in that order. Clearing Loaded forces
    // a fresh read from the current data sources. A click on the bar replaces Data in place, so
    // each set is copied before the next click, and the last click puts the studio's set back.
    const auto sets = [&] {
        f->Loaded = false;
        ShowCredits([] {});
        std::vector<TCreditsData> both{f->Data};
        Click(150, 560);
        both.push_back(f->Data);
        Click(50, 560);
        f->Hide();
        return both;
    };
    const std::vector<TCreditsData> english = sets();
    TFolderDataSource german{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
    // The German folder stands before the common data, so its files are found first and everything
    // else still comes from data_.
    SetDataSources({&german, &data_}, {});
    const std::string saved = LangCode;
    LangCode = "#GER";
    const std::vector<TCreditsData> deutsch = sets();
    ShowCredits([] {});
    now_ += 14 * 700;
    Frame();
    Golden("credits_german");
    f->Hide();
    LangCode = saved;
    SetDataSources({&data_}, {});
    for (size_t k = 0; k < 2; ++k) {
        ASSERT_GT(english[k].lines.size(), 10u) << k;
        EXPECT_EQ(deutsch[k].lines.size(), english[k].lines.size()) << k;
        EXPECT_NE(deutsch[k].pixels, english[k].pixels) << k;
    }
}

TEST_F(CreditsScreen, AModsCreditsAreHeldOnlyOnceALineHasScrolledOut) {
    ModActive = true;
    TitleForm = nullptr;
    TTitleForm* f = CreateTitleForm();
    f->Clock = [this] { return now_; };
    f->WaitForStep = false;
    ShowCredits([] {});
    EXPECT_FALSE(f->LogosShown);
    // One line of 4 by 3 pixels, which needs the 24 bytes given with it.
    const auto one = Record('a', 4, 3, 0);
    f->Data = ReadCredits(one.data(), one.size(), std::vector<uint8_t>(24, 0));
    // Sets the clock to the moment at which the scroll stands at s, the reverse of one row in 14
    // ms from -600.
    const auto paintAt = [&](int32_t s) {
        now_ = f->StartTime + static_cast<uint32_t>(14 * (s + 600));
        f->Update();
        Frame();
    };
    // An empty screen before the first line has come in must not count as a finished set.
    paintAt(-600); // nothing on screen yet
    EXPECT_EQ(f->Held, 0);
    paintAt(-300);
    EXPECT_EQ(f->Held, 0);
    // The last drawn line gone: held then, before 1000.
    const int32_t gone = CreditLineTops(f->Data.lines, 0, true).back() + f->Data.lines.back().height[0];
    paintAt(gone);
    EXPECT_EQ(f->Held, gone);
    f->OnClose = nullptr;
    f->Hide();
    ModActive = false;
}

} // namespace
} // namespace korv::frontend
