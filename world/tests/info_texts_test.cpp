/*
 * Checks the texts and numbers that the info panel shows for people, vehicles, buildings and the
 * current speaker. Tests set up objects and rule values, ask for a cell by row and column, and
 * compare its label and value with expected strings. Cells are often filled with junk first, to
 * tell a cell that was cleared from one that was left alone. The speaker tests feed a scripted
 * dialogue through the text hooks and step it frame by frame. Computing texts must not touch the
 * simulation, which is checked with the state hash and the random stream seeds.
 */
#include <vector>

#include "world/economy/params.h"
#include "world/info/building_info.h"
#include "world/info/human_info.h"
#include "world/info/info_format.h"
#include "world/info/info_hooks.h"
#include "world/info/info_lists.h"
#include "world/info/info_values.h"
#include "world/info/speaker_line.h"
#include "world/info/vehicle_info.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/name_tables.h"
#include "world/rules/params_math.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/state/statehash.h"
#include "world/units/queries.h"
#include "objmap_fixture.h"

namespace korv {
namespace {

// The upgrade and weapon tables are global and the tests overwrite them, so both are copied before
// each test and put back after it.
class InfoTextsTest : public ObjMapWorld {
protected:
    // The base setup runs first, so the copies hold the tables as the base leaves them.
    void SetUp() override {
        ObjMapWorld::SetUp();
        saved_upgrades_.assign(std::begin(upgrade_table), std::end(upgrade_table));
        saved_weapons_.assign(std::begin(tdefvehicles.weapons), std::end(tdefvehicles.weapons));
    }
    void TearDown() override {
        std::copy(saved_upgrades_.begin(), saved_upgrades_.end(), upgrade_table);
        std::copy(saved_weapons_.begin(), saved_weapons_.end(), tdefvehicles.weapons);
        // A hook object lives on the stack of its test, which has ended by now, so the pointer is
        // dropped before anything can call it.
        SetInfoTextHooks(nullptr);
        ObjMapWorld::TearDown();
    }
    static void SetUpgrade(int32_t u, int32_t value) { upgrade_table[u].levels[0] = value; }
    // Puts the whole effect into the first slot and clears the other two, so the sum of the three
    // equals eff1. The changed entry stays in the table until TearDown.
    static tdefweapon& Weapon(int32_t w, int32_t eff1, int32_t f1 = 1, int32_t f2 = 1) {
        tdefweapon& d = tdefvehicles.weapons[w];
        d.has_attack = true;
        d.attack.eff[0] = eff1, d.attack.eff[1] = 0, d.attack.eff[2] = 0;
        d.attack.frequency[0] = f1, d.attack.frequency[1] = f2;
        return d;
    }
    std::vector<tupgrade> saved_upgrades_;
    std::vector<tdefweapon> saved_weapons_;
};

TEST(InfoFormatTest, NumberFormsAndMarkup) {
    struct Case {
        std::u16string got, want;
    };
    auto pct = [](long double x) {
        tinfocell c;
        SetPercentCell(u"L", x, c);
        return c.value;
    };
    tinfocell signed_cell;
    SetSignedCell(u"S", -7, signed_cell);
    // Percentages are (x - 1) * 100, and halves round to the even number: 1.125 is 12.5 and gives
    // +12, while 1.375 is 37.5 and gives +38. The inputs with halves are exact in binary, so no
    // rounding noise decides the case. Colours drop their top byte, and a side number out of range
    // falls back to white.
    const Case cases[] = {
        {FormatSignedNumber(0), u"+0"},     {FormatSignedNumber(-4), u"-4"},
        {FormatSignedTerm(-4), u" - 4"},    {FormatSignedTerm(0), u" + 0"},
        {pct(1.0L), u"+0%"},                {pct(0.95L), u"-5%"},
        {pct(1.125L), u"+12%"},             {pct(0.875L), u"-12%"},
        {pct(1.375L), u"+38%"},             {signed_cell.value, u"-7"},
        {ColorToMarkup(0x00A1B2C3), u"^A1B2C3"}, {ColorToMarkup(0x7F000001), u"^000001"},
        {GetSideColorMarkupChecked(9), u"^FFFFFF"}, {GetSideColorMarkupChecked(-1), u"^FFFFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(InfoTextsTest, ControlFactorLabels) {
    // This 1 is the "+1" in the labels for control 2; control 1 does not show it.
    SetUpgrade(32, 1);
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 10, 10));
    tclovek* op = AsHuman(Bare(kKindHuman, 1, 5, 5));
    op->class_ = 3;
    op->skill[2] = 5;
    struct Case {
        int32_t control, remote_count;
        bool with_human;
        std::u16string label;
    };
    // Each remote_count beyond the first takes 2 off: 3 gives -4, 2 gives -2 and 1 shows no term.
    // Without a driver the label keeps its text and the space, but no number follows.
    const Case cases[] = {
        {2, 3, true, InfoText(329) + u" 2x5+1-4"},
        {2, 2, true, InfoText(329) + u" 2x5+1-2"},
        {2, 1, true, InfoText(329) + u" 2x5+1"},
        {1, 0, true, InfoText(327) + u" 2x5"},
        {1, 0, false, InfoText(327) + u" "},
        {4, 0, false, InfoText(328) + u" "},
    };
    for (const Case& c : cases) {
        v->control = static_cast<uint8_t>(c.control);
        op->remote_count = static_cast<uint8_t>(c.remote_count);
        v->controller = c.control == 2 ? op : nullptr;
        v->driver = c.control == 1 && c.with_human ? op : nullptr;
        // Filled with junk, so a label that is not written would show up.
        tinfocell cell{u"x", u"y"};
        GetVehicleControlFactorCell(v, 3, cell);
        EXPECT_EQ(cell.label, c.label) << c.control << " " << c.remote_count;
    }
    v->control = 1, v->driver = nullptr;
    tinfocell cell;
    GetVehicleControlFactorCell(v, 3, cell);
    EXPECT_EQ(cell.value, u"+0%");
    v->control = 2, v->controller = nullptr;
    // The cell still holds the text of the call before; with control 2 and no controller it must
    // be emptied, not skipped.
    GetVehicleControlFactorCell(v, 3, cell);
    EXPECT_EQ(cell, tinfocell{});
}

// The control factor cell sits in column 2 unless an engine modifier takes
// it; an engine outside 1..3 has the modifier 100.
TEST_F(InfoTextsTest, EngineModifierMovesTheControlCell) {
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 10, 10));
    v->chassis = 1, v->control = 3;
    struct Case {
        int32_t engine, upgrade5;
        int32_t modifier;
        bool factor_in_column2;
    };
    // Only the second row moves the cell: engine 1 with upgrade 5 at 120. Engines 4 and 0 ignore
    // the 120 and count as 100, so the control factor stays in column 2.
    const Case cases[] = {{1, 100, 100, true}, {1, 120, 120, false}, {4, 120, 100, true}, {0, 120, 100, true}};
    for (const Case& c : cases) {
        SetUpgrade(5, c.upgrade5);
        v->engine = static_cast<uint8_t>(c.engine);
        EXPECT_EQ(GetEngineModifier(v), c.modifier);
        tinfocell col2, col3, factor;
        GetVehicleInfoCell(v, 1, 2, col2);
        GetVehicleInfoCell(v, 1, 3, col3);
        // The factor is computed apart and compared with both columns, so exactly one of them may
        // hold it.
        GetVehicleControlFactorCell(v, 1, factor);
        EXPECT_EQ(col2 == factor, c.factor_in_column2) << c.engine << " " << c.upgrade5;
        EXPECT_EQ(col3 == factor, !c.factor_in_column2);
        if (!c.factor_in_column2) { EXPECT_EQ(col2.label, InfoText(337)); }
    }
}

