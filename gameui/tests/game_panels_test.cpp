// The panels on the game screen: faces of the player's units in their boxes,
// the splitters' limits, message lines above the hint line, the hint panel,
// the resource panel without bases, the layout of a 1280 x 1024 screen, and
// the golden picture of the face panel.
#include "screen_fixture.h"

#include <xxhash.h>

#include "gameui/panels/command_buttons.h"
#include "gameui/panels/face_boxes.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/hint_panel.h"
#include "gameui/panels/info_panel.h"
#include "gameui/panels/message_lines.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/panels/panel_combat_hooks.h"
#include "gameui/panels/portrait_images.h"
#include "gameui/panels/resource_panel.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_info.h"
#include "gameui/top_layers.h"
#include "view/overlays/minimap.h"
#include "world/economy/bases.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_buildings.h"
#include "behaviour/unit_hooks.h"
#include "script/builtins/unit_placement.h"
#include "session/game_start.h"
#include "session/persistence_hooks.h"
#include "toolkit/generic_button.h"
#include "toolkit/image.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "world/combat/combat_hooks.h"
#include "world/objects/objects.h"
#include "world/units/placement.h"
#include "world/rules/name_tables.h"

namespace korv::gameui::test {
namespace {

class PanelScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A missing face of our own, so that the face panel's picture does not depend on the built data.
        data_.Put("Interface\\MissingFace.TGA", korv::test::MakeTga(80, 100, 24, [](int x, int y) {
            return std::vector<uint8_t>{static_cast<uint8_t>(40 + x * 2), static_cast<uint8_t>(50 + y * 2), 150};
        }));
        for (TPortraitImage& p : PortraitImages) FreePortraitImage(p);
        ClearHints();
        ClearMessageLines();
    }
    void TearDown() override {
        ResetSelection();
        for (TPortraitImage& p : PortraitImages) FreePortraitImage(p);
        ClearObjectTable();
        ScreenTest::TearDown();
    }
    static pjednotka Unit(uint8_t kind, int32_t side, int32_t life) {
        tcreateparams p;
        p.side = side, p.life = life, p.x = 10, p.y = 10;
        pjednotka o = AllocObject(p, kind, 0);
        o->placed = 1;
        o->max_life = 1000;
        return o;
    }
    void Start() {
        screen_->ResetForStart();
        screen_->SelectInterface();
        screen_->Show();
    }
    TGamePanels& Panels() { return *screen_->Panels; }
    // The started screen with a human of the player (h) and its face, shown.
    TDXFace* ShownHumanFace(pjednotka& h) {
        Start();
        h = Unit(kKindHuman, 1, 1000);
        Panels().faces.unit_list_changed = true;
        Frame();
        Frame();
        return Panels().faces.FaceOf(h->number);
    }
    // Layout rows of kind 1 added to the sample's.
    static void AddRows(const std::vector<std::pair<std::string, std::array<int, 4>>>& rows) {
        std::string text = SourceText("data/interface/ui.txt") + "\n";
        for (const auto& [name, r] : rows)
            text += name + "\n1\n1\n" + std::to_string(r[0]) + " " + std::to_string(r[1]) + " " +
                    std::to_string(r[2]) + " " + std::to_string(r[3]) + "\n\n";
        ParseUIParameters(text);
    }
    static uievent Mouse(uint8_t kind, int32_t x, int32_t y) {
        uievent e;
        e.Kind = kind, e.IsMouse = 1, e.X = x, e.Y = y;
        return e;
    }
    static std::vector<const TInfoRegion*> RegionsOf(const TInfoPanel& p, uint8_t kind) {
        std::vector<const TInfoRegion*> out;
        for (const TInfoRegion& r : p.regions)
            if (r.kind == kind) out.push_back(&r);
        return out;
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

TEST_F(PanelScreen, TheFacesOfThePlayersUnitsFillTheirBoxes) {
    Start();
    std::vector<pjednotka> humans;
    for (int i = 0; i < 3; ++i) humans.push_back(Unit(kKindHuman, 1, 1000 - 300 * i));
    Unit(kKindVehicle, 1, 500);
    // A depot: a building of no kind has no command panel and so no face.
    const int32_t saved_class = tdefbuildings.buildings[1].building_class;
    tdefbuildings.buildings[1].building_class = 0;
    AsBuilding(Unit(kKindBuilding, 1, 1000))->btype = 1;
    Unit(kKindHuman, 2, 1000);
    Panels().faces.unit_list_changed = true;
    for (int i = 0; i < 4; ++i) Frame();
    const TFacePanelSet& f = Panels().faces;
    ASSERT_EQ(f.slots.size(), 5u);
    EXPECT_EQ(f.boxes[0]->faces.size(), 3u);
    EXPECT_EQ(f.boxes[1]->faces.size(), 1u);
    EXPECT_EQ(f.boxes[2]->faces.size(), 1u);
    // Side by side: humans, then vehicles, then buildings, between the splitters.
    EXPECT_LE(f.boxes[0]->Right(), f.splitters[0]->Left);
    EXPECT_GE(f.boxes[1]->Left, f.splitters[0]->Right());
    EXPECT_GE(f.boxes[2]->Left, f.splitters[1]->Right());
    for (const TFaceSlot& s : f.slots) {
        EXPECT_GT(s.face->Width, 6);
        EXPECT_LE(s.face->Right(), s.face->Parent->Width);
    }
    // The selection marks and the life bars follow the units.
    SetUnitSelected(humans[0], 1);
    SetLeader(humans[0]);
    SetUnitSelected(humans[1], 1);
    Frame();
    EXPECT_EQ(f.FaceOf(humans[0]->number)->look.mark, 2);
    EXPECT_EQ(f.FaceOf(humans[1]->number)->look.mark, 1);
    EXPECT_EQ(f.FaceOf(humans[2]->number)->look.mark, 0);
    EXPECT_DOUBLE_EQ(f.FaceOf(humans[2]->number)->look.life, 0.4);
    // An unchanged face is not painted again.
    Frame();
    const int32_t paints = Panels().faces.paints;
    Frame();
    EXPECT_EQ(Panels().faces.paints, paints);
    Screenshot("panels_faces");
    // The face panel as it was looked at (gameui_panels_faces.png) before being pinned.
    EXPECT_EQ(ShownHash(screen_->FacePanel->GetBoundsRect()), 10946818293857487484ull);
    tdefbuildings.buildings[1].building_class = saved_class;
}

TEST_F(PanelScreen, HumanFacesSortByImportanceStampAndNumber) {
    Start();
    pjednotka a = Unit(kKindHuman, 1, 1000), b = Unit(kKindHuman, 1, 1000), c = Unit(kKindHuman, 1, 1000);
    pjednotka chief = Unit(kKindHuman, 1, 1000);
    AsHuman(chief)->importance = 100;
    chief->sortnum = 500;
    Panels().faces.unit_list_changed = true;
    Frame();
    std::vector<int32_t> order;
    for (int32_t slot : Panels().faces.boxes[0]->faces) order.push_back(Panels().faces.slots[static_cast<size_t>(slot)].number);
    EXPECT_EQ(order, (std::vector<int32_t>{chief->number, c->number, b->number, a->number}));
    // A dead unit keeps the place of the unit it was (a, now gone).
    pjednotka dead = Unit(kKindHuman, 1, 1000);
    dead->placed = 0, dead->dead_unit = 1, dead->nostop = a->number;
    a->placed = 0;
    Panels().faces.unit_list_changed = true;
    Frame();
    order.clear();
    for (int32_t slot : Panels().faces.boxes[0]->faces) order.push_back(Panels().faces.slots[static_cast<size_t>(slot)].number);
    EXPECT_EQ(order, (std::vector<int32_t>{chief->number, c->number, b->number, dead->number}));
}

// A unit created off the map (a mission's later team) gets its face when a
// script puts it on the map or it lands, and loses it when taken off again.
TEST_F(PanelScreen, AUnitPlacedAfterTheStartGetsItsFace) {
    Start();
    Unit(kKindHuman, 1, 1000);
    pjednotka later = Unit(kKindHuman, 1, 1000);
    later->placed = 0;
    Frame();
    const TFacePanelSet& f = Panels().faces;
    EXPECT_EQ(f.slots.size(), 1u);
    EXPECT_EQ(f.FaceOf(later->number), nullptr);
    PutUnitOnMap(later->number, false);
    ASSERT_NE(later->placed, 0);
    Frame();
    EXPECT_EQ(f.slots.size(), 2u);
    EXPECT_NE(f.FaceOf(later->number), nullptr);
    TakeUnitOffMap(later->number);
    Frame();
    EXPECT_EQ(f.FaceOf(later->number), nullptr);
    later->x = 12, later->y = 12;
    ASSERT_TRUE(PlaceUnitNear(later, 3));
    Frame();
    EXPECT_NE(f.FaceOf(later->number), nullptr);
}

TEST(SplitterLimits, StopAt35AndTwentyFiveBeforeTheOther) {
    struct Case {
        int32_t index, position, other, box2, extent, kind, expected;
    } cases[] = {
        {0, 10, 200, 0, 368, 1, 35},   // never below 35
        {0, 190, 200, 0, 368, 1, 169}, // 25 before Splitter2, less its own width of 6
        {0, 100, 200, 0, 368, 1, 100},
        {1, 120, 0, 110, 368, 1, 135}, // 25 after box 2's start
        {1, 340, 0, 110, 368, 1, 318}, // 50 before the end for kind 1
        {1, 340, 0, 110, 368, 2, 268}, // 100 for the other kinds
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampSplitter(c.index, c.position, 6, c.other, c.box2, c.extent, false, c.kind), c.expected)
            << c.index << " " << c.position;
}

TEST_F(PanelScreen, MessageLinesStackAboveTheHintLine) {
    Start();
    ShowMessageLine(u"older", 22);
    ShowMessageLine(u"newest", 27);
    Frame();
    TDXLabel* newest = screen_->MessageLabels[0];
    TDXLabel* older = screen_->MessageLabels[1];
    ASSERT_TRUE(newest->Visible);
    EXPECT_EQ(newest->Caption, u"newest");
    EXPECT_EQ(newest->TextColor, 0x40FF40);
    EXPECT_EQ(newest->Bottom(), GetUIParameter("CommPanelHint").rows[1].y);
    EXPECT_EQ(older->Bottom(), newest->Top);
    // Fifteen seconds later they are gone.
    for (int i = 0; i < 16; ++i) Frame(1000);
    EXPECT_FALSE(newest->Visible);
    EXPECT_FALSE(older->Visible);
}

// The message lines over the map begin ten pixels under the resource
// panel and move down when it grows by a line.
TEST_F(PanelScreen, TheMessageLinesBeginUnderTheResourcePanel) {
    Start();
    TResourcePanel* r = Panels().resources;
    if (r->picture == nullptr) GTEST_SKIP() << "no resource panel picture";
    ClearBases();
    const auto top = [this] { return TopLayers.texts[0]->Top + screen_->GameWindow->Top; };
    for (int32_t lines = 1; lines <= 2; ++lines) {
        Pools.push_back(std::make_unique<tstore>());
        Pools.back()->side = 1;
        Frame();
        EXPECT_EQ(r->Height, lines * r->RowHeight());
        EXPECT_EQ(top(), r->Height + 10) << lines;
    }
    ClearBases();
}

// The selection history buttons give their place to a factory's part
// combos and the speed bar goes with them; it never shows in a multiplayer
// game. The Rus command panel has its own background for a factory.
TEST_F(PanelScreen, TheFactoryGroupsHideTheSelectionHistory) {
    session_.nation = 3;
    Start();
    ASSERT_EQ(InterfaceKind, 2);
    const int32_t saved_class = tdefbuildings.buildings[1].building_class;
    tdefbuildings.buildings[1].building_class = 2;
    pjednotka b = Unit(kKindBuilding, 1, 1000), h = Unit(kKindHuman, 1, 1000);
    AsBuilding(b)->btype = 1;
    const struct {
        pjednotka leader;
        bool multiplayer, history, speed;
        int32_t frame;
    } cases[] = {{h, false, true, true, 0}, {b, false, false, false, 1}, {h, true, true, false, 0}};
    for (const auto& c : cases) {
        DeselectAll();
        SetUnitSelected(c.leader, 1);
        SetLeader(c.leader);
        MultiplayerGame = c.multiplayer ? 1 : 0;
        Frame();
        Frame();
        EXPECT_EQ(screen_->SelectionUndo->Visible, c.history) << c.leader->kind;
        EXPECT_EQ(screen_->SelectionRedo->Visible, c.history) << c.leader->kind;
        EXPECT_EQ(screen_->SpeedBar->Visible, c.speed) << c.leader->kind << c.multiplayer;
        EXPECT_EQ(screen_->CommPanel->Frame, c.frame) << c.leader->kind;
    }
    MultiplayerGame = 0;
    tdefbuildings.buildings[1].building_class = saved_class;
}

// While the message log is open the splitters hide; a click on the map
// closes it.
TEST_F(PanelScreen, AClickOnTheMapClosesTheMessageLog) {
    pjednotka h = nullptr;
    TDXFace* face = ShownHumanFace(h);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->Visible);
    auto* log = TDXControl::Make<TDXForm>(screen_, 100, 100, 200, 150, u"LogFrom");
    log->Show();
    Frame();
    for (TDXImage* sp : screen_->Splitters) EXPECT_FALSE(sp->Visible);
    EXPECT_FALSE(face->Visible) << "the faces show only while the log is hidden";
    uievent e = Mouse(EvLeftDown, 50, 50);
    e.Shift = ShiftLeftButton;
    // The game window passes every event on after its own handling.
    EXPECT_FALSE(screen_->GameWindow->HandleEvent(e));
    EXPECT_FALSE(log->Visible);
    Frame();
    for (TDXImage* sp : screen_->Splitters) EXPECT_EQ(sp->Visible, sp->Loaded);
    EXPECT_TRUE(face->Visible);
    CaptureControl = nullptr;
}

TEST_F(PanelScreen, AHintSlidesIntoTheHintPanelAndAClickOpensIt) {
    Start();
    ShowGameHint(u"Fuel\rThe vehicle is out of fuel", 0, 0, -1, -1);
    Frame();
    ASSERT_TRUE(Panels().hints->Visible);
    const int32_t first = HintQueue[0].x;
    Frame(100);
    EXPECT_EQ(HintQueue[0].x, std::max(first - 100, 0));
    for (int i = 0; i < 10; ++i) Frame(100);
    EXPECT_EQ(HintQueue[0].x, 0);
    EXPECT_EQ(HintShortText(HintQueue[0].text), u"Fuel");
    // A right click dismisses it without the dialog.
    uievent e;
    e.Kind = EvRightDown, e.IsMouse = 1, e.X = 5, e.Y = 5;
    EXPECT_TRUE(Panels().hints->HandleEvent(e));
    EXPECT_TRUE(HintQueue.empty());
}

TEST_F(PanelScreen, NoBasesShowTheEmptyRowAndTallScreensMoveThePanelsDown) {
    Start();
    TResourcePanel* r = Panels().resources;
    if (r->picture != nullptr) {
        Frame();
        EXPECT_TRUE(r->lines.empty());
        EXPECT_EQ(r->Height, r->RowHeight());
    }
    const int32_t hint_top = GetUIParameter("HintPanel").rows[1].y;
    EXPECT_EQ(Panels().hints->Top, hint_top);
    ScreenWidth = 1280, ScreenHeight = 1024;
    Panels().Layout(*screen_, 1);
    EXPECT_EQ(Panels().hints->Top, hint_top + 256);
    ShowCommPanelHint(u"A button", 0);
    EXPECT_EQ(screen_->HintLabel->Top, GetUIParameter("CommPanelHint").rows[1].y + 256);
    EXPECT_EQ(screen_->HintLabel->Width, 1280 - GetUIParameter("CommPanelHint").rows[1].width);
    ScreenWidth = kW, ScreenHeight = kH;
}

// The tool bar, its pause button, the speed bar, the selection history and
// the log button stand where the layout puts them; a tall screen moves the
// log button down with the bottom panels.
TEST_F(PanelScreen, TheToolBarAndTheSpeedControlsStandAtTheirLayoutEntries) {
    AddRows({{"ToolBarButton3", {111, 5, 0, 0}}, {"PauseBtn", {222, 6, 0, 0}}, {"Speed", {33, 44, 0, 0}},
             {"SelectionUndo", {3, 70, 0, 0}}, {"SelectionRedo", {30, 71, 0, 0}}, {"LogButton", {600, 640, 0, 0}}});
    Start();
    const auto at = [](const TDXControl* c) { return std::pair<int32_t, int32_t>{c->Left, c->Top}; };
    using P = std::pair<int32_t, int32_t>;
    EXPECT_EQ(at(screen_->ToolButtons[2]), (P{111, 5}));
    EXPECT_EQ(at(screen_->ToolButtons[0]), (P{GetUIParameter("ToolBarButton1").rows[1].x,
                                              GetUIParameter("ToolBarButton1").rows[1].y}));
    EXPECT_EQ(at(screen_->PauseButton), (P{222, 6}));
    EXPECT_EQ(at(screen_->SpeedBar), (P{33, 44}));
    EXPECT_EQ(screen_->SpeedBar->Parent, screen_->CommPanel);
    // With the built pieces the bar is minus, the seven-step track and plus.
    if (DataFileExists("Interface\\Amer\\edit\\1024speed_track.tga")) {
        EXPECT_EQ(screen_->SpeedBar->Width, 8 + 42 + 8);
        EXPECT_EQ(screen_->SpeedBar->Height, 10);
    }
    EXPECT_EQ(at(screen_->SelectionUndo), (P{3, 70}));
    EXPECT_EQ(at(screen_->SelectionRedo), (P{30, 71}));
    EXPECT_EQ(at(screen_->LogButton), (P{600, 640}));
    ScreenWidth = 1280, ScreenHeight = 1024;
    screen_->LayoutSpeedControls(1);
    EXPECT_EQ(at(screen_->LogButton), (P{600, 640 + 256}));
    EXPECT_EQ(at(screen_->SpeedBar), (P{33, 44}));
    ScreenWidth = kW, ScreenHeight = kH;
}

// On a 640-pixel screen the speed bar and the selection history fit the
// command panel's column left of the command buttons.
TEST_F(PanelScreen, AtSixHundredFortyTheSpeedControlsStandLeftOfTheCommandButtons) {
    if (!DataFileExists("Interface\\Amer\\edit\\640speed_track.tga")) GTEST_SKIP() << "no built pieces";
    const auto mode = ScreenModes[3];
    ScreenModes[3] = {640, 480};
    ScreenWidth = 640, ScreenHeight = 480;
    Start();
    const int32_t kind = InterfaceKind;
    EXPECT_EQ(kind, 7);
    const int32_t buttons = GetUIParameter("CommButtons").rows[static_cast<size_t>(kind)].x;
    const TDXControl* bar = screen_->SpeedBar;
    EXPECT_GT(bar->Width, 0);
    EXPECT_LE(bar->Left + bar->Width, buttons);
    const TDXControl* undo = screen_->SelectionUndo;
    const TDXControl* redo = screen_->SelectionRedo;
    EXPECT_GE(undo->Top, bar->Top + bar->Height);
    EXPECT_LE(undo->Left + undo->Width, redo->Left);
    EXPECT_LE(redo->Left + redo->Width, buttons);
    ScreenModes[3] = mode;
    ScreenWidth = kW, ScreenHeight = kH;
}

TEST(InfoPanel, PortraitSizesAndLifeColours) {
    EXPECT_EQ(InfoPortraitHeight(kKindHuman, 64), 80);
    EXPECT_EQ(InfoPortraitHeight(kKindVehicle, 80), 64);
    EXPECT_EQ(InfoPortraitHeight(kKindVehicle, 50), 40);
    EXPECT_EQ(InfoPortraitHeight(kKindBuilding, 72), 72);
    EXPECT_EQ(InfoPortraitHeight(kKindCrate, 72), 0);
    // 30 x 80 / 64 = 37.5 goes to the even 38.
    EXPECT_EQ(InfoPortraitHeight(kKindHuman, 30), 38);
    EXPECT_EQ(InfoLifeColour(0.51), 0x46D646u);
    EXPECT_EQ(InfoLifeColour(0.5), 0xFFFF00u);
    EXPECT_EQ(InfoLifeColour(0.26), 0xFFFF00u);
    EXPECT_EQ(InfoLifeColour(0.25), 0xFF0000u);
    EXPECT_EQ(InfoLifePixels(64, 500, 1000), 32);
    EXPECT_EQ(InfoLifePixels(64, 0, 0), 0);
}

TEST_F(PanelScreen, TheInfoPanelShowsTheSelectedUnit) {
    Start();
    pjednotka v = Unit(kKindVehicle, 1, 300);
    Frame();
    Frame();
    const int32_t before = Panels().info->redraws;
    SetUnitSelected(v, 1);
    SetLeader(v);
    Frame();
    EXPECT_EQ(SelectionInfo.shown, v->number);
    EXPECT_GT(Panels().info->redraws, before);
    Screenshot("panels_info");
}

TEST(InfoPanel, AddOnAndExtensionIconsAndVehiclePictures) {
    const std::pair<int32_t, int32_t> labs[] = {{9, 60}, {10, 160}, {15, 165}, {16, -1}, {8, -1}};
    for (const auto& [cls, icon] : labs) EXPECT_EQ(LabAddonIcon(cls), icon) << cls;
    const std::pair<int32_t, int32_t> exts[] = {{16, 166}, {25, 175}, {15, -1}, {26, -1}};
    for (const auto& [cls, icon] : exts) EXPECT_EQ(FactoryExtensionIcon(cls), icon) << cls;
    EXPECT_EQ(FactoryVehiclePicture(1, 3, 12, 2, 104), "InfoPanelFaces\\vehimg-u-03-12-02-104.tga");
    EXPECT_EQ(FactoryVehiclePicture(3, 1, 0, 0, 5), "InfoPanelFaces\\vehimg-r-01-00-00-05.tga");
}

// A human's five parameters and four skills are regions; pointing at a
// parameter puts its four lines where the description lines stood, and
// leaving the panel brings the description back.
TEST_F(PanelScreen, PointingAtAParameterSwapsTheLinesAndLeavingRestoresThem) {
    if (!DataFileExists("Texts\\texts.bin")) GTEST_SKIP() << "needs the built texts";
    AddRows({{"IP Human ParamsIcons", {8, 100, 100, 20}},
             {"IP Human ParamsValues", {8, 122, 100, 14}},
             {"IP Human SkillsIcons", {120, 20, 48, 60}},
             {"IP Human SkillBars", {170, 20, 50, 60}},
             // One pixel wide, so that what is written there comes back as a cut text.
             {"IP Human Line1", {8, 60, 1, 14}},
             {"IP Human Desc2", {8, 60, 1, 14}}});
    const std::string f = "Interface\\Amer\\1024\\InfoPanel\\";
    data_.Put(f + "ParamsIcons.tga", Panel(100, 20, 200, 200, 200));
    data_.Put(f + "Human SkillsIcons.tga", Panel(48, 60, 200, 100, 100));
    data_.Put(f + "Human SkillBar.tga", Panel(50, 15, 100, 200, 100));
    Start();
    pjednotka h = Unit(kKindHuman, 1, 500);
    AsHuman(h)->skill[0] = 4;
    AsHuman(h)->class_ = 1;
    const std::u16string class_name = PeopleNames[1];
    PeopleNames[1] = u"Trooper";
    SetUnitSelected(h, 1);
    SetLeader(h);
    Frame();
    Frame(300);
    TInfoPanel& p = *Panels().info;
    const auto params = RegionsOf(p, kInfoParam);
    ASSERT_EQ(params.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(params[static_cast<size_t>(i)]->value, i + 1);
    EXPECT_EQ(params[0]->x, 8);
    EXPECT_EQ(params[0]->w, 21); // a fifth of the icons picture, one pixel wider
    EXPECT_EQ(params[0]->y, 100);
    int32_t colour = 0;
    EXPECT_EQ(params[0]->h, 22 + FontHeight(GetUIColorFont("InfoPanel Text", colour)));
    EXPECT_EQ(RegionsOf(p, kInfoSkill).size(), 4u);
    const auto desc = RegionsOf(p, kInfoCutText);
    ASSERT_EQ(desc.size(), 1u);
    ASSERT_FALSE(SelectionInfo.lines[1].empty());
    EXPECT_EQ(desc[0]->text, SelectionInfo.lines[1]);
    // Pointing at the speed: its first line (text 311 and the figure) takes the place.
    uievent at = Mouse(EvMouseMove, 10, 110);
    p.HandleEvent(at);
    EXPECT_EQ(CaptureControl, &p);
    Frame();
    const auto line = RegionsOf(p, kInfoCutText);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0]->text, TextById(311));
    uievent away = Mouse(EvMouseMove, 200, 140);
    p.HandleEvent(away);
    EXPECT_NE(CaptureControl, &p);
    Frame();
    const auto back = RegionsOf(p, kInfoCutText);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->text, SelectionInfo.lines[1]);
    PeopleNames[1] = class_name;
}

