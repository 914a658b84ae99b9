// The command icon table, Buttons.txt, the icon states of the selection and
// the command panel's click into the order lines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "behaviour/orders.h"
#include "behaviour/unit_pass.h"
#include "core/lang.h"
#include "gameui/icons/buttons_file.h"
#include "gameui/icons/factory_choices.h"
#include "gameui/icons/icon_states.h"
#include "gameui/icons/icon_table.h"
#include "gameui/panels/command_panel.h"
#include "gameui/selection/command_format.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/tests/selection_fixture.h"
#include "platform/error.h"
#include "world/sides/sides.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/units/queries.h"

namespace korv {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Walks the whole table once. Each icon's code must equal its index, which is what lets the other
// tests write IconTable()[3] for icon 3. A research icon must be found again from its technology,
// so no two icons may share one, and a nonzero opens must name a group that exists. The totals at
// the end catch an entry dropped or added by accident.
TEST(IconTable, CountsAndLookUps) {
    const TIconInfo* t = IconTable();
    std::set<std::string> names;
    int32_t research = 0, openers = 0;
    for (int32_t i = 0; i < kIconCount; ++i) {
        EXPECT_EQ(t[i].code, i);
        if (t[i].name[0] != 0) names.insert(t[i].name);
        if (t[i].technology > 0) {
            ++research;
            EXPECT_EQ(GetResearchIcon(t[i].technology), i);
        }
        if (t[i].opens != 0) {
            ++openers;
            EXPECT_GE(FindIconGroup(t[i].opens), 0) << t[i].name;
        }
    }
    EXPECT_EQ(research, 72);
    EXPECT_EQ(openers, 24);
    EXPECT_EQ(names.size(), 236u); // 237 named, "Infect" twice
    int32_t groups = 0;
    for (int32_t i = 0; i < kIconGroupCount; ++i) groups += IconGroupTable()[i].id <= kRootIconGroup ? 1 : 0;
    EXPECT_EQ(groups, 68);
    // The look-up ignores case, and for the name that two icons carry it gives 34; an unknown name
    // gives -1 and no exception.
    EXPECT_EQ(FindIconByName("infect"), 34);
    EXPECT_EQ(FindIconByName("nothing"), -1);
    EXPECT_TRUE(GetIconGroupIcons(14).test(43));
    EXPECT_FALSE(GetIconGroupIcons(15).test(43));
    EXPECT_TRUE(GetIconGroupIcons(15).test(47));
    EXPECT_TRUE(GetIconGroupIcons(13).test(198));
    EXPECT_TRUE(IsIconGroupWithin(31, 10));
    EXPECT_FALSE(IsIconGroupWithin(69, 69));
    EXPECT_EQ(GetIconGroupForClass(false, true, false, 0, 7), 1);
    EXPECT_EQ(GetIconGroupForClass(false, false, true, 9, 0), 0);
    EXPECT_EQ(GetIconBuildingClass(175), 25);
    EXPECT_EQ(GetIconBuildingClass(2), -1);
    // The second argument turns the -1 for an icon without a building class into an Error.
    EXPECT_THROW(GetIconBuildingClass(2, true), Error);
}

// A line reads cell, half, picture row, name. Cells are 36 pixels square, three to a row, counted
// from 1; half 0 is the full width, 1 the left half and 2 the right. Cell 5 is the second column
// of the second row, at 36, 36, and its right half starts at 36 + 18 = 54. Cell 9 with half 1 lies
// at 72, 72 and is 18 wide.
TEST(ButtonsFile, PlacesByCellAndHalf) {
    ResetIconTable();
    // Also covers the forms the parser must take: a name in another case, a trailing space before
    // a carriage return, a last line without an end and a name no icon has, which is passed over.
    ApplyButtonLines(ParseButtonsText(Bytes("1 0 3 Stop\n5 2 17 move \r\n4 0 1 Infect\n9 1 2 Stop\n7 0 0 Unknown")));
    const TIconInfo& move = IconTable()[2];
    EXPECT_EQ((std::vector<int32_t>{move.left, move.top, move.width, move.height, move.picture_row, move.state.state}),
              (std::vector<int32_t>{54, 36, 18, 36, 17, 1}));
    const TIconInfo& stop = IconTable()[3]; // the later line wins
    EXPECT_EQ((std::vector<int32_t>{stop.left, stop.top, stop.width, stop.picture_row}),
              (std::vector<int32_t>{72, 72, 18, 2}));
    EXPECT_EQ(IconTable()[34].width, 36);
    EXPECT_EQ(IconTable()[199].width, 0);
    // The table is shared by the tests of this program, so the places given here are taken back.
    ResetIconTable();
}

// The sample file gives each of the fifteen artefact icons a place and a
// picture row of its own.
TEST(ButtonsFile, TheSampleFilePlacesEveryArtefact) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/interface/Buttons.txt", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ResetIconTable();
    ApplyButtonLines(ParseButtonsText(bytes));
    std::set<int32_t> rows;
    // Only icons with a width have a place, so the picture rows of unplaced icons are left out of
    // the comparison.
    for (int32_t code = 0; code < 219; ++code)
        if (IconTable()[code].width > 0) rows.insert(IconTable()[code].picture_row);
    for (int32_t j = 0; j < 15; ++j) {
        const TIconInfo& a = IconTable()[219 + j];
        EXPECT_GT(a.width, 0) << "UseArtefact" << j + 1;
        // insert reports false for a row already in the set, so each artefact is checked against
        // the placed icons before it and against the earlier artefacts.
        EXPECT_TRUE(rows.insert(a.picture_row).second) << "UseArtefact" << j + 1;
    }
    ResetIconTable();
}

