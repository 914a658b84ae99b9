// The team screens on the game screen under the dummy video driver: the
// team selection with its lists, class buttons, rule lines and drag, the
// skill increase screen's explanation and skill choice, the review's
// filters, groups, keys and a unit that dies, the presentation hooks that
// show the screens inside the built-ins, and the three screens' golden
// pictures with a fixture team.
#include "gameui/tests/screen_fixture.h"

#include <xxhash.h>

#include "frontend/team/face_panel.h"
#include "frontend/team/info_panel.h"
#include "frontend/team/review.h"
#include "frontend/team/skills_up.h"
#include "frontend/team/team_form.h"
#include "frontend/team/team_hooks.h"
#include "gameui/dialog_form.h"
#include "gameui/panels/portrait_images.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"
#include "graphics/font.h"
#include "script/game_state.h"
#include "toolkit/label.h"
#include "toolkit/message_loop.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "world/objects/objects.h"
#include "world/rules/name_tables.h"
#include "world/units/queries.h"
#include "world/sides/sides.h"

namespace korv::frontend {
namespace {

using gameui::test::Block;
using gameui::test::SourceText;

std::vector<std::u16string> asked;
int32_t answer = 0;
int32_t Answer(gameui::TDialogForm* form) {
    for (TDXControl* c : form->Children)
        if (auto* l = dynamic_cast<TDXLabel*>(c); l != nullptr && !l->Caption.empty()) asked.push_back(l->Caption);
    return answer + 1; // the modal result of answer k is k + 1
}

class TeamScreens : public gameui::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const std::string templates =
            SourceText("data/interface/skin/UIDlg.txt") + "\n" + SourceText("data/interface/skin/UIDlgTeam.txt");
        for (const char* side : {"Alien", "Amer", "Rus", "Arab"})
            data_.Put(std::string("Interface\\UIDlg") + side + ".txt", Block(templates));
        // A face of our own, so that the pictures do not depend on the built faces.
        data_.Put("Interface\\MissingFace.TGA", korv::test::MakeTga(80, 100, 24, [](int x, int y) {
            return std::vector<uint8_t>{static_cast<uint8_t>(60 + x), static_cast<uint8_t>(90 + y), 170};
        }));
        for (gameui::TPortraitImage& p : gameui::PortraitImages) gameui::FreePortraitImage(p);
        InterfaceKind = 1;
        LoadInterfaceFiles();
        gameui::InitDialogAnswerLists();
        saved_modifiers_ = ModifierState;
        saved_modal_ = gameui::RunDialogModal;
        gameui::RunDialogModal = Answer;
        asked.clear();
        answer = 0;
        LocalSide = 1;
        const char16_t* names[] = {u"", u"Soldier", u"Engineer", u"Mechanic", u"Scientist", u"Sniper", u"", u"",
                                   u"Mortar", u"Bazooka"};
        for (int k = 0; k < 10; ++k) PeopleNames[k] = names[k];
        screen_->ResetForStart();
        screen_->SelectInterface();
        screen_->Show();
    }
    void TearDown() override {
        FreeTeamScreens();
        gameui::RunDialogModal = saved_modal_;
        ResetSelection();
        for (gameui::TPortraitImage& p : gameui::PortraitImages) gameui::FreePortraitImage(p);
        ClearObjectTable();
        for (std::u16string& n : PeopleNames) n.clear();
        ModifierState = saved_modifiers_;
        ScreenTest::TearDown();
    }
    static tjednotka* Unit(uint8_t kind, int32_t side, int32_t life = 1000) {
        tcreateparams p;
        p.side = side, p.life = life, p.x = 10, p.y = 10;
        tjednotka* o = AllocObject(p, kind, 0);
        o->placed = 1;
        o->max_life = 1000;
        return o;
    }
    static tclovek* Human(uint8_t cls, std::array<uint8_t, 4> skills, const std::string& name, int32_t side = 1) {
        tclovek* h = AsHuman(Unit(kKindHuman, side));
        h->class_ = cls;
        for (int i = 0; i < 4; ++i) h->skill[i] = skills[static_cast<size_t>(i)];
        h->name = name;
        return h;
    }
    // A left press, moves and a release at screen points.
    void Mouse(uint32_t message, int32_t x, int32_t y, uint64_t keys = 0) {
        Desktop->DispatchInput(message, keys, static_cast<int64_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x)));
    }
    static int32_t CentreX(const TDXControl* c, const TRect& r) { return c->ScreenLeft() + (r.Left + r.Right) / 2; }
    static int32_t CentreY(const TDXControl* c, const TRect& r) { return c->ScreenTop() + (r.Top + r.Bottom) / 2 - 8; }
    uint64_t ShownHash(const TDXControl* c) {
        const int w = screen_w_;
        std::vector<uint16_t> shown(static_cast<size_t>(w) * screen_h_);
        EXPECT_TRUE(platform::ReadDisplayPixels(shown.data(), w, screen_h_));
        XXH64_state_t* s = XXH64_createState();
        XXH64_reset(s, 0);
        for (int y = c->ScreenTop(); y < c->ScreenTop() + c->Height; ++y)
            XXH64_update(s, &shown[static_cast<size_t>(y) * w + c->ScreenLeft()], static_cast<size_t>(c->Width) * 2);
        const uint64_t h = XXH64_digest(s);
        XXH64_freeState(s);
        return h;
    }
    // The fixture team: two soldiers, an engineer, a mechanic and a scientist of the player, one stranger.
    std::vector<tclovek*> Team() {
        return {Human(1, {6, 1, 2, 0}, "Ada Brook"), Human(2, {2, 5, 3, 1}, "Bo Lind"),
                Human(3, {1, 2, 7, 2}, "Cyd Moor"), Human(4, {0, 1, 1, 8}, "Dee Fox"),
                Human(1, {4, 0, 0, 3}, "Eli Stone")};
    }
    int32_t (*saved_modal_)(gameui::TDialogForm*) = nullptr;
    std::function<uint8_t()> saved_modifiers_;
};