// A click on a skill selects the local human with the highest level in it,
// the next one after the leader among equals, so that clicks go round them.
TEST_F(PanelScreen, SkillClicksGoRoundTheBestHumans) {
    Start();
    const int32_t levels[] = {5, 8, 3, 8};
    std::vector<pjednotka> people;
    for (int32_t l : levels) {
        people.push_back(Unit(kKindHuman, 1, 500));
        AsHuman(people.back())->skill[1] = static_cast<uint8_t>(l);
    }
    pjednotka foreign = Unit(kKindHuman, 2, 500);
    AsHuman(foreign)->skill[1] = 10;
    SelectBestInSkill(2);
    EXPECT_EQ(SelectionLeader(), people[1]);
    SelectBestInSkill(2);
    EXPECT_EQ(SelectionLeader(), people[3]);
    SelectBestInSkill(2);
    EXPECT_EQ(SelectionLeader(), people[1]);
    // From a weaker leader the best is found anew.
    SetLeader(people[2]);
    SelectBestInSkill(2);
    EXPECT_EQ(SelectionLeader(), people[3]);
}

// A building shows its level, defence and occupants with their hints; the
// hint line gives the hint of the icon pointed at.
TEST_F(PanelScreen, ABuildingsIconsGiveTheirHintsInTheHintLine) {
    AddRows({{"IP Icon Building Level", {8, 100, 0, 0}},
             {"IP Icon Building Defend", {40, 100, 0, 0}},
             {"IP Building Level", {26, 102, 12, 14}}});
    const std::string f = "Interface\\Amer\\1024\\InfoPanel\\";
    data_.Put(f + "Building Level.tga", Panel(16, 16, 200, 200, 200));
    data_.Put(f + "Building Defend.tga", Panel(16, 16, 200, 100, 100));
    Start();
    pjednotka b = Unit(kKindBuilding, 1, 1000);
    SetUnitSelected(b, 1);
    SetLeader(b);
    Frame();
    Frame(300);
    TInfoPanel& p = *Panels().info;
    const auto hints = RegionsOf(p, kInfoHint);
    std::vector<std::u16string> texts;
    for (const TInfoRegion* r : hints)
        if (r->w == 16) texts.push_back(r->text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{TextById(367), TextById(366)}));
    uievent at = Mouse(EvMouseMove, 44, 104);
    p.HandleEvent(at);
    EXPECT_EQ(p.hovered_text, TextById(366));
    EXPECT_EQ(screen_->HintLabel->Caption, TextById(366));
}