// Each text must raise an Error whose message contains the given piece; a text that parses is a
// failure. Lines count from 1, a missing field is reported as an empty value, and 99999999999,
// which is beyond 32 bits, is refused and not wrapped around.
TEST(ButtonsFile, BadLinesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 0 0 Move\nx 0 0 Stop\n", "line 2: 'x' is not a valid integer value"},
        {"1 0", "line 1: '' is not a valid integer value"},
        {"0 0 0 Move", "cell 1 to 99 expected, but 0 found"},
        {"1 3 0 Move", "half 0 to 2 expected, but 3 found"},
        {"1 0 -2 Move", "picture row -1 or more expected, but -2 found"},
        {"99999999999 0 0 Move", "'99999999999' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            ParseButtonsText(Bytes(c.text));
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Adds the icon table and the order input to the world of the base fixture. Both are reset before
// and after a test because they are global, and the base is set up first and torn down last. State
// reads what the last UpdateIconStates wrote, so a test has to call that after changing the world.
class IconStates : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        ResetIconTable();
        ResetOrderInput();
    }
    void TearDown() override {
        ResetOrderInput();
        ResetIconTable();
        SelectionWorld::TearDown();
    }
    static uint8_t State(int32_t icon) { return IconTable()[icon].state.state; }
};

// One row: what the world is, which icon, which state it must show.
TEST_F(IconStates, RulesOfTheSelection) {
    struct TCase {
        const char* what;
        int32_t nation;
        int32_t tech_state; // technology 32: 0 closed, 1 available, 2 researched
        bool forbid_armoury;
        bool pending;
        int32_t activity;
        int32_t icon;
        uint8_t expected;
    };
    const TCase cases[] = {
        {"builder of nation 1 may build an armoury", 1, 0, false, false, 0, 59, kIconEnabled},
        {"the mission forbids class 4", 1, 0, true, false, 0, 59, kIconHidden},
        {"turret researched", 1, 2, false, false, 0, 70, kIconEnabled},
        {"turret available: shown disabled", 1, 1, false, false, 0, 70, kIconDisabled},
        {"turret not open", 1, 0, false, false, 0, 70, kIconHidden},
        {"turret is not for nation 2", 2, 2, false, false, 0, 70, kIconHidden},
        {"laser works only for nation 1", 2, 0, false, false, 0, 175, kIconHidden},
        {"an order pending leaves Stop", 1, 2, false, true, 0, 3, kIconEnabled},
        {"an order pending hides Move", 1, 2, false, true, 0, 2, kIconHidden},
        {"an order pending hides the builder's icons", 1, 2, false, true, 0, 59, kIconHidden},
        {"a human walks while standing", 1, 0, false, false, 0, 18, kIconEnabled},
    };
    // The same human serves every row, so each pass writes all the inputs again. The unit must be
    // selected and a leader chosen before UpdateIconStates, and the order mode is set last, just
    // before the update.
    for (const TCase& c : cases) {
        tjednotka* h = Obj(kHumanA);
        h->nation = static_cast<uint8_t>(c.nation);
        h->activity = c.activity;
        // An available technology sets the first field and a researched one the first and third:
        // state 1 gives {1, 0, 0, 0} and state 2 gives {1, 0, 1, 0}.
        TechState[32][1] = {static_cast<uint8_t>(c.tech_state >= 1), 0, static_cast<uint8_t>(c.tech_state == 2), 0};
        Restrictions[4][1] = c.forbid_armoury ? 0 : 1;
        DeselectAll();
        SetUnitSelected(h, 1);
        EnsureSelectionLeader();
        OrderInput().mode = c.pending ? kInputPending : kInputSelect;
        UpdateIconStates();
        EXPECT_EQ(State(c.icon), c.expected) << c.what;
    }
    Restrictions[4][1] = 1;
}