// The info window's five numbers stand apart even at three digits: a clear
// gap of four pixels between one and the next, the last inside the window's frame.
void ExpectNumbersApart(const TInfo* info) {
    const TDXControl* frame = nullptr;
    for (const TDXControl* f : info->Frames)
        if (f->Visible) frame = f;
    ASSERT_NE(frame, nullptr);
    for (int32_t k = 0; k < 5; ++k) {
        const TDXLabel* n = info->Num[static_cast<size_t>(k)];
        ASSERT_NE(n->Canvas->font, nullptr);
        const int32_t wide = n->Canvas->font->TextWidth(u"888");
        if (k < 4) EXPECT_LE(n->Left + wide + 4, info->Num[static_cast<size_t>(k) + 1]->Left) << k;
        else EXPECT_LE(n->Left + wide, frame->Left + frame->Width - 8);
    }
}

// Every text the info window shows ends inside its visible frame's border.
void ExpectTextsInsideTheFrame(const TInfo* info) {
    const TDXControl* frame = nullptr;
    for (const TDXControl* f : info->Frames)
        if (f->Visible) frame = f;
    ASSERT_NE(frame, nullptr);
    std::vector<const TDXLabel*> labels(info->Num.begin(), info->Num.end());
    labels.insert(labels.end(), info->Hint.begin(), info->Hint.end());
    labels.insert(labels.end(), info->HintNum.begin(), info->HintNum.end());
    labels.insert(labels.end(), info->LivePlus.begin(), info->LivePlus.end());
    labels.insert(labels.end(), info->LiveNum.begin(), info->LiveNum.end());
    for (const TDXLabel* l : labels) {
        if (l == nullptr || !l->Visible || l->Caption.empty() || l->Canvas->font == nullptr) continue;
        EXPECT_LE(l->Left + l->Canvas->font->TextWidth(l->Caption), frame->Left + frame->Width - 6)
            << std::string(l->Caption.begin(), l->Caption.end());
    }
}