// In its top 80 rows the panel keeps the mouse where its picture is see-through.
TEST_F(PanelScreen, TheInfoPanelKeepsTheMouseOverItsSeeThroughTop) {
    AddRows({{"IP Icon Building Level", {8, 20, 0, 0}}});
    data_.Put("Interface\\Amer\\1024\\GameScreen\\InfoPanel.tga", korv::test::MakeTga(232, 150, 32, [](int x, int) {
                  return std::vector<uint8_t>{90, 90, 90, static_cast<uint8_t>(x < 16 ? 0 : 255)};
              }));
    data_.Put("Interface\\Amer\\1024\\InfoPanel\\Building Level.tga", Panel(16, 16, 200, 200, 200));
    Start();
    pjednotka b = Unit(kKindBuilding, 1, 1000);
    SetUnitSelected(b, 1);
    SetLeader(b);
    Frame();
    Frame(300);
    TInfoPanel& p = *Panels().info;
    CaptureControl = nullptr;
    uievent enter = Mouse(EvMouseMove, 20, 25);
    EXPECT_TRUE(p.HandleEvent(enter)); // takes the mouse
    uievent solid = Mouse(EvMouseMove, 20, 26);
    EXPECT_FALSE(p.HandleEvent(solid));
    uievent clear = Mouse(EvMouseMove, 10, 26);
    EXPECT_TRUE(p.HandleEvent(clear));
    CaptureControl = nullptr;
}