// Attack is offered by the attack values a human's class or weapon gives,
// whether or not it has just fired.
TEST_F(IconStates, AttackFollowsTheAttackValuesNotTheLastShot) {
    const struct {
        int32_t damage, shot_countdown;
        uint8_t expected;
    } cases[] = {{120, 0, kIconEnabled}, {120, 10, kIconEnabled}, {0, 10, kIconHidden}, {0, 0, kIconHidden}};
    tjednotka* h = Obj(kHumanA);
    h->attack_kind = 1;
    for (const auto& c : cases) {
        h->damage[0] = c.damage;
        // attack_value serves as the countdown after a shot. The pairs show it has no say: damage
        // 120 offers icon 5 with a countdown of 0 or 10, and damage 0 hides it with both.
        h->attack_value = c.shot_countdown;
        DeselectAll();
        SetUnitSelected(h, 1);
        EnsureSelectionLeader();
        UpdateIconStates();
        EXPECT_EQ(State(5), c.expected) << c.damage << " " << c.shot_countdown;
    }
}

// The side's facts from the unit pass: an opto add-on lets people become
// invisible, a factory lets vehicles be recycled.
TEST_F(IconStates, TheSidesFactsOpenInvisibilityAndRecycling) {
    const struct {
        int32_t unit;
        bool addon15, factory;
        int32_t icon;
        uint8_t expected;
    } cases[] = {
        {kHumanA, false, false, 215, kIconDisabled},
        {kHumanA, true, false, 215, kIconEnabled},
        {kVehicle, false, false, 24, kIconHidden},
        {kVehicle, false, true, 24, kIconEnabled},
    };
    // Technology 16 is researched for side 1 throughout, so the add-on is the one thing that
    // decides icon 215.
    TechState[16][1] = {1, 0, 1, 0};
    for (const auto& c : cases) {
        tjednotka* o = Obj(c.unit);
        o->nation = 1;
        SideFacts[1].addon15 = c.addon15, SideFacts[1].factory = c.factory;
        DeselectAll();
        SetUnitSelected(o, 1);
        EnsureSelectionLeader();
        UpdateIconStates();
        EXPECT_EQ(State(c.icon), c.expected) << c.unit << " " << c.addon15 << " " << c.factory;
        // A human without the add-on sees the icon disabled with a reason, while the recycling
        // icon of a vehicle without a factory is hidden outright.
        if (c.icon == 215 && !c.addon15) {
            EXPECT_EQ(IconTable()[215].state.reason, TextById(437));
        }
    }
    SideFacts[1] = {};
    TechState[16][1] = {};
}