std::vector<int32_t> Units(const TFacePanel* p) {
    std::vector<int32_t> out;
    for (const auto& i : p->Items) out.push_back(i->unit);
    return out;
}

TEST_F(TeamScreens, TeamSelectionListsRulesAndCommands) {
    const std::vector<tclovek*> t = Team();
    tjednotka* car = Unit(kKindVehicle, 1);
    TTeamForm* f = CreateTeamForm();
    f->Clear();
    f->AddPerson(2, t[0]->number, false, false);
    for (int32_t bad : {0, -3, 2001, 2500, static_cast<int32_t>(car->number), 1999}) f->AddPerson(4, bad, true, false);
    f->AddPerson(6, t[1]->number, true, false); // no such list
    f->AddPerson(3, t[1]->number, true, false);
    f->AddPerson(4, t[2]->number, true, true);
    f->AddPerson(4, t[3]->number, true, false);
    f->AddPerson(5, t[4]->number, false, false);
    EXPECT_EQ(Units(f->List(4)), (std::vector<int32_t>{t[2]->number, t[3]->number}));
    f->Rules.team_min = f->Rules.team_max = 2;
    f->Rules.class_min[3] = 1;
    f->ClassAllowed[1] = f->ClassAllowed[4] = true;
    f->Show();
    Frame();
    EXPECT_EQ(f->RuleTexts[0], u"The team must have exactly 2 people.");
    EXPECT_EQ(f->RuleTexts[1], u"At least 1 of class Mechanic are needed.");
    EXPECT_TRUE(f->RuleTexts[2].empty());
    // OK with a broken rule asks with the first line and stays.
    f->Command(485);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], f->RuleTexts[0]);
    EXPECT_EQ(f->ModalResult, 0);
    // The mechanic (class change allowed) shows the buttons of the allowed classes only.
    f->List(4)->CurrentIndex = 0;
    f->SelectPerson(f->List(4)->Current());
    ASSERT_EQ(f->Selected->unit, t[2]->number);
    std::vector<bool> shown;
    for (auto* b : f->ClassButtons) shown.push_back(b->Visible);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false, false, false}));
    EXPECT_TRUE(f->Hire->Visible);
    Frame();
    Screenshot("team_selection");
    // The screen as it was looked at (gameui_team_selection.png) before being pinned.
    EXPECT_EQ(ShownHash(f), 17719902667098728255ull);
    ExpectNumbersApart(f->Info);
    EXPECT_FALSE(f->Remove->Visible);
    f->Command(716);
    EXPECT_TRUE(f->RuleTexts[0].empty()) << std::string(f->RuleTexts[0].begin(), f->RuleTexts[0].end());
    // The scientist allows no class change: no class button whatever the allowed classes.
    f->SelectPerson(f->List(4)->Current());
    for (auto* b : f->ClassButtons) EXPECT_FALSE(b->Visible);
    f->Command(716);
    EXPECT_FALSE(f->Hire->Visible); // the last candidate went into the team
    EXPECT_EQ(f->ChosenTeam().size(), 3u);
    f->Command(485);
    EXPECT_EQ(f->ModalResult, 0);
    f->Command(717);
    f->Command(485);
    EXPECT_EQ(f->ModalResult, 485);
    // Abort: declined stays, confirmed sets the mission's end code.
    f->ModalResult = 0;
    answer = 1;
    f->Command(486);
    EXPECT_EQ(f->ModalResult, 0);
    answer = 0;
    ScriptGameState.end_of_mission = 0;
    f->Command(486);
    EXPECT_EQ(f->ModalResult, 486);
    EXPECT_EQ(ScriptGameState.end_of_mission, -4);
    // A class button changes the class of the selected person (the mechanic may change).
    TFacePanel* team = f->List(3);
    for (size_t i = 0; i < team->Items.size(); ++i)
        if (team->Items[i]->unit == t[2]->number) team->CurrentIndex = static_cast<int32_t>(i);
    f->SelectPerson(team->Current());
    ASSERT_EQ(f->Selected->unit, t[2]->number);
    f->Command(1001);
    EXPECT_EQ(t[2]->class_, 4);
}