TEST_F(InfoTextsTest, WeaponValuesAndCombatValues) {
    SetUpgrade(27, 10);
    SetUpgrade(12, 100), SetUpgrade(14, 150), SetUpgrade(11, 150), SetUpgrade(15, 100);
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 10, 10));
    v->control = 3;
    tbuilding* b = AsBuilding(Bare(kKindBuilding, 1, 20, 20));
    // Takes the same 10 that upgrade 27 was set to above, so the expected values follow the
    // library's own curve instead of a copied number.
    const long double f6 = F6(10);
    struct Case {
        int32_t weapon, eff, f1, f2;
        int32_t vehicle_value, turret_value, modifier;
    };
    // The vehicle bonus reaches up to and including 700, and 701 gets none. It is first rounded to
    // a whole percent and the division then drops the fraction, so the expected value repeats
    // those steps in that order. In the last row (10 + 15) * 100 / 20 = 125, the modifier is 100 -
    // 125 = -25, and 701 * 75 / 100 gives 525.
    const Case cases[] = {
        {7, 700, 1, 1, 700 * (100 + RoundProduct(100, f6 - 1)) / 100, 700, 0},
        {7, 699, 1, 1, 699 * (100 + RoundProduct(100, f6 - 1)) / 100, RoundProduct(699, f6), 0},
        {7, 701, 1, 1, 701, 701, 0},
        {6, 701, 0, 0, 701, 701, 0},   // two frequencies summing to 0: no modifier
        {24, 701, 0, 0, 701, 701, 0},
        {6, 701, 10, 10, 701 * 75 / 100, 701, -25}, // 100 - (10 + 150 * 10 / 100) * 100 / 20
    };
    for (const Case& c : cases) {
        // Adds the weapon number to the failure message.
        SCOPED_TRACE(c.weapon);
        Weapon(c.weapon, c.eff, c.f1, c.f2);
        v->weapon = b->turret_weapon = static_cast<uint8_t>(c.weapon);
        EXPECT_EQ(GetVehicleWeaponValue(v, 1), c.vehicle_value);
        EXPECT_EQ(GetVehicleWeaponModifier(v), c.modifier);
    }
    // A turret of class 33 scales by upgrade 27 below 700 only.
    for (int32_t k = 1; k <= MaxBuildings; ++k)
        if (tdefbuildings.buildings[k].building_class == 33) b->btype = static_cast<uint8_t>(k);
    // Skipped when the rules have no building of this class, as btype is then still 0.
    if (b->btype != 0) {
        b->turret_weapon = 7;
        Weapon(7, 700);
        // Here 700 itself gets no bonus, unlike on a vehicle. At 699 the product is rounded once,
        // with no step through whole percents.
        EXPECT_EQ(GetBuildingWeaponValue(b, 1), 700);
        Weapon(7, 699);
        EXPECT_EQ(GetBuildingWeaponValue(b, 1), RoundProduct(699, f6));
    }
    struct Combat {
        int32_t weapon, eff_sum, value;
    };
    // The divisor depends on the weapon: 2100 / 4 = 525 for weapon 7 and 2400 / 8 = 300 for weapon
    // 10. Weapon 29 is scaled by upgrade 27 first and then halved.
    const Combat combat[] = {{7, 2100, 525}, {10, 2400, 300}, {29, 1000, RoundProduct(1000, f6) / 2}};
    for (const Combat& c : combat) {
        Weapon(c.weapon, c.eff_sum);
        v->weapon = static_cast<uint8_t>(c.weapon);
        EXPECT_EQ(GetVehicleCombatValue(v), c.value) << c.weapon;
    }
}