// While Shift is held the icons see the leader as its queue leaves it: a
// laboratory with a research queued shows that research done, a human
// ordered into a vehicle shows the vehicle's icons, one sent to a crate may
// put goods down; the world stays as it is.
TEST_F(IconStates, WithShiftTheQueueDecidesWhatTheIconsSee) {
    struct TShift : TIconStateHooks {
        bool held = false;
        bool ShiftHeld() override { return held; }
    } shift;
    // The hooks are installed by pointer, so changing held later takes effect at the next update.
    SetIconStateHooks(&shift);
    tjednotka* lab = Obj(kLab);
    lab->placed = 1;
    lab->nation = 1;
    // A technology of nation 1 that needs nothing and takes no step of a line.
    int32_t tech = 0;
    // The search ends at the first match, because the loop condition stops once tech is nonzero; 0
    // afterwards means none was found.
    for (int32_t t = 1; t <= kTechCount && tech == 0; ++t) {
        const tdeftech& d = tech_table[t];
        bool free = d.nations[0] && GetResearchIcon(t) >= 0 && t != 24 && (t < 48 || t > 67);
        for (uint8_t r : d.required) free = free && r == 0;
        if (free) tech = t;
    }
    ASSERT_NE(tech, 0);
    const int32_t icon = GetResearchIcon(tech);
    TechState[tech][1] = {1, 0, 0, 0};
    SetUnitSelected(lab, 1);
    EnsureSelectionLeader();
    UpdateIconStates();
    EXPECT_EQ(State(icon), kIconEnabled);
    torder* o = AppendOrder(lab, 1);
    o->code = 'i', o->p4 = tech;
    UpdateIconStates();
    EXPECT_EQ(State(icon), kIconEnabled); // without Shift the queue shows nothing
    shift.held = true;
    UpdateIconStates();
    EXPECT_EQ(State(icon), kIconDone);
    // The projection must not leak: the icon shows the research done while the side's own record
    // still has it open.
    EXPECT_EQ(TechState[tech][1].researched, 0);
    ClearOrders(lab);
    // A human ordered into the vehicle acts with the vehicle's icons.
    tjednotka* h = Obj(kHumanA);
    DeselectAll();
    SetUnitSelected(h, 1);
    EnsureSelectionLeader();
    UpdateIconStates();
    const uint8_t human_group = SelectionIconGroup;
    o = AppendOrder(h, 1);
    o->code = 'E', o->p3 = kVehicle;
    UpdateIconStates();
    EXPECT_NE(SelectionIconGroup, human_group);
    EXPECT_EQ(SelectionIconGroup, GetObjectIconGroup(Obj(kVehicle)));
    // Neither end of the link may be touched: the human is in no container and the vehicle has no
    // driver.
    EXPECT_EQ(ContainerOf(h), nullptr);
    EXPECT_EQ(AsVehicle(Obj(kVehicle))->driver, nullptr);
    ClearOrders(h);
    // Goods picked up from the crate can be put down after it.
    UpdateIconStates();
    EXPECT_EQ(State(53), kIconHidden);
    o = AppendOrder(h, 1);
    o->code = 'C', o->p1 = 20, o->p2 = 10;
    UpdateIconStates();
    EXPECT_EQ(State(53), kIconEnabled);
    EXPECT_EQ(AsHuman(h)->cargo_amount, 0);
    ClearOrders(h);
    // shift is a local object, so the hooks have to be reset before it goes out of scope.
    SetIconStateHooks(nullptr);
    TechState[tech][1] = {};
}

// Selects an enemy without choosing a leader. Counting the shown icons of the group first proves
// that 7 and 8 are the whole offer; testing those two alone would miss a third.
TEST_F(IconStates, AnEnemyAloneShowsOnlyTheAttackMarks) {
    SetUnitSelected(Obj(kFoe), 1);
    UpdateIconStates();
    EXPECT_EQ(SelectionLeader(), nullptr);
    int32_t shown = 0;
    for (int32_t i = 0; i < kIconCount; ++i)
        if (GetIconGroupIcons(SelectionIconGroup).test(static_cast<size_t>(i)) && State(i) != kIconHidden) ++shown;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(State(7), kIconEnabled);
    EXPECT_EQ(State(8), kIconEnabled);
}

TEST_F(IconStates, ThePanelSendsAClickAsAnOrderLine) {
    InstallIconNames();
    ApplyButtonLines(ParseButtonsText(Bytes("1 1 0 Move\n1 2 1 Stop\n2 1 2 Attack\n")));
    TDXDesktop host(240, 160);
    gameui::TCommandPanel panel;
    // Sends the panel's key codes into HandleGameKeyDown, the entry for game keys, so a click on a
    // button ends as an order line.
    panel.send_key = [](int32_t key, uint8_t shift) { HandleGameKeyDown(key, shift); };
    panel.CreateControls(&host, {});
    SetUnitSelected(Obj(kHumanA), 1);
    EnsureSelectionLeader();
    UpdateIconStates();
    panel.FollowSelection(SelectionIconGroup, IconStatesChanged, true);
    gameui::TCommButton* stop = panel.ButtonOf(3);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->Visible);
    EXPECT_EQ(stop->Left, 18);
    TakeLines();
    uievent down;
    down.IsMouse = 1, down.Kind = EvLeftDown, down.X = 3, down.Y = 3;
    stop->HandleEvent(down);
    uievent up = down;
    up.Kind = EvLeftUp;
    stop->HandleEvent(up);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"000000>S0001:0003"}));
    // Move makes the order pending: the panel then shows Stop alone.
    panel.ButtonOf(2)->Click(0);
    EXPECT_EQ(OrderInput().mode, kInputPending);
    UpdateIconStates();
    panel.FollowSelection(SelectionIconGroup, IconStatesChanged, false);
    EXPECT_FALSE(panel.ButtonOf(2)->Visible);
    EXPECT_TRUE(stop->Visible);
    panel.Clear();
    SetIconNames(nullptr);
}