TEST_F(TeamScreens, DragStartsPastTwentyFivePixels) {
    const std::vector<tclovek*> t = Team();
    TTeamForm* f = CreateTeamForm();
    f->Clear();
    f->AddPerson(4, t[0]->number, true, false);
    f->AddPerson(4, t[1]->number, true, false);
    f->Show();
    Frame();
    TFacePanel* from = f->List(4);
    const TRect cell = from->Items[0]->cell;
    const int32_t x = CentreX(from, cell), y = CentreY(from, cell);
    // A right press does nothing.
    Mouse(platform::WM_RBUTTONDOWN, x, y);
    EXPECT_EQ(PressedPanel, nullptr);
    Mouse(platform::WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(PressedPanel, from);
    Mouse(platform::WM_MOUSEMOVE, x - 25, y + 25);
    EXPECT_FALSE(from->Dragging);
    Mouse(platform::WM_MOUSEMOVE, x - 26, y);
    EXPECT_TRUE(from->Dragging);
    EXPECT_TRUE(f->DropFace->Visible);
    // Dropped onto the team panel: the person moves there.
    TFacePanel* to = f->List(3);
    Mouse(platform::WM_MOUSEMOVE, to->ScreenLeft() + 20, to->ScreenTop() + 20);
    Mouse(platform::WM_LBUTTONUP, to->ScreenLeft() + 20, to->ScreenTop() + 20);
    EXPECT_FALSE(f->DropFace->Visible);
    EXPECT_EQ(PressedPanel, nullptr);
    EXPECT_EQ(Units(to), (std::vector<int32_t>{t[0]->number}));
    EXPECT_EQ(Units(from), (std::vector<int32_t>{t[1]->number}));
    // A release without a drag moves nobody.
    const TRect other = from->Items[0]->cell;
    Mouse(platform::WM_LBUTTONDOWN, CentreX(from, other), CentreY(from, other));
    Mouse(platform::WM_LBUTTONUP, CentreX(from, other), CentreY(from, other));
    EXPECT_EQ(from->Items.size(), 1u);
}

TEST_F(TeamScreens, SkillScreenExplainsAndChooses) {
    const std::vector<tclovek*> t = Team();
    TSkillsUp* f = CreateSkillsUpForm();
    f->Clear();
    f->AddPerson(0, 600);
    f->AddPerson(2001, 600);
    for (tclovek* h : {t[0], t[1], t[2], t[3]}) f->AddPerson(h->number, 600);
    ASSERT_EQ(f->Panel->Items.size(), 4u);
    EXPECT_EQ(f->GetChosenSkill(t[1]->number), GetHumanClassType(t[1]));
    EXPECT_EQ(f->GetChosenSkill(-1), 0);
    EXPECT_EQ(f->GetChosenSkill(t[4]->number), 0);
    f->Show();
    Frame();
    const std::u16string& e = f->Explanation->Caption;
    EXPECT_NE(e.find(u"gained 35 experience"), std::u16string::npos);
    // The last person is the info panel's object and the current item.
    EXPECT_EQ(f->CurrentItem->unit, t[3]->number);
    EXPECT_EQ(f->Info->Object, t[3]);
    f->Command(391);
    EXPECT_EQ(f->GetChosenSkill(t[3]->number), 2);
    EXPECT_EQ(PreviewSkill, 2);
    EXPECT_FALSE(f->Info->SkillButtons[1]->Enabled);
    EXPECT_TRUE(f->Info->SkillButtons[0]->Enabled);
    Frame();
    Frame();
    Screenshot("skill_increase");
    EXPECT_EQ(ShownHash(f), 12488016730273233414ull);
    f->Command(485);
    EXPECT_EQ(f->ModalResult, 485);
}

TEST_F(TeamScreens, ReviewFiltersGroupsKeysAndADeath) {
    const std::vector<tclovek*> t = Team();
    Human(1, {3, 3, 3, 3}, "Stranger", 2);
    tvehicle* car = AsVehicle(Unit(kKindVehicle, 1));
    car->control = 1;
    SetUnitSelected(t[1], 1);
    SelectionGroup(4).members = {static_cast<int16_t>(t[0]->number), 3000};
    TReview* r = CreateReviewForm();
    r->ClearLists();
    r->FillLists(true, true, true);
    r->RestoreSelections();
    EXPECT_EQ(r->Groups[4], (std::vector<int32_t>{t[0]->number}));
    OrderInput().cursor_kind = 53;
    r->Show();
    // The game view's cursor is the clock while the review lays itself out and stays held while it is open.
    EXPECT_EQ(OrderInput().cursor_kind, 85);
    Frame();
    UpdateOrderCursor();
    EXPECT_EQ(OrderInput().cursor_kind, 85);
    EXPECT_TRUE(OrderInput().cursor_held);
    EXPECT_EQ(r->Panels[0]->Items.size(), 5u);
    EXPECT_EQ(r->Panels[1]->Items.size(), 1u);
    // Only the kinds the side has can be chosen: soldiers, engineers, mechanics, scientists.
    std::vector<bool> people;
    for (auto* b : r->PeopleFilters) people.push_back(b->Visible);
    EXPECT_EQ(people, (std::vector<bool>{false, true, true, true, true, false, false, false}));
    EXPECT_TRUE(r->VehicleFilters[0]->Enabled);
    EXPECT_FALSE(r->VehicleFilters[1]->Enabled);
    // Sorted by combat: Ada (6), Eli (4), Bo (2), Cyd (1), Dee (0).
    EXPECT_EQ(Units(r->Panels[0]), (std::vector<int32_t>{t[0]->number, t[4]->number, t[1]->number, t[2]->number,
                                                         t[3]->number}));
    // The game's selection was taken over.
    EXPECT_EQ(r->Panels[0]->MultiSelection, (std::vector<int32_t>{2}));
    EXPECT_EQ(t[1]->selected, 0);
    // Keys: Ctrl+3 stores the marks, 4 recalls group 4, an empty group shows a define button under Ctrl.
    const auto key = [&](int32_t k, bool ctrl) {
        uievent e;
        e.Kind = EvKeyDown, e.Key = k, e.Shift = ctrl ? ShiftCtrl : 0;
        r->HandleEvent(e);
        e.Kind = EvKeyUp;
        r->HandleEvent(e);
    };
    EXPECT_FALSE(r->RecallButtons[3]->Visible);
    uievent down;
    down.Kind = EvKeyDown, down.Key = platform::VK_CONTROL, down.Shift = ShiftCtrl;
    r->HandleEvent(down);
    EXPECT_TRUE(r->DefineButtons[3]->Visible);
    EXPECT_TRUE(r->RedefineButtons[4]->Visible);
    key('3', true);
    EXPECT_EQ(r->Groups[3], (std::vector<int32_t>{t[1]->number}));
    EXPECT_TRUE(r->RedefineButtons[3]->Visible);
    EXPECT_FALSE(r->DefineButtons[3]->Visible);
    key('4', false);
    EXPECT_EQ(r->Panels[0]->MultiSelection, (std::vector<int32_t>{0}));
    key('A', true);
    EXPECT_EQ(r->Panels[0]->MultiSelection.size(), 5u);
    // A filter box unticked: its people leave the list, the marks stay on the others.
    r->PeopleFilters[4]->SetChecked(false);
    EXPECT_EQ(r->Panels[0]->Items.size(), 3u);
    EXPECT_EQ(r->Panels[0]->MultiSelection.size(), 3u);
    r->PeopleFilters[4]->SetChecked(true);
    // Unticking the only ticked tab leaves it ticked.
    r->Tabs[0]->SetChecked(false);
    EXPECT_TRUE(r->Tabs[0]->Checked);
    // The buildings tab hides every group button; a group stored there holds no buildings.
    Unit(kKindBuilding, 1);
    r->Tabs[1]->SetChecked(true);
    EXPECT_EQ(r->CurrentTab, 2);
    EXPECT_FALSE(r->Tabs[0]->Checked);
    r->Tabs[0]->SetChecked(true);
    Frame();
    Screenshot("team_review");
    EXPECT_EQ(ShownHash(r), 14656450339803971368ull);
    ExpectNumbersApart(r->Info);
    // A unit that dies is gone from its panel on the next frame.
    tjednotka* gone = t[2];
    RemoveAndFreeObject(gone);
    for (int i = 0; i < 2; ++i) {
        r->ProcessFrame();
        Frame();
    }
    EXPECT_EQ(r->Panels[0]->Items.size(), 4u);
    // Escape closes; the groups go back to the game.
    key(platform::VK_ESCAPE, false);
    EXPECT_EQ(r->ModalResult, 485);
    r->StoreSelections();
    EXPECT_EQ(SelectionGroup(3).members, (std::vector<int16_t>{static_cast<int16_t>(t[1]->number)}));
    // Closed, the review gives the cursor back.
    r->Hide();
    EXPECT_FALSE(OrderInput().cursor_held);
}

// The review's people panel: a click marks one portrait, Shift+click adds
// or takes away one, a click beside the portraits clears the marks; an
// empty panel takes clicks and paints without a current item.
TEST_F(TeamScreens, PortraitPanelShiftTogglesAndAnEmptyList) {
    const std::vector<tclovek*> t = Team();
    TReview* r = CreateReviewForm();
    r->ClearLists();
    r->FillLists(true, true, true);
    r->Show();
    Frame();
    TFacePanel* p = r->Panels[0];
    ASSERT_EQ(p->Items.size(), 5u);
    const auto click = [&](int32_t x, int32_t y, bool shift) {
        const uint32_t keys = shift ? uint32_t(platform::MK_SHIFT) : 0u;
        Mouse(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON | keys);
        Mouse(platform::WM_LBUTTONUP, x, y, keys);
    };
    const auto at = [&](int32_t i, bool shift) {
        const TRect cell = p->Items[static_cast<size_t>(i)]->cell;
        click(CentreX(p, cell), CentreY(p, cell), shift);
    };
    at(1, false);
    EXPECT_EQ(p->MultiSelection, (std::vector<int32_t>{1}));
    at(3, true);
    at(4, true);
    EXPECT_EQ(p->MultiSelection, (std::vector<int32_t>{1, 3, 4}));
    at(3, true);
    EXPECT_EQ(p->MultiSelection, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(p->CurrentIndex, 3);
    at(2, false);
    EXPECT_EQ(p->MultiSelection, (std::vector<int32_t>{2}));
    click(p->ScreenLeft() + p->Width - 5, p->ScreenTop() + p->Height - 5, false);
    EXPECT_TRUE(p->MultiSelection.empty());
    EXPECT_EQ(p->CurrentIndex, -1);
    EXPECT_EQ(p->Current(), nullptr);
    // Emptied: nothing under the mouse, nothing current, the panel still paints.
    p->ClearItems();
    p->Layout();
    click(p->ScreenLeft() + 20, p->ScreenTop() + 20, true);
    EXPECT_TRUE(p->MultiSelection.empty());
    EXPECT_EQ(p->IndexAt(20, 20), -1);
    EXPECT_EQ(p->Current(), nullptr);
    Frame();
    r->Hide();
}

// The info panel's hint lines follow the mouse: over one of the five
// numbers they explain its row, elsewhere they show name and class.
TEST_F(TeamScreens, InfoPanelHintsFollowTheMouse) {
    const std::vector<tclovek*> t = Team();
    TReview* r = CreateReviewForm();
    r->ClearLists();
    r->FillLists(true, true, true);
    r->Show();
    Frame();
    TInfo* info = r->Info;
    info->SetObject(t[1]);
    Frame();
    const auto over = [&](const TDXControl* c) {
        Mouse(platform::WM_MOUSEMOVE, info->ScreenLeft() + c->Left + 2, info->ScreenTop() + c->Top + 2);
    };
    const auto lines = [&] {
        std::string out;
        for (size_t k = 0; k < 5; ++k)
            out += std::string(info->Hint[k]->Caption.begin(), info->Hint[k]->Caption.end()) + "=" +
                   std::string(info->HintNum[k]->Caption.begin(), info->HintNum[k]->Caption.end()) + "|";
        return out;
    };
    // Bo's skills add up to 11.
    over(info->Num[1]);
    EXPECT_EQ(lines(), "=|Defence=0|Skills 11=+54%|=|Defence=0|");
    over(info->Num[0]);
    EXPECT_EQ(lines(), "=|Speed=0|=|=|Speed=1|");
    Mouse(platform::WM_MOUSEMOVE, info->ScreenLeft() + info->Width - 3, info->ScreenTop() + info->Height - 3);
    EXPECT_EQ(lines(), "Bo Lind=|Engineer=|=|=|=|");
    r->Hide();
}

// The idle step of a modal screen: the test's choices, then OK.
void ChooseAndAccept(TDXForm* form) {
    if (auto* f = dynamic_cast<TTeamForm*>(form)) {
        f->List(4)->CurrentIndex = 0;
        f->Command(716);
        f->Command(485);
    } else if (auto* s = dynamic_cast<TSkillsUp*>(form)) {
        s->SelectItem(s->Panel->Items[0].get());
        s->Command(393);
        s->Command(485);
    }
    if (form->ModalResult == 0) form->ModalResult = 1; // never left waiting
}

TEST_F(TeamScreens, BuiltInsShowTheScreensThroughTheHooks) {
    const std::vector<tclovek*> t = Team();
    TTeamScreenHooks hooks;
    TTeamSelection s;
    s.minimum = 1, s.maximum = 3;
    s.lists[1].push_back({t[0]->number, 1, 0});
    s.lists[2].push_back({t[1]->number, 1, 0});
    s.lists[2].push_back({2500, 1, 0}); // outside the table: left out
    const auto saved_idle = IdleProcedure;
    IdleProcedure = [] { return true; };
    PendingIdleCallback = ChooseAndAccept;
    hooks.ShowTeamSelection(s);
    EXPECT_EQ(s.chosen.size(), 2u);
    PendingIdleCallback = ChooseAndAccept;
    const std::vector<int32_t> skills = hooks.ShowSkillScreen("", {t[0]->number, 3000, t[1]->number}, 300);
    EXPECT_EQ(skills[1], 0);
    EXPECT_EQ(skills[0] == 4 || skills[2] == 4, true);
    IdleProcedure = saved_idle;
}


// The three screens at each screen width, with a team whose names are the
// longest the sample campaign gives: every label's text fits its box, no two
// texts overlap, and the info window's numbers stand apart.
class TeamScreensAtWidth : public TeamScreens, public ::testing::WithParamInterface<TScreenMode> {
protected:
    TeamScreensAtWidth() { screen_w_ = GetParam().width, screen_h_ = GetParam().height; }
    std::vector<tclovek*> LongNames() {
        return {Human(1, {6, 1, 2, 0}, "Olek Marsh"), Human(2, {2, 5, 3, 1}, "Mara Holt"),
                Human(3, {1, 2, 7, 2}, "Lena Orr"), Human(4, {0, 1, 1, 8}, "Ira Venn"),
                Human(2, {4, 0, 0, 3}, "Tomas Reyk")};
    }
    std::string Name(const char* screen) const { return std::string(screen) + "_" + std::to_string(screen_w_); }
};

// Every visible one-line label of a form shows its whole text, and no two
// texts on the same line run into each other.
void ExpectTextsFitAndStandApart(const TDXControl* form) {
    struct TShown {
        TRect box;
        std::string text;
    };
    std::vector<TShown> shown;
    std::function<void(const TDXControl*)> walk = [&](const TDXControl* c) {
        if (!c->Visible) return;
        // A button's caption (without its hot-key mark) inside the button.
        if (const auto* b = dynamic_cast<const TDXImageButton*>(c); b != nullptr && !b->Caption.empty()) {
            int32_t colour = 0;
            std::u16string text;
            for (char16_t ch : b->Caption)
                if (ch != u'&') text += ch;
            if (const TDXFont* font = GetUIColorFont(b->Looks[0].CaptionColor, colour)) {
                EXPECT_LE(font->TextWidth(text) + 4, b->Width) << std::string(text.begin(), text.end());
            }
        }
        const auto* l = dynamic_cast<const TDXLabel*>(c);
        if (l != nullptr && !l->Caption.empty() && l->Canvas->font != nullptr &&
            l->Caption.find(u'\n') == std::u16string::npos && (l->TextFlags & kTextWordWrap) == 0) {
            const std::string text(l->Caption.begin(), l->Caption.end());
            const int32_t wide = l->Canvas->font->TextWidth(l->Caption);
            EXPECT_LE(wide, l->Width) << text;
            const int32_t x = l->ScreenLeft(), y = l->ScreenTop();
            shown.push_back({{x, y, x + std::min(wide, l->Width), y + std::min(FontHeight(l->Canvas->font), l->Height)}, text});
        }
        for (const TDXControl* k : c->Children) walk(k);
    };
    walk(form);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const TRect& a = shown[i].box;
            const TRect& b = shown[j].box;
            // Rows may touch by a pixel (a box a row shorter than the font's line step), no more.
            const int32_t common = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
            if (common <= 1) continue;
            EXPECT_TRUE(a.Right <= b.Left || b.Right <= a.Left) << shown[i].text << " / " << shown[j].text;
        }
}

TEST_P(TeamScreensAtWidth, EveryScreenFitsItsTexts) {
    const std::vector<tclovek*> t = LongNames();
    TTeamForm* f = CreateTeamForm();
    f->Clear();
    f->AddPerson(3, t[0]->number, true, true);
    f->AddPerson(3, t[1]->number, true, false);
    for (int k = 2; k < 5; ++k) f->AddPerson(4, t[static_cast<size_t>(k)]->number, true, false);
    f->Rules.team_min = f->Rules.team_max = 3;
    for (bool& allowed : f->ClassAllowed) allowed = true;
    f->Show();
    // A team member who may change class: the remove button and every class button show.
    f->List(3)->CurrentIndex = 0;
    f->SelectPerson(f->List(3)->Current());
    EXPECT_TRUE(f->Remove->Visible);
    Frame();
    Frame();
    Screenshot(Name("team_selection"));
    ExpectTextsFitAndStandApart(f);
    ExpectNumbersApart(f->Info);
    ExpectTextsInsideTheFrame(f->Info);
    f->Hide();
    TSkillsUp* s = CreateSkillsUpForm();
    s->Clear();
    // Experience and points as a long campaign gives them: the skill rows show
    // "316/1000" and a chosen skill gains "+1050".
    for (tclovek* h : t) {
        for (int32_t& e : h->experience) e = 316 * 30;
        s->AddPerson(h->number, 18000);
    }
    s->Show();
    s->Command(391);
    Frame();
    Frame();
    Screenshot(Name("skill_increase"));
    ExpectTextsFitAndStandApart(s);
    ExpectTextsInsideTheFrame(s->Info);
    s->Hide();
    SetUnitSelected(t[0], 1);
    TReview* r = CreateReviewForm();
    r->ClearLists();
    r->FillLists(true, true, true);
    r->TakeOverSelection();
    r->Show();
    r->Tabs[0]->SetChecked(true);
    Frame();
    Frame();
    Screenshot(Name("team_review"));
    ExpectTextsFitAndStandApart(r);
    ExpectNumbersApart(r->Info);
    ExpectTextsInsideTheFrame(r->Info);
    r->Hide();
}

INSTANTIATE_TEST_SUITE_P(Widths, TeamScreensAtWidth,
                         ::testing::Values(TScreenMode{640, 480}, TScreenMode{800, 600}, TScreenMode{1024, 768}),
                         [](const auto& i) { return std::to_string(i.param.width); });

} // namespace
} // namespace korv::frontend