// Over its top 80 rows the minimap keeps any mouse event where its picture
// is see-through; elsewhere what it does not use passes on.
TEST_F(PanelScreen, TheMinimapKeepsTheMouseOverItsSeeThroughTop) {
    data_.Put("Interface\\Amer\\1024\\GameScreen\\MiniMap.tga", korv::test::MakeTga(260, 220, 32, [](int x, int) {
                  return std::vector<uint8_t>{90, 90, 90, static_cast<uint8_t>(x < 16 ? 0 : 255)};
              }));
    Start();
    Frame(); // the minimap painted once, with its picture
    tmapgrid* map = AllocMapGrid(40, 30);
    CreateMinimapLayer();
    PlotMinimapPixel(120, 100, 0xFFFF);
    TMiniMap& m = *Panels().minimap;
    ASSERT_NE(m.background, nullptr);
    ASSERT_EQ(m.background->height, 220);
    struct Case {
        int32_t x, y;
        bool kept;
    } cases[] = {{10, 20, true}, {10, 79, true}, {10, 80, false}, {30, 20, false}, {10, 200, false}};
    for (const Case& c : cases) {
        uievent e = Mouse(EvMouseMove, c.x, c.y);
        EXPECT_EQ(m.HandleEvent(e), c.kept) << c.x << "," << c.y;
    }
    // Without a map nothing is kept.
    FreeMapGrid(map);
    uievent e = Mouse(EvMouseMove, 10, 20);
    EXPECT_FALSE(m.HandleEvent(e));
    FreeMinimapLayer();
}