// Goes through a nested choice: icon 200 opens group 51 over base group 7, icon 0 leads back, and
// choosing icon 57 there closes the group and leaves an order pending with its placement. The
// order line appears once ExecutePendingOrder gives the hex.
TEST_F(IconStates, TheBuildersIconsOpenTheirGroupAndStartThePlacement) {
    InstallIconNames();
    ApplyButtonLines(ParseButtonsText(Bytes("1 1 0 IconGroupCancel\n2 1 1 Build\n2 2 2 B_Depot\n")));
    TDXDesktop host(240, 160);
    gameui::TCommandPanel panel;
    panel.send_key = [](int32_t key, uint8_t shift) { HandleGameKeyDown(key, shift); };
    panel.CreateControls(&host, {});
    tclovek* h = static_cast<tclovek*>(Obj(kHumanA));
    h->class_ = 2;
    h->nation = 1;
    SetUnitSelected(h, 1);
    EnsureSelectionLeader();
    UpdateIconStates();
    panel.FollowSelection(SelectionIconGroup, IconStatesChanged, true);
    ASSERT_EQ(panel.base_group, 7);
    ASSERT_TRUE(panel.ButtonOf(200)->Visible);
    panel.ButtonOf(200)->Click(0);
    EXPECT_EQ(panel.current_group, 51);
    EXPECT_TRUE(panel.ButtonOf(57)->Visible);
    EXPECT_FALSE(panel.ButtonOf(200)->Visible);
    panel.ButtonOf(0)->Click(0); // back to the engineer's icons
    EXPECT_EQ(panel.current_group, 7);
    panel.ButtonOf(200)->Click(0);
    TakeLines();
    panel.ButtonOf(57)->Click(0);
    EXPECT_EQ(panel.current_group, 7);
    ASSERT_EQ(OrderInput().mode, kInputPending);
    EXPECT_EQ(OrderInput().pending, 5);
    const int32_t kind = GetNationBuildingKind(0, 1);
    EXPECT_EQ(BuildPlacement.kind, kind);
    ExecutePendingOrder(0, 20, 20);
    // The expected text is built from the placement's kind and direction, padded to four digits as
    // in 0020 for hex 20, so the test does not depend on their numbers.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"000000>B0001:0003 to:0020,0020 unitcr:" + FormatNum4(kind) +
                                                     "," + FormatNum4(BuildPlacement.direction) + " "}));
    panel.Clear();
    SetIconNames(nullptr);
}

// Research, production and professions go out through their encoders.
// A driver's icons are its vehicle's; an extension's act with its factory
// (the workshop's upgrade is offered and ordered with its extension chosen).
TEST_F(IconStates, DriversActWithTheirVehicleAndExtensionsWithTheirFactory) {
    InstallIconNames();
    tclovek* h = AsHuman(Obj(kHumanA));
    tvehicle* v = AsVehicle(Obj(kVehicle));
    h->inside = v, v->driver = h, v->control = 1;
    SetUnitSelected(h, 1);
    SetLeader(h);
    UpdateIconStates();
    EXPECT_EQ(State(9), kIconEnabled); // ExitVehicle
    h->inside = nullptr, v->driver = nullptr;
    DeselectAll();
    tjednotka* factory = Obj(kFactory);
    factory->placed = 1;
    // A reference into the shared building table: the type of this factory gets an upgrade for the
    // test, and the saved number is put back at the end.
    int32_t& upgrade = tdefbuildings.buildings[AsBuilding(factory)->btype].upgraded_to;
    const int32_t saved = upgrade;
    upgrade = 3;
    const int32_t kind = KindOfClass(16);
    ASSERT_GT(kind, 0);
    tbuilding* ext = AsBuilding(Make(60, kKindBuilding, 12, 16, 1, true, kind));
    // ext[0] ties the extension to its factory, which is how the upgrade key reaches the factory
    // although the extension leads.
    ext->ext[0] = factory;
    SetUnitSelected(ext, 1);
    SetLeader(ext);
    TakeLines();
    HandleGameKeyDown(IconKeyCode(43), 0); // UpgradeBuilding
    EXPECT_EQ(TakeLines().size(), 1u);
    upgrade = saved;
    SetIconNames(nullptr);
}