TEST_F(InfoTextsTest, HumanCellsAndClassText) {
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 10, 10));
    // Class numbers come from the rules, so the test looks for the first class of type 1 and the
    // first with a type outside 1..4. Classes 12 to 21 are left out of the second search.
    int32_t soldier = 0, typeless = 0;
    for (int32_t c = 1; c <= MaxClasses; ++c) {
        const int32_t t = tdefhuman.classes[c].class_type;
        if (t == 1 && soldier == 0) soldier = c;
        if ((t < 1 || t > 4) && typeless == 0 && !(c >= 12 && c <= 21)) typeless = c;
    }
    ASSERT_NE(soldier, 0);
    h->class_ = static_cast<uint8_t>(soldier);
    h->skill[0] = 3;
    tinfocell cell;
    GetHumanInfoCell(h, 3, 2, cell);
    EXPECT_EQ(cell.label, InfoText(317) + u" 2x3");
    EXPECT_EQ(GetHumanClassText(h), PeopleNames[soldier] + u" " + InfoText(354) + u" 3");
    // Row 6 and column 5 do not exist for a human; such a request must leave the caller's cell as
    // it was.
    tinfocell untouched{u"a", u"b"};
    GetHumanInfoCell(h, 6, 1, untouched);
    GetHumanInfoCell(h, 1, 5, untouched);
    EXPECT_EQ(untouched, (tinfocell{u"a", u"b"}));
    EXPECT_EQ(GetHumanInfoText(h, 9), u"???");
    if (typeless != 0) {
        h->class_ = static_cast<uint8_t>(typeless);
        EXPECT_EQ(GetHumanClassText(h), PeopleNames[typeless]);
    }
    // Skills count from 0 in the record and from 1 in the call, so skill[1] is asked for as 2.
    h->skill[1] = 10;
    h->limits[1] = 0;
    GetSkillInfoText(h, 2, 3, cell);
    EXPECT_EQ(cell, tinfocell{}); // level 10: no next threshold
    GetSkillInfoText(h, 2, 4, cell);
    EXPECT_EQ(cell.label, InfoText(396));
}