// Pointing at a hint's icon shows its short text as a floating hint after
// the usual delay; a hint that was up already makes the next one show at once.
TEST_F(PanelScreen, PointingAtAHintIconShowsItsFloatingHint) {
    Start();
    ShowGameHint(u"Fuel\rThe vehicle is out of fuel", 0, 0, -1, -1);
    ShowGameHint(u"Ammunition\rThe gun is empty", 0, 0, -1, -1);
    for (int i = 0; i < 20; ++i) Frame(100);
    THintPanel& h = *Panels().hints;
    const auto at = [&](const std::u16string& text) {
        for (const THint& x : HintQueue)
            if (HintShortText(x.text) == text) return x.x + 5;
        return -100;
    };
    HideFloatingHint();
    CaptureControl = nullptr;
    uievent e = Mouse(EvMouseMove, at(u"Fuel"), 5);
    h.HandleEvent(e);
    ASSERT_NE(CurrentHint, nullptr);
    EXPECT_EQ(CurrentHint->Text.substr(CurrentHint->Text.size() - 4), u"Fuel");
    EXPECT_FALSE(CurrentHint->Due());
    uievent next = Mouse(EvMouseMove, at(u"Ammunition"), 5);
    h.HandleEvent(next);
    ASSERT_NE(CurrentHint, nullptr);
    EXPECT_EQ(CurrentHint->Text.substr(CurrentHint->Text.size() - 10), u"Ammunition");
    EXPECT_TRUE(CurrentHint->Due());
    uievent out = Mouse(EvMouseMove, -5, 5);
    h.HandleEvent(out);
    EXPECT_TRUE(h.floating_text.empty());
}