TEST_F(IconStates, BuildingIconsPostTheirLines) {
    InstallIconNames();
    tjednotka* lab = Obj(kLab);
    lab->placed = 1;
    SetUnitSelected(lab, 1);
    EnsureSelectionLeader();
    ASSERT_EQ(SelectionLeader(), lab);
    TakeLines();
    const struct {
        int32_t icon;
        std::string line;
    } cases[] = {
        {75, "000000>i0001:0013 tech:0035 "},  // LR_SolPow researches technology 35
        {150, "000000>P0001:0013 prof:0004 "}, // CP_Scientist
    };
    for (const auto& c : cases) {
        // The line carries the technology or profession, not the icon: icon 75 posts tech 0035 and
        // icon 150 posts prof 0004. TakeLines empties the list, so each pass sees its own line
        // alone.
        HandleGameKeyDown(IconKeyCode(c.icon), 0);
        EXPECT_EQ(TakeLines(), (std::vector<std::string>{c.line})) << c.icon;
    }
    SetIconNames(nullptr);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// The factory's lists: more than 15 parts of a kind are cut to 15, an
// engine list without a part holds the placeholder, a technology-3 control
// is for nation 2 only, and the same factory selected again keeps its lists.
class FactoryLists : public SelectionWorld {
protected:
    // The test overwrites the vehicle parts table and its four counts, so all of them are copied
    // before it and put back after.
    void SetUp() override {
        SelectionWorld::SetUp();
        saved_ = tdefvehicles;
        saved_counts_[0] = max_chassis, saved_counts_[1] = max_engine, saved_counts_[2] = max_control;
        saved_counts_[3] = max_weapon;
        ResetFactoryChoices();
    }
    void TearDown() override {
        ResetFactoryChoices();
        tdefvehicles = saved_;
        max_chassis = saved_counts_[0], max_engine = saved_counts_[1], max_control = saved_counts_[2];
        max_weapon = saved_counts_[3];
        SelectionWorld::TearDown();
    }
    tdefvehiclestable saved_;
    int32_t saved_counts_[4] = {};
};

// Sixteen chassis, all for nation 1, are cut to 15, and the last kept entry at index 14 is part
// 15. The one engine needs technology 5, which is not researched, so its list holds a single entry
// with part -1. Of the two controls the second is refused.
TEST_F(FactoryLists, CutAtFifteenWithThePlaceholderEngine) {
    tjednotka* factory = Obj(kFactory);
    factory->nation = 1;
    max_chassis = 16, max_engine = 1, max_control = 2, max_weapon = 0;
    for (int32_t i = 1; i <= 16; ++i)
        tdefvehicles.chassis[i] = {}, tdefvehicles.chassis[i].nation = 1, tdefvehicles.chassis[i].name = "c" + std::to_string(i);
    tdefvehicles.engines[1] = {};
    tdefvehicles.engines[1].technology = 5; // not researched
    tdefvehicles.controls[1] = {}, tdefvehicles.controls[2] = {};
    tdefvehicles.controls[2].technology = 3;
    // Researched, so that the nation alone can keep control 2 out of the list.
    TechState[3][1].researched = 1;
    PrepareFactoryChoices(factory);
    const TFactoryChoices& f = FactoryChoices();
    EXPECT_EQ(f.prepared, AsBuilding(factory));
    EXPECT_EQ(f.count[kListChassis], 15);
    EXPECT_EQ(f.lists[kListChassis][14].part, 15);
    ASSERT_EQ(f.count[kListEngine], 1);
    EXPECT_EQ(f.lists[kListEngine][0].part, -1);
    EXPECT_EQ(f.count[kListControl], 1); // the technology-3 control is for nation 2
    EXPECT_EQ(ChosenPartsOf(factory).part[0], 1);
    // The choice is kept with the building, not in its record; selecting it again keeps the lists.
    FactoryChoices().current[kListChassis] = 4;
    StoreFactoryChoices();
    PrepareFactoryChoices(factory);
    EXPECT_EQ(ChosenPartsOf(factory).part[0], 4);
    // Preparing null leaves no factory prepared, so the 4 checked after the next call has to come
    // back from the stored choice and not from lists that were still standing.
    PrepareFactoryChoices(nullptr);
    EXPECT_EQ(FactoryChoices().prepared, nullptr);
    PrepareFactoryChoices(factory);
    EXPECT_EQ(FactoryChoices().current[kListChassis], 4);
    TechState[3][1].researched = 0;
}

} // namespace
} // namespace korv