TEST_F(InfoTextsTest, StatusIconsAndLists) {
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 10, 10));
    h->life = 1000, h->idle_ticks = 40, h->unitmode = 1;
    EXPECT_EQ(GetStatusIcons(h), (tstatusicons{-1, 0}));
    tbuilding* b = AsBuilding(Bare(kKindBuilding, 1, 20, 20));
    b->activity = 18;
    b->low_power = 1;
    // With low_power set, activity 18 shows no second icon, while activity 0 shows icon 6.
    EXPECT_EQ(GetStatusIcons(b), (tstatusicons{-1, -1}));
    b->activity = 0;
    EXPECT_EQ(GetStatusIcons(b).second, 6);

    b->activity = 23;
    b->construct[0] = 4;
    torder* tail = nullptr;
    for (int32_t i = 0; i < 11; ++i) {
        // Each value packs two parts as low byte + 256 * high byte, so the orders read back as 3,
        // 2, 1 and i + 1. The running number in the last part tells which order landed where.
        auto* o = new torder{'j', 0, 0, 0, 3 + 256 * 2, 1 + 256 * (i + 1)};
        (tail == nullptr ? b->orders : tail->next) = o;
        tail = o;
    }
    const tproductionlist l = GetProductionParts(b);
    // One item in work and 11 orders make 12, but the list stops at 10. Entry 0 is the item in
    // work, so entry 9 is the ninth order and the last two are dropped.
    ASSERT_EQ(l.count, 10);
    EXPECT_EQ(l.parts[0][0], 4);
    EXPECT_EQ(l.parts[1], (std::array<int32_t, 4>{3, 2, 1, 1}));
    EXPECT_EQ(l.parts[9], (std::array<int32_t, 4>{3, 2, 1, 9}));
    EXPECT_EQ(GetResearchList(b).count, 0);
}

// A scripted speech source: tests set its fields and the speaker code reads them through the
// hooks. The handle is -1 when nothing is spoken, and ClearSpeechHandle writes that back so a test
// can see the call.
class Dialogue : public TInfoTextHooks {
public:
    int32_t handle = -1, speaker = 0, clock = 0;
    bool playing = true, subtitles = true;
    int32_t SpeechHandle() override { return handle; }
    void ClearSpeechHandle() override { handle = -1; }
    int32_t SpeakerNumber() override { return speaker; }
    std::u16string DialogueText() override { return u"Hello"; }
    bool IsPlaying(int32_t) override { return playing; }
    bool SubtitlesOn() override { return subtitles; }
    int32_t AnimationClock() override { return clock; }
};

// A world reset forgets the speaker, and the face stream then starts from
// the seed stream 20 has at its first draw, even when the streams are seeded
// after the reset.
TEST_F(InfoTextsTest, AWorldResetForgetsTheSpeakerAndSeedsTheFacesLate) {
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 10, 10));
    h->name = "Mira";
    Dialogue d;
    d.handle = 5, d.speaker = h->number;
    SetInfoTextHooks(&d);
    SeedRandomStreams(777);
    ResetSpeakerState();
    for (int32_t frame = 0; frame < 50; ++frame) d.clock = frame * 2, UpdateSpeakerLine();
    // The first run sets the mark: seed 777 and 50 frames. The second run must end in the same
    // state.
    const uint32_t reference = SpeakerStreamState();
    EXPECT_FALSE(SpeakerState().speaker_line.empty());
    // A different seed is in place during the reset. If the face stream were seeded at that
    // moment, the second run would start from 1 and miss the reference.
    SeedRandomStreams(1);
    ResetWorldGlobals();
    EXPECT_TRUE(SpeakerState().speaker_line.empty());
    SeedRandomStreams(777); // seeded after the reset, as a multiplayer start does
    // The human is made again after the reset, and the dialogue gets the new number; the old
    // pointer is not used any more.
    h = AsHuman(Placed(kKindHuman, 1, 10, 10));
    h->name = "Mira";
    d.speaker = h->number, d.handle = 5, d.playing = true;
    for (int32_t frame = 0; frame < 50; ++frame) d.clock = frame * 2, UpdateSpeakerLine();
    EXPECT_EQ(SpeakerStreamState(), reference);
    SetInfoTextHooks(nullptr);
}