// A hint that names a human in a vehicle opens at the vehicle's hex; in the
// first mission of a campaign its floating text says how to read it.
TEST_F(PanelScreen, AHintOnAPassengerOpensAtItsVehicleAndTheFirstMissionSaysHowToReadIt) {
    Start();
    struct TActions : THintPanelActions {
        int32_t Ask(const std::u16string&, bool with_place) override { return with_place ? 1 : 0; }
        void CentreOn(int32_t x, int32_t y) override { centred = {x, y}; }
        std::pair<int32_t, int32_t> centred{-1, -1};
    } actions;
    SetHintPanelActions(&actions);
    pjednotka v = Unit(kKindVehicle, 1, 1000);
    v->x = 14, v->y = 12;
    pjednotka h = Unit(kKindHuman, 1, 1000);
    h->placed = 0, h->x = 3, h->y = 3;
    AsHuman(h)->inside = v;
    ShowGameHint(u"Driver\rThe driver is tired", 0, 1, -1, h->number);
    for (int i = 0; i < 20; ++i) Frame(100);
    ASSERT_EQ(HintQueue.size(), 1u);
    THintPanel& p = *Panels().hints;
    struct TFirstMission : session::TPersistenceHooks {
        bool CampaignSaveHasParent(int32_t) override { return false; }
    } tree;
    session::SetPersistenceHooks(&tree);
    session::CurrentCampaignSave = 0;
    HideFloatingHint();
    CaptureControl = nullptr;
    uievent over = Mouse(EvMouseMove, HintQueue[0].x + 5, 5);
    p.HandleEvent(over);
    EXPECT_EQ(p.floating_text, u"Driver\r" + TextById(714));
    ASSERT_NE(CurrentHint, nullptr);
    for (int i = 0; i < 3; ++i) Frame(500); // the floating hint comes after its delay
    Screenshot("hint_first_mission");
    session::CurrentCampaignSave = -1; // outside a campaign the line is the short text alone
    p.HandleEvent(over);
    EXPECT_EQ(p.floating_text, u"Driver");
    session::SetPersistenceHooks(nullptr);
    HideFloatingHint();
    CaptureControl = nullptr;
    uievent click = Mouse(EvLeftDown, HintQueue[0].x + 5, 5);
    EXPECT_TRUE(p.HandleEvent(click));
    EXPECT_EQ(actions.centred, std::make_pair(14, 12));
    AsHuman(h)->inside = nullptr;
    SetHintPanelActions(nullptr);
}

