// The command panel on the game screen with the sample data: the buttons of
// the selected unit's group at their Buttons.txt places, the hint of a
// button, and the golden picture of the panel.
#include "screen_fixture.h"

#include <xxhash.h>

#include <map>

#include "core/datafile.h"
#include "gameui/icons/factory_choices.h"
#include "gameui/icons/icon_states.h"
#include "gameui/icons/icon_table.h"
#include "gameui/panels/command_panel.h"
#include "gameui/panels/game_panels.h"
#include "gameui/selection/selection.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_listbox.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"

namespace korv::gameui::test {
namespace {

class CommandPanelScreen : public ScreenTest {
protected:
    void TearDown() override {
        ResetSelection();
        ClearObjectTable();
        ResetIconTable();
        ScreenTest::TearDown();
    }
    uint64_t ShownHash(const TRect& r) {
        std::vector<uint16_t> shown(static_cast<size_t>(kW) * kH);
        EXPECT_TRUE(platform::ReadDisplayPixels(shown.data(), kW, kH));
        XXH64_state_t* s = XXH64_createState();
        XXH64_reset(s, 0);
        for (int y = r.Top; y < r.Bottom; ++y)
            XXH64_update(s, &shown[static_cast<size_t>(y) * kW + r.Left], static_cast<size_t>(r.Right - r.Left) * 2);
        const uint64_t h = XXH64_digest(s);
        XXH64_freeState(s);
        return h;
    }
};

TEST_F(CommandPanelScreen, TheSelectedHumansIconsStandAtTheirPlaces) {
    if (!DataFileExists("Interface\\Buttons.txt")) GTEST_SKIP() << "the sample data is not built";
    LocalSide = 1;
    screen_->ResetForStart();
    screen_->SelectInterface();
    screen_->Show();
    tcreateparams p;
    p.side = 1, p.life = 1000, p.x = 10, p.y = 10;
    pjednotka h = AllocObject(p, kKindHuman, 0);
    h->placed = 1, h->max_life = 1000, h->nation = 1;
    SetUnitSelected(h, 1);
    SetLeader(h);
    for (int i = 0; i < 3; ++i) Frame();
    TCommandPanel& panel = *screen_->Panels->command;
    EXPECT_EQ(panel.base_group, SelectionIconGroup);
    const TCommButton* move = panel.ButtonOf(2);
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->Visible);
    // Cell 2, left half: one button width (36) right of the grid's origin (120, 4).
    EXPECT_EQ(move->Left, 156);
    EXPECT_EQ(move->Top, 4);
    EXPECT_EQ(move->Width, 18);
    EXPECT_EQ(move->hot_key, u'M');
    EXPECT_FALSE(panel.ButtonOf(43)->Visible); // a building's upgrade
    // The hot key clicks the button: the icon reaches the game's keys as 0xBB00 + its code.
    session_.keys.clear();
    Key('S');
    EXPECT_EQ(session_.keys, (std::vector<int32_t>{0xBB03}));
    // A left click on Move, as the window gives it.
    const int64_t on_move = (move->ScreenLeft() + 9) | static_cast<int64_t>(move->ScreenTop() + 9) << 16;
    Desktop->DispatchInput(platform::WM_MOUSEMOVE, 0, on_move);
    Desktop->DispatchInput(platform::WM_LBUTTONDOWN, 1, on_move);
    Desktop->DispatchInput(platform::WM_LBUTTONUP, 0, on_move);
    EXPECT_EQ(session_.keys, (std::vector<int32_t>{0xBB03, 0xBB02}));
    Frame();
    // The pointer resting on a disabled icon shows its caption and, in brackets, why, as a floating hint.
    const TCommButton* cloak = panel.ButtonOf(215);
    ASSERT_TRUE(cloak->Visible);
    ASSERT_EQ(cloak->state.state, kIconDisabled);
    const int64_t at = (cloak->ScreenLeft() + 5) | static_cast<int64_t>(cloak->ScreenTop() + 5) << 16;
    Desktop->DispatchInput(platform::WM_MOUSEMOVE, 0, at);
    for (int i = 0; i < 40; ++i) Frame(16);
    ASSERT_NE(CurrentHint, nullptr);
    EXPECT_EQ(CurrentHint->OwnerControl, cloak);
    EXPECT_TRUE(CurrentHint->Visible);
    EXPECT_EQ(CurrentHint->Text, cloak->caption + u"\r(" + cloak->state.reason + u")");
    Screenshot("command_panel_hint");
    Desktop->DispatchInput(platform::WM_MOUSEMOVE, 0, 5 | 5 << 16);
    Frame();
    Screenshot("command_panel");
    // The panel as it was looked at (gameui_command_panel.png) before being pinned.
    EXPECT_EQ(ShownHash(screen_->CommPanel->GetBoundsRect()), 14632989158671706137ull);
}

// A selected workshop shows its four part combos, filled from the factory's
// lists with the current choice as their text; a combo's choice is kept
// with the building.
TEST_F(CommandPanelScreen, AWorkshopShowsItsPartCombos) {
    if (!DataFileExists("Interface\\Buttons.txt")) GTEST_SKIP() << "the sample data is not built";
    const int32_t saved_class = tdefbuildings.buildings[1].building_class;
    const uint8_t saved_nation = tdefbuildings.buildings[1].nation;
    const tdefvehiclestable saved_vehicles = tdefvehicles;
    const int32_t counts[4] = {max_chassis, max_engine, max_control, max_weapon};
    tdefbuildings.buildings[1].building_class = 2;
    tdefbuildings.buildings[1].nation = 1;
    max_chassis = 2, max_engine = 1, max_control = 1, max_weapon = 0;
    for (int32_t i = 1; i <= 2; ++i) {
        tdefvehicles.chassis[i] = {};
        tdefvehicles.chassis[i].nation = 1;
        tdefvehicles.chassis[i].name = i == 1 ? "Chassis (Light wheels)" : "Chassis (Tracks)";
    }
    tdefvehicles.engines[1] = {}, tdefvehicles.engines[1].name = "Engine (Oil)";
    tdefvehicles.controls[1] = {}, tdefvehicles.controls[1].name = "Control (Manual)";
    LocalSide = 1;
    screen_->ResetForStart();
    screen_->SelectInterface();
    screen_->Show();
    tcreateparams p;
    p.side = 1, p.life = 1000, p.x = 10, p.y = 10, p.nation = 1;
    pjednotka b = AllocObject(p, kKindBuilding, 0);
    static_cast<tbuilding*>(b)->btype = 1;
    b->placed = 1, b->max_life = 1000, b->nation = 1;
    SetUnitSelected(b, 1);
    SetLeader(b);
    for (int i = 0; i < 3; ++i) Frame();
    TCommandPanel& panel = *screen_->Panels->command;
    EXPECT_EQ(panel.base_group, 14);
    ASSERT_NE(panel.combos[0], nullptr);
    for (int32_t n = 0; n < 4; ++n) EXPECT_TRUE(panel.combos[static_cast<size_t>(n)]->Visible) << n;
    EXPECT_FALSE(panel.combos[4]->Visible);
    EXPECT_EQ(panel.combos[0]->CaptionText, u"Light wheels");
    EXPECT_EQ(panel.combos[0]->DropList->Items.Count(), 2);
    EXPECT_EQ(panel.combos[1]->CaptionText, u"Oil");
    Screenshot("command_panel_workshop");
    // Choosing the second chassis keeps it with the building.
    panel.combos[0]->ItemIndex = 1;
    panel.combos[0]->OnChange(panel.combos[0]);
    EXPECT_EQ(ChosenPartsOf(b).part[0], 2);
    tdefbuildings.buildings[1].building_class = saved_class;
    tdefbuildings.buildings[1].nation = saved_nation;
    tdefvehicles = saved_vehicles;
    max_chassis = counts[0], max_engine = counts[1], max_control = counts[2], max_weapon = counts[3];
}

// The hints of the rebuild, upgrade and add-on icons name their costs; a
// breastwork rebuilt to a bunker pays the bunker less half of what it
// cost itself.
TEST_F(CommandPanelScreen, RebuildUpgradeAndAddOnHintsNameTheirCosts) {
    if (!DataFileExists("Texts\\texts.bin")) GTEST_SKIP() << "the sample data is not built";
    struct TKind {
        uint8_t nation;
        int32_t cls, upgraded_from, upgraded_to, cans, oil, siberium;
    };
    const auto set = [](int32_t k, const TKind& v) {
        tdefbuilding& d = tdefbuildings.buildings[k];
        const TKind was{d.nation, d.building_class, d.upgraded_from, d.upgraded_to, d.cans, d.oil, d.siberium};
        d.nation = v.nation, d.building_class = v.cls, d.upgraded_from = v.upgraded_from, d.upgraded_to = v.upgraded_to;
        d.cans = v.cans, d.oil = v.oil, d.siberium = v.siberium;
        return was;
    };
    const TKind kinds[5] = {{1, 31, -1, -1, 40, 0, 0}, {1, 32, -1, -1, 100, 10, 0}, {1, 6, -1, 7, 20, 0, 0},
                            {1, 7, -1, -1, 150, 0, 5}, {1, 10, -1, -1, 30, 4, 0}};
    TKind saved[5];
    for (int32_t k = 1; k <= 5; ++k) saved[k - 1] = set(k, kinds[k - 1]);
    const auto cost = [](int32_t c, int32_t o, int32_t s) {
        std::u16string t;
        FormatTextById(370, {c, o, s}, t);
        return t;
    };
    tcreateparams p;
    p.side = 1, p.life = 1000, p.x = 10, p.y = 10, p.nation = 1;
    tbuilding* b = AsBuilding(AllocObject(p, kKindBuilding, 0));
    b->placed = 1, b->nation = 1;
    const struct {
        int32_t btype, icon;
        std::u16string cost;
    } cases[] = {{1, 72, cost(100 - 20, 10, 0)}, {3, 43, cost(150, 0, 5)}, {3, 160, cost(30, 4, 0)}};
    for (const auto& c : cases) {
        b->btype = static_cast<uint8_t>(c.btype);
        SetUnitSelected(b, 1);
        SetLeader(b);
        TIconState enabled;
        enabled.state = kIconEnabled;
        const std::u16string hint = BuildIconHint(c.icon, u"Caption", enabled);
        EXPECT_NE(hint.find(c.cost), std::u16string::npos) << c.icon;
    }
    for (int32_t k = 1; k <= 5; ++k) set(k, saved[k - 1]);
}

// Within a group no two icons with captions of their own share a hot key.
TEST_F(CommandPanelScreen, HotKeysAreUniqueWithinEachGroup) {
    if (!DataFileExists("Interface\\Buttons.txt") || !DataFileExists("Texts\\texts.bin"))
        GTEST_SKIP() << "the sample data is not built";
    screen_->SelectInterface();
    const TCommandPanel& panel = *screen_->Panels->command;
    for (int32_t g = 0; g < kIconGroupCount; ++g) {
        const TIconSet set = GetIconGroupIcons(IconGroupTable()[g].id);
        std::map<char16_t, int32_t> seen; // hot key -> caption text
        for (int32_t i = 0; i < kIconCount; ++i) {
            const TCommButton* b = panel.ButtonOf(i);
            if (b == nullptr || !set.test(static_cast<size_t>(i)) || b->hot_key == 0) continue;
            const int32_t caption = IconTable()[i].caption;
            const auto [it, fresh] = seen.emplace(b->hot_key, caption);
            EXPECT_TRUE(fresh || it->second == caption)
                << IconTable()[i].name << " in group " << int(IconGroupTable()[g].id) << " repeats " << char(b->hot_key);
        }
    }
}

} // namespace
} // namespace korv::gameui::test