// Computing every info cell of every object and stepping the speaker line
// leave the simulation as it was; the face draws use no simulation stream.
TEST_F(InfoTextsTest, InfoTextsChangeNothing) {
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 10, 10));
    h->name = "Mira";
    h->class_ = 1;
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 15, 10));
    v->control = 1, v->driver = h, v->weapon = 7;
    Bare(kKindBuilding, 1, 20, 20);
    Dialogue d;
    d.handle = 5, d.speaker = h->number;
    SetInfoTextHooks(&d);
    ResetSpeakerState();
    // Taken after all setup, so only the info calls and the speaker steps lie between the two
    // hashes.
    const uint64_t before = ComputeStateHash();
    const uint32_t seed20 = static_cast<uint32_t>(StreamSeed(20));
    for (int32_t i = 0; i < ObjectCount; ++i) {
        pjednotka o = ObjectTable[i];
        for (int32_t row = 1; row <= 5; ++row)
            for (int32_t col = 1; col <= 4; ++col) {
                tinfocell c;
                // row % 4 + 1 keeps the skill number within 1..4 while the row runs to 5.
                if (tclovek* x = AsHuman(o)) GetHumanInfoCell(x, row, col, c), GetSkillInfoText(x, row % 4 + 1, col, c);
                if (tvehicle* x = AsVehicle(o)) GetVehicleInfoCell(x, row, col, c);
                if (tbuilding* x = AsBuilding(o)) GetBuildingWeaponInfoCell(x, row, col, c);
            }
        GetStatusIcons(o);
    }
    for (int32_t frame = 0; frame < 1000; ++frame) {
        d.clock = frame * 2;
        UpdateSpeakerLine();
    }
    EXPECT_EQ(ComputeStateHash(), before);
    EXPECT_EQ(static_cast<uint32_t>(StreamSeed(20)), seed20);
    EXPECT_NE(SpeakerStreamState(), seed20); // the face stream moved on its own
    // A copy from while the sound still plays, used below to show which parts survive its end.
    const tspeakerstate s = SpeakerState();
    EXPECT_EQ(s.speaker_line, GetSideColorMarkup(1) + u"Mira:");
    EXPECT_EQ(s.subtitle, u"Hello");
    EXPECT_EQ(s.face_speaker, h->number);
    EXPECT_GE(s.face_bottom_frame, 1);
    EXPECT_LE(s.face_bottom_frame, 4);

    d.playing = false; // the sound ended: cleared in the next frame, faces kept
    UpdateSpeakerLine();
    EXPECT_EQ(d.handle, -1);
    EXPECT_TRUE(SpeakerState().speaker_line.empty());
    EXPECT_TRUE(SpeakerState().subtitle.empty());
    EXPECT_EQ(SpeakerState().face_speaker, 0);
    EXPECT_EQ(SpeakerState().face_bottom_frame, s.face_bottom_frame);
    EXPECT_EQ(SpeakerState().face_top_row, s.face_top_row);
}

// A class-1 gunner of a class-32 turret shows "2x" and its level; the
// attack rows 4 and 5 show upgrade 10 when it is above 100.
TEST_F(InfoTextsTest, TurretGunnerAndUpgradeTen) {
    tbuilding* b = AsBuilding(Bare(kKindBuilding, 1, 20, 20));
    for (int32_t k = 1; k <= MaxBuildings && b->btype == 0; ++k)
        if (tdefbuildings.buildings[k].building_class == 32) b->btype = static_cast<uint8_t>(k);
    // The search stops at the first class 32 kind; without one the test cannot go on.
    ASSERT_NE(b->btype, 0);
    tclovek* h = AsHuman(Bare(kKindHuman, 1, 20, 20));
    h->class_ = 1;
    h->skill[0] = 4;
    tinfocell cell{u"x", u"y"};
    GetTurretControlFactorCell(b, 3, cell);
    EXPECT_EQ(cell, tinfocell{}); // no occupant
    // The occupant and the count are set together by hand, since the bare gunner never entered the
    // building.
    b->occupants[0] = h, b->occupant_count = 1;
    GetTurretControlFactorCell(b, 3, cell);
    // The doubling depends on the type that the rules give class 1, so the expected text is chosen
    // from the same table.
    const bool doubled = tdefhuman.classes[1].class_type == 1;
    EXPECT_EQ(cell.label, InfoText(326) + (doubled ? u" 2x4" : u" 4"));

    SetUpgrade(10, 125);
    struct Case {
        int32_t row;
        std::u16string value; // column 3
    };
    // Upgrade 10 at 125 is 25 above the neutral 100, hence +25%; row 3 must stay empty although
    // the upgrade is set.
    const Case cases[] = {{3, u""}, {4, u"+25%"}, {5, u"+25%"}};
    for (const Case& c : cases) {
        tinfocell col3{u"x", u"y"};
        GetHumanInfoCell(h, c.row, 3, col3);
        EXPECT_EQ(col3.value, c.value) << c.row;
    }
}

} // namespace
} // namespace korv