TEST(HintIcons, FramesRunCyclicOrForthAndBack) {
    struct Case {
        uint32_t ms;
        int32_t frames, speed, loop, frame;
    } cases[] = {{0, 4, 8, 1, 0},   {125, 4, 8, 1, 1}, {500, 4, 8, 1, 0}, {500, 4, 8, 0, 3},
                 {625, 4, 8, 0, 2}, {999, 4, 0, 1, 0}, {1000, 1, 5, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(HintIconFrame(c.ms, c.frames, c.speed, c.loop), c.frame) << c.ms;
}

} // namespace
} // namespace korv::gameui::test

namespace korv::gameui::test {
namespace {

TEST(CommandButtons, CellsPlaceButtonsInTheGrid) {
    // Cell 5 half 2 (left 54, top 36) with W 40, H 30.
    EXPECT_EQ(CommandButtonRect(54, 36, 18, 10, 20, 40, 30), (TRect{10 + 40 + 18, 20 + 30, 10 + 40 + 18 + 20, 50 + 30}));
    EXPECT_EQ(CommandButtonRect(0, 0, 36, 10, 20, 40, 30), (TRect{10, 20, 50, 50}));
    EXPECT_EQ(CommandButtonRect(72, 108, 36, 0, 0, 40, 30), (TRect{80, 90, 120, 120}));
}

TEST(CommandButtons, PictureCellsByStateAndRow) {
    struct Case {
        int32_t state;
        bool pressed;
        int32_t value;
        bool hover;
        int32_t row;
        TButtonCell cell;
    } cases[] = {
        {2, false, 0, true, 1, {0, 36}},     // disabled
        {1, false, 0, false, 1, {36, 36}},   // enabled
        {1, false, 0, true, 1, {72, 36}},    // under the mouse
        {1, true, 0, true, 1, {144, 36}},    // pressed
        {1, false, 1, false, 1, {144, 36}},  // on
        {3, false, 0, false, 1, {108, 36}},  // checked
        {1, false, 0, false, 20, {36 + 100, 0}}, // row 20 of a 720-high picture: the right half from the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandButtonCell(c.state, c.pressed, c.value, c.hover, c.row, 36, 36, 200, 720), c.cell)
            << c.state << " row " << c.row;
}

TEST(CommandButtons, ADisabledButtonsHintGivesTheReason) {
    EXPECT_EQ(CommandButtonHint(u"Build", 2, u"No engineer", u"\rCosts: 10"), u"Build\r(No engineer)");
    EXPECT_EQ(CommandButtonHint(u"Build", 1, u"", u"\rCosts: 10"), u"Build\rCosts: 10");
    EXPECT_EQ(CommandKeyCode(5), 0xBB05);
}

} // namespace
} // namespace korv::gameui::test

#include "gameui/panels/minimap_control.h"
#include "world/economy/bases.h"

namespace korv::gameui::test {
namespace {

TEST_F(PanelScreen, FramesAndFlashesOfAFace) {
    TFaceLook look;
    EXPECT_EQ(FaceFrameColour(look, 0), -1);
    look.mark = 1;
    EXPECT_EQ(FaceFrameColour(look, 0), GetUIColor("FacePanel Selection Frame1"));
    look.mark = 2;
    EXPECT_EQ(FaceFrameColour(look, 0), GetUIColor("FacePanel Selection Frame2"));
    // The leader as a valid target pulses green instead.
    look.target = 2;
    EXPECT_EQ(FaceFrameColour(look, 0), 0x008000);
    EXPECT_EQ(FaceFrameColour(look, 128), 0x00FF00);
    EXPECT_EQ(FaceFlashColour(look), -1);
    look.flash[3] = true;
    EXPECT_EQ(FaceFlashColour(look), 0xFFFF00);
    look.flash[1] = true;
    EXPECT_EQ(FaceFlashColour(look), GetUIColor("FacePanel Flash2"));
}

TEST_F(PanelScreen, AnEventFlashesItsFaceForASecond) {
    Start();
    pjednotka h = Unit(kKindHuman, 1, 1000);
    Panels().faces.unit_list_changed = true;
    const uint32_t t = 50000;
    Panels().faces.Update(t - 16);
    h->flash_stamps[1] = static_cast<int32_t>(t);
    TDXFace* face = Panels().faces.FaceOf(h->number);
    ASSERT_NE(face, nullptr);
    const auto flash = [&](uint32_t at) {
        Panels().faces.Update(at);
        return face->look.flash[1];
    };
    EXPECT_TRUE(flash(t));
    EXPECT_TRUE(flash(t + 199));
    EXPECT_FALSE(flash(t + 250));
    EXPECT_TRUE(flash(t + 400));
    EXPECT_FALSE(flash(t + 1001));
    EXPECT_EQ(h->flash_stamps[1], 0);
    // A dead unit of the player keeps its face.
    h->placed = 0;
    h->dead_unit = 1;
    Panels().faces.unit_list_changed = true;
    Panels().faces.Update(t + 2000);
    ASSERT_NE(Panels().faces.FaceOf(h->number), nullptr);
    EXPECT_TRUE(Panels().faces.FaceOf(h->number)->look.dead);
}

// A mechanic at a remote-control vehicle's wheel shows how many vehicles it
// controls of how many it may: always while it controls some, and while a
// link to a control tower is pending when it could take one more.
TEST_F(PanelScreen, ARemoteOperatorsFaceCountsItsVehiclesWhileALinkIsPending) {
    pjednotka h = nullptr;
    TDXFace* face = ShownHumanFace(h);
    ASSERT_NE(face, nullptr);
    pjednotka v = Unit(kKindVehicle, 1, 1000);
    AsVehicle(v)->weapon = 31;
    tclovek* m = AsHuman(h);
    m->class_ = 3, m->inside = v, m->skill[2] = 4, m->remote_count = 0;
    Frame();
    EXPECT_TRUE(face->look.can_control_more);
    EXPECT_EQ(face->look.text, "");
    TOrderInput& in = OrderInput();
    in.mode = kInputPending, in.pending = 9;
    Frame();
    EXPECT_EQ(face->look.text, "0/4");
    in.pending = 2; // another pending order shows no count
    Frame();
    EXPECT_EQ(face->look.text, "");
    m->remote_count = 4; // as many as its skill allows
    in.pending = 9;
    Frame();
    EXPECT_FALSE(face->look.can_control_more);
    EXPECT_EQ(face->look.text, "");
    in.mode = kInputSelect, in.pending = 0;
    m->inside = nullptr;
}

TEST(MinimapCorners, StayInsideThePicture) {
    EXPECT_EQ(MinimapViewCorners(200, 150, 0, 0, 1000, 750, 250, 150, 500, 300), (TViewCorners{50, 30, 150, 90}));
    // A view larger than the map marks the picture's edges.
    EXPECT_EQ(MinimapViewCorners(200, 150, 0, 0, 1000, 750, -100, -100, 2000, 2000), (TViewCorners{0, 0, 199, 149}));
    // 37.5 goes to the even 38.
    EXPECT_EQ(MinimapViewCorners(75, 100, 0, 0, 200, 200, 100, 0, 10, 10).left, 38);
}

// A hit from the combat rules lights the face's hit flash for a second.
TEST_F(PanelScreen, AHitFlashesItsFaceInTheHitColour) {
    pjednotka h = nullptr;
    TDXFace* face = ShownHumanFace(h);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FaceFlashColour(face->look), -1);
    TPanelCombatHooksOver<TCombatHooks> hooks;
    hooks.HitShown(h);
    Frame();
    EXPECT_TRUE(face->look.flash[kHitFlash]);
    EXPECT_EQ(FaceFlashColour(face->look), GetUIColor("FacePanel Flash1"));
    Screenshot("panels_hit_flash");
    for (int i = 0; i < 70; ++i) Frame(); // past a second
    EXPECT_EQ(FaceFlashColour(face->look), -1);
}

// Through the panels' unit hooks: an order the unit tick refuses (a
// teleport without exit, a full building) lights the face's yellow flash,
// finished work its green one, each for a second; a failed payment the
// yellow one for two.
TEST_F(PanelScreen, RefusedOrdersFinishedWorkAndFailedPaymentsFlashTheFace) {
    pjednotka h = nullptr;
    TDXFace* face = ShownHumanFace(h);
    ASSERT_NE(face, nullptr);
    struct Case {
        void (TUnitInterfaceHooks::*stamp)(tjednotka*);
        int32_t flash, colour;
    } cases[] = {{&TUnitInterfaceHooks::StampRefusal, kRefusalFlash, 0xFFFF00},
                 {&TUnitInterfaceHooks::StampFinished, kFinishedFlash, GetUIColor("FacePanel Flash2")}};
    for (const Case& c : cases) {
        (UnitInterfaceHooks().*c.stamp)(h);
        Frame();
        EXPECT_TRUE(face->look.flash[static_cast<size_t>(c.flash)]);
        EXPECT_EQ(FaceFlashColour(face->look), c.colour);
        if (c.flash == kFinishedFlash) Screenshot("panels_finished_flash");
        Frame(1000);
        EXPECT_EQ(FaceFlashColour(face->look), -1);
    }
    UnitInterfaceHooks().StampUnpaid(h);
    // On in the first 200 ms of every 400 from the stamp on, for two seconds.
    struct Step {
        uint32_t ms;
        bool on;
    } steps[] = {{16, true}, {250, false}, {150, true}, {800, true} /* past a second */, {250, false}, {600, false}};
    for (const Step& s : steps) {
        Frame(s.ms);
        EXPECT_EQ(face->look.flash[kRefusalFlash], s.on) << s.ms;
    }
    EXPECT_EQ(h->flash_stamps[kRefusalFlash], 0);
}

TEST_F(PanelScreen, TheSelectedBuildingsBaseMarksItsLine) {
    Start();
    ClearBases();
    for (int32_t side : {1, 2, 1}) {
        Pools.push_back(std::make_unique<tstore>());
        Pools.back()->side = static_cast<uint8_t>(side);
    }
    Bases.push_back({1, Pools[0].get(), nullptr});
    Bases.push_back({1, Pools[2].get(), nullptr});
    pjednotka b = Unit(kKindBuilding, 1, 1000);
    AsBuilding(b)->base = 2;
    TResourcePanel* r = Panels().resources;
    r->UpdateLines(b);
    EXPECT_EQ(r->lines, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(r->marked, 1);
    AsBuilding(b)->base = 1;
    r->UpdateLines(b);
    EXPECT_EQ(r->marked, 0);
    r->UpdateLines(nullptr);
    EXPECT_EQ(r->marked, -1);
    ClearBases();
}

} // namespace
} // namespace korv::gameui::test
