// The map mouse and the game keys: clicks and drags on the map view, the
// right-click default order, a building placed with the icon, turned with
// the right button and put down with a click, group keys, formations, and
// the picking and cursor rules under them.
#include <functional>

#include <gtest/gtest.h>

#include <array>

#include "gameui/selection/command_format.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/placement.h"
#include "gameui/selection/projection.h"
#include "gameui/screen_view_hooks.h"
#include "session/view_scroll.h"
#include "gameui/tests/selection_fixture.h"
#include "view/overlays/unit_overlays.h"
#include "behaviour/orders.h"
#include "core/cp1252.h"
#include "core/lang.h"
#include "world/map/envelement.h"
#include "world/rules/def_buildings.h"
#include "view/game_view.h"
#include "view/overlays/placement_preview.h"
#include "view/view_hooks.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// The picking world: a hex is 10 x 10 pixels, every object is seen.
struct TMouseHooks : TSelectionRecorder {
    uint32_t ms = 0;
    bool shift = false;
    bool ShiftHeld() override { return shift; }
    bool indicator = false;
    bool InputIndicatorOn() override { return indicator; }
    bool HexAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y) override {
        x = px / 10;
        y = py / 10;
        return !IsOutsideMap(x, y);
    }
    bool SeenByViewSide(const tjednotka*) override { return true; }
    // Hex (25, 25) was never seen.
    bool HexUnseen(int32_t x, int32_t y) override { return x == 25 && y == 25; }
    uint32_t SystemMilliseconds() override { return ms; }
};

struct TTestIcons : TIconNames {
    std::string_view IconName(int32_t icon) override {
        switch (icon) {
        case 1: return "Move";
        case 2: return "Attack";
        case 3: return "Hold";
        case 4: return "RepairVehicle";
        case 7: return "B_Depot";
        case 36: return "PlaceTeleportExit";
        case 37: return "PlaceTeleportExit2";
        default: return {};
        }
    }
    int32_t IconBuildingClass(int32_t icon) override { return icon == 7 ? 0 : -1; }
};

class MapMouseTest : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        SetSelectionHooks(&mouse_);
        SetIconNames(&icons_);
        ResetOrderInput();
        ResetMapMouse();
        ViewLeft = ViewTop = 0;
    }
    void TearDown() override {
        SetIconNames(nullptr);
        SelectionWorld::TearDown();
    }
    // A press and a release of one button at a pixel.
    static void Click(int32_t x, int32_t y, uint8_t button, uint8_t mods = 0) {
        HandleMapMouse(x, y, mods);
        HandleMapMouse(x, y, mods | button);
        HandleMapMouse(x, y, mods);
    }
    TMouseHooks mouse_;
    TTestIcons icons_;
};

TEST_F(MapMouseTest, DragStartsPastTenPixels) {
    const struct {
        int32_t dx, dy;
        uint8_t dragging;
    } cases[] = {{10, 0, 0}, {6, 4, 0}, {11, 0, 1}, {6, 5, 1}};
    for (const auto& c : cases) {
        ResetMapMouse();
        HandleMapMouse(200, 200, 0);
        HandleMapMouse(200, 200, kFlagLeft);
        HandleMapMouse(200 + c.dx, 200 + c.dy, kFlagLeft);
        EXPECT_EQ(MapMouse().dragging, c.dragging) << c.dx << "," << c.dy;
        HandleMapMouse(200 + c.dx, 200 + c.dy, 0);
    }
}

// The input indicator: the letters of each mouse event at the mouse while
// the mission switches it on, for 20 frames; nothing while it is off.
TEST_F(MapMouseTest, TheInputIndicatorShowsTheLettersOfTheEvent) {
    const auto drag = [] {
        HandleMapMouse(200, 200, 0);
        HandleMapMouse(200, 200, kFlagLeft);
        HandleMapMouse(230, 230, kFlagLeft);
        HandleMapMouse(230, 230, 0);
    };
    const struct {
        const char* what;
        bool on;
        std::function<void()> event;
        const char* text;
        int32_t x; // the map pixel it stands at (-1: not asked)
    } cases[] = {
        {"switched off", false, [] { Click(50, 50, kFlagLeft, kFlagShift); }, "", -1},
        {"a click with Shift and Ctrl", true, [] { Click(50, 50, kFlagLeft, kFlagShift | kFlagCtrl); }, "scL", 50},
        {"a right click", true, [] { Click(60, 50, kFlagRight); }, "R", 60},
        {"a drag", true, drag, "LD", 230},
        {"Alt", true, [] { HandleGameKeyDown(18, 0); }, "a", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapMouse();
        ResetOrderInput();
        DeselectAll();
        mouse_.indicator = c.on;
        SetClickLetters("", 0, 0, 0);
        c.event();
        EXPECT_EQ(MapMouse().indicator, c.text);
        EXPECT_EQ(MapMouse().indicator_frames, c.on ? kIndicatorFrames : 0);
        // The world view draws the letters.
        EXPECT_EQ(ClickLetterFrames(), c.on ? kIndicatorFrames : 0);
        if (c.x >= 0) {
            EXPECT_EQ(MapMouse().indicator_x, ViewLeft + c.x);
        }
        HandleGameKeyUp(18, 0);
    }
    for (int32_t f = 0; f < kIndicatorFrames; ++f) DrawInputIndicator();
    EXPECT_EQ(MapMouse().indicator_frames, 0);
    mouse_.indicator = false;
}

TEST_F(MapMouseTest, ClickAndRectangleSelect) {
    Click(50, 50, kFlagLeft);
    EXPECT_EQ(Selected(), std::vector<int32_t>{kHumanA});
    EXPECT_EQ(LeaderNumber(), kHumanA);
    // A drag over humans 4 and 7 (anchors (60,50) and (70,50)) selects exactly them.
    HandleMapMouse(55, 40, 0);
    HandleMapMouse(55, 40, kFlagLeft);
    HandleMapMouse(80, 60, kFlagLeft);
    HandleMapMouse(80, 60, 0);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanC, kHumanB}));
    // With Shift the same drag toggles them off again.
    HandleMapMouse(55, 40, kFlagShift);
    HandleMapMouse(55, 40, kFlagShift | kFlagLeft);
    HandleMapMouse(80, 60, kFlagShift | kFlagLeft);
    HandleMapMouse(80, 60, kFlagShift);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(MapMouseTest, RightClickGivesTheDefaultOrder) {
    Click(50, 50, kFlagLeft);
    GameTick = 12;
    Click(100, 200, kFlagRight);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"000012>M0001:0003 to:0010,0020 "});
}

// A right click on the own leader's face brings the view to it and gives no
// order; on another unit's face it gives the default order on that unit.
TEST_F(MapMouseTest, ARightClickOnTheLeadersFaceScrollsToIt) {
    Click(50, 50, kFlagLeft);
    tjednotka* lead = SelectionLeader();
    ASSERT_NE(lead, nullptr);
    TakeLines();
    session::ViewScroll.follow_object = 0;
    ClickUnitPicture(lead, kFlagRight);
    EXPECT_EQ(session::ViewScroll.follow_object, lead->number);
    EXPECT_TRUE(TakeLines().empty());
    session::ViewScroll.follow_object = 0;
    ClickUnitPicture(Obj(kFoe), kFlagRight);
    EXPECT_EQ(session::ViewScroll.follow_object, 0);
    EXPECT_FALSE(TakeLines().empty());
}

// The click gives a waiting order exactly when the cursor offers it: both
// act with the unit the selection's orders act with, the vehicle a human
// leader drives (only a vehicle is driven into a factory to be recycled).
TEST_F(MapMouseTest, AWaitingOrderIsGivenExactlyWhenTheCursorOffersIt) {
    Make(20, kKindBuilding, 12, 8, 1, true, KindOfClass(2)); // a factory on the map
    tclovek* a = AsHuman(Obj(kHumanA));
    Click(50, 50, kFlagLeft);
    ASSERT_EQ(SelectionLeader(), Obj(kHumanA));
    const struct {
        bool driving;
        bool offered;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        a->inside = c.driving ? Obj(kVehicle) : nullptr;
        AsVehicle(Obj(kVehicle))->driver = c.driving ? a : nullptr;
        TakeLines();
        TOrderInput& in = OrderInput();
        in.mode = kInputPending, in.pending = 38;
        in.mouse_x = 125, in.mouse_y = 85;
        UpdateOrderCursor();
        EXPECT_EQ(in.possible, c.offered) << c.driving;
        HandleMapMouse(125, 85, 0);
        HandleMapMouse(125, 85, kFlagLeft);
        HandleMapMouse(125, 85, 0);
        EXPECT_EQ(!TakeLines().empty(), c.offered) << c.driving;
        EndPendingOrder();
    }
    a->inside = nullptr;
    AsVehicle(Obj(kVehicle))->driver = nullptr;
}

TEST_F(MapMouseTest, PendingOrderStaysOnALeftClickAndEndsOnARightClick) {
    Click(50, 50, kFlagLeft);
    EXPECT_TRUE(HandleGameKeyDown(IconKeyCode(4), 0));
    EXPECT_EQ(OrderInput().mode, kInputPending);
    Click(64, 50, kFlagLeft); // human 4 is no vehicle to repair
    EXPECT_EQ(OrderInput().mode, kInputPending);
    Click(64, 50, kFlagRight);
    EXPECT_EQ(OrderInput().mode, kInputSelect);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(MapMouseTest, BuildingIsTurnedWithTheRightButtonAndPutDownWithAClick) {
    Click(50, 50, kFlagLeft);
    HandleMapMouse(100, 80, 0);
    EXPECT_TRUE(HandleGameKeyDown(IconKeyCode(7), 0));
    ASSERT_EQ(OrderInput().mode, kInputPending);
    const int32_t kind = BuildPlacement.kind;
    // A kind without entrances starts in a random direction.
    const int32_t turned = (BuildPlacement.direction + 1) % 6;
    Click(100, 80, kFlagRight);
    EXPECT_EQ(BuildPlacement.direction, turned);
    EXPECT_EQ(OrderInput().mode, kInputPending);
    Click(100, 80, kFlagLeft);
    EXPECT_EQ(OrderInput().mode, kInputSelect);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"000000>B0001:0003 to:0010,0008 unitcr:" + FormatNum4(kind) +
                                                    "," + FormatNum4(turned) + " "});
}

// A frame as the game runs it: the cursor follows the mouse, then the view's
// effect pass draws the preview the interface handed over for this frame.
TEST_F(MapMouseTest, ThePlacementPreviewFollowsTheMouseInTheSameFrame) {
    struct TSeenByEffects : TViewEffectsHook {
        TPlacementState seen;
        void DrawEffects(tlayer*) override { seen = PlacementState; }
    } effects;
    gameui::InstallScreenViewHooks();
    SetViewEffectsHook(&effects);
    Click(50, 50, kFlagLeft);
    EXPECT_TRUE(HandleGameKeyDown(IconKeyCode(7), 0));
    ASSERT_EQ(OrderInput().mode, kInputPending);
    const struct {
        int32_t px, py, mode, x, y;
    } frames[] = {{100, 80, 1, 10, 8}, {124, 96, 1, 12, 9}, {124, 96, 0, 0, 0}};
    for (const auto& f : frames) {
        if (f.mode == 0) EndPendingOrder(); // the placement ends
        HandleMapMouse(f.px, f.py, 0);
        UpdateOrderCursor();
        DrawViewEffects();
        EXPECT_EQ(effects.seen.mode, f.mode) << f.px;
        EXPECT_EQ(effects.seen.x, f.x) << f.px;
        EXPECT_EQ(effects.seen.y, f.y) << f.px;
    }
    SetViewEffectsHook(nullptr);
    gameui::RemoveScreenViewHooks();
}

TEST_F(MapMouseTest, PlacementShowsTheSpotsOfExtensionsAndAddOns) {
    Click(50, 50, kFlagLeft);
    using TSpots = std::vector<std::array<int32_t, 3>>;
    const struct {
        int32_t cls, direction, x, y;
        TSpots addons;             // x, y, facing
        std::vector<int32_t> ext;  // the extension spots' x (0: off the map)
    } cases[] = {
        {6, 0, 10, 10, {{12, 11, 3}, {9, 11, 0}}, {0, 0, 0, 0, 0}},
        {6, 2, 10, 10, {{9, 11, 5}, {9, 8, 2}}, {0, 0, 0, 0, 0}},
        {2, 0, 15, 15, {{0, 0, 0}, {0, 0, 0}}, {18, 12, 19, 11, 15}},
        {2, 0, 1, 1, {{0, 0, 0}, {0, 0, 0}}, {4, 0, 5, 0, 0}}, // the map's rows start further right below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls * 10 + c.direction);
        BeginBuildingPlacement(SelectionLeader(), c.cls, 0);
        BuildPlacement.kind = KindOfClass(c.cls); // the fixture's kinds have no nation
        ASSERT_NE(BuildPlacement.kind, 0);
        BuildPlacement.direction = c.direction;
        EvaluatePlacement(SelectionLeader(), c.x, c.y, true);
        TSpots addons;
        for (const auto& s : BuildPlacement.addon_spots) addons.push_back({s.x, s.y, s.usable});
        std::vector<int32_t> ext;
        for (const auto& s : BuildPlacement.extension_spots) ext.push_back(s.x);
        EXPECT_EQ(addons, c.addons);
        EXPECT_EQ(ext, c.ext);
    }
    ResetOrderInput();
}

// What the view is handed: a laboratory's picture with its nation's basic
// wings at the wing hexes, a factory extension or a wing the marks alone
// (it goes where its factory or laboratory puts it), anything else its
// picture without wings.
TEST_F(MapMouseTest, PlacementHandsTheViewTheWingsOrTheMarksAlone) {
    Click(50, 50, kFlagLeft);
    tjednotka* leader = SelectionLeader();
    ASSERT_NE(leader, nullptr);
    const uint8_t nation = leader->nation;
    const int32_t wing1 = FindBuildingKind(9, 1), wing3 = FindBuildingKind(9, 3);
    ASSERT_NE(wing1, 0);
    ASSERT_NE(wing3, 0);
    const struct {
        int32_t cls, nation, mode;
        std::array<int32_t, 2> wings; // kinds handed over, 0 none
    } cases[] = {
        {6, 1, 1, {wing1, wing1}},
        {6, 3, 1, {wing3, wing3}},
        {0, 1, 1, {0, 0}},
        {3, 1, 1, {0, 0}},
        {16, 1, 2, {0, 0}},
        {10, 1, 2, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls * 10 + c.nation);
        leader->nation = static_cast<uint8_t>(c.nation);
        BeginBuildingPlacement(leader, c.cls, 0);
        ASSERT_NE(BuildPlacement.kind, 0);
        BuildPlacement.direction = 0;
        EvaluatePlacement(leader, 10, 10, true);
        UpdatePlacementPreview();
        const TPlacementState& s = PlacementState;
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.kind, BuildPlacement.kind);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(s.extensions[i].kind, c.wings[i]) << i;
            if (c.wings[i] == 0) continue;
            // At the wing hexes, with their facings.
            EXPECT_EQ(s.extensions[i].x, BuildPlacement.addon_spots[i].x) << i;
            EXPECT_EQ(s.extensions[i].y, BuildPlacement.addon_spots[i].y) << i;
            EXPECT_EQ(s.extensions[i].direction, i == 0 ? 3 : 0) << i;
        }
    }
    leader->nation = nation;
    ResetOrderInput();
    UpdatePlacementPreview();
    EXPECT_EQ(PlacementState.mode, 0);
}

TEST_F(MapMouseTest, GroupKeyTwiceQuicklyCentresTheView) {
    ViewWidth = 100;
    ViewHeight = 60;
    SelectNumbers({kHumanA, kHumanB});
    SetLeader(Obj(kHumanA));
    EXPECT_TRUE(HandleGameKeyDown('3', 4)); // Ctrl+3 stores
    const struct {
        uint32_t second_ms;
        bool centred;
    } cases[] = {{1400, true}, {1600, false}};
    for (const auto& c : cases) {
        ViewLeft = 0;
        ViewTop = 0;
        MapMouse().last_digit = 0;
        mouse_.ms = 1000;
        HandleGameKeyDown('3', 0);
        EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanA, kHumanB}));
        EXPECT_EQ(ViewTop, 0);
        mouse_.ms = c.second_ms;
        HandleGameKeyDown('3', 0);
        EXPECT_EQ(ViewTop != 0 || ViewLeft != 0, c.centred) << c.second_ms;
    }
    // Shift+3 deselects the group selected with its key.
    HandleGameKeyDown('3', 1);
    EXPECT_TRUE(Selected().empty());
}

// The teleport-exit icon of an operator takes the side's one teleport and
// waits for the exit's hex; with two teleports a click chooses one first,
// and the exit goes to the chosen one.
TEST_F(MapMouseTest, TheTeleportExitIconsWaitForTheExitsHex) {
    tclovek* op = AsHuman(Obj(kHumanA));
    op->class_ = 4, op->nation = 3;
    const int32_t kind = KindOfClass(34);
    ASSERT_GT(kind, 0);
    Make(40, kKindBuilding, 40, 5, 1, true, kind);
    SetUnitSelected(op, 1);
    SetLeader(op);
    GameTick = 12;
    const auto exit_line = [](int32_t teleport) {
        return "000012>e0001:0003 to:0020,0020  par:00" + std::to_string(teleport) + " ";
    };
    EXPECT_TRUE(HandleGameKeyDown(IconKeyCode(36), 0));
    EXPECT_EQ(OrderInput().pending, 26);
    ExecutePendingOrder(0, 20, 20);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{exit_line(40)});
    Make(41, kKindBuilding, 44, 5, 1, true, kind);
    HandleGameKeyDown(IconKeyCode(36), 0);
    EXPECT_EQ(OrderInput().pending, 27);
    ExecutePendingOrder(41, 44, 5);
    EXPECT_EQ(OrderInput().pending, 26);
    ExecutePendingOrder(0, 20, 20);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{exit_line(41)});
    // A teleport's own icon takes the side's one operator.
    SetUnitSelected(op, 0);
    SetUnitSelected(Obj(41), 1);
    SetLeader(Obj(41));
    HandleGameKeyDown(IconKeyCode(37), 0);
    EXPECT_EQ(OrderInput().pending, 40);
    EXPECT_EQ(MapMouse().chosen_teleport, kHumanA);
}

// The full stop key walks through the idle units of the player's side, one
// each press, and comes round again after the last.
TEST_F(MapMouseTest, TheFullStopKeyWalksThroughTheIdleUnits) {
    for (int32_t n = 1; n <= ObjectCount; ++n)
        if (tjednotka* o = Obj(n)) o->idle_ticks = 0;
    for (int32_t n : {kHumanB, kHumanA}) Obj(n)->idle_ticks = 40;
    std::vector<int32_t> leaders;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(HandleGameKeyDown(190, 0));
        leaders.push_back(LeaderNumber());
    }
    EXPECT_EQ(leaders, (std::vector<int32_t>{kHumanA, kHumanB, kHumanA}));
    EXPECT_EQ(Selected(), std::vector<int32_t>{kHumanA});
}

// Waiting orders that add to their cursor: a vehicle that rams can attack a
// tree, a camera goes into a tree (not into a hex never seen), and an
// engineer about to dismantle a building is told what the building cost,
// rounded to tens.
TEST_F(MapMouseTest, SomeWaitingOrdersSayMoreUnderThePointer) {
    static tenvelement tree;
    tree.set = 1; // a tree that can be destroyed
    HexAt(20, 20)->env = &tree;
    HexAt(25, 25)->env = &tree;
    std::vector<std::u16string> texts(371);
    texts[370] = u"value %d";
    const std::vector<uint8_t> bin = MakeTextsBin(texts);
    LoadTextsBinBytes(bin, "texts.bin");
    static std::vector<std::pair<std::u16string, int32_t>> said;
    said.clear();
    SideMessageHook = [](const std::u16string& t, int32_t ms, int32_t) { said.emplace_back(t, ms); };
    const tdefbuilding& depot = tdefbuildings.buildings[AsBuilding(Obj(kDepot))->btype];
    const int32_t value = (depot.cans + depot.oil + depot.siberium + 5) / 10 * 10;
    const struct {
        const char* what;
        int32_t leader, leader_class, pending, px, py;
        int32_t variant, animate;
        bool possible;
    } cases[] = {
        {"a ram on a tree", kVehicle, 0, 2, 205, 205, 4, 1, true},
        {"a camera into a tree", kHumanA, 0, 32, 205, 205, 4, 1, true},
        {"a camera into a hex never seen", kHumanA, 0, 32, 255, 255, 1, 0, true},
        {"an engineer on a depot", kHumanA, 2, 37, 305, 55, 2, 1, true}, // a friendly building
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOrderInput();
        DeselectAll();
        Obj(c.leader)->attack_kind = c.leader == kVehicle ? 12 : 0;
        if (tclovek* h = AsHuman(Obj(c.leader)); h != nullptr && c.leader_class != 0) h->class_ = static_cast<uint8_t>(c.leader_class);
        SetUnitSelected(Obj(c.leader), 1);
        SetLeader(Obj(c.leader));
        TOrderInput& in = OrderInput();
        in.mode = kInputPending, in.pending = c.pending;
        in.mouse_x = c.px, in.mouse_y = c.py;
        UpdateOrderCursor();
        EXPECT_EQ(in.cursor_variant, c.variant);
        EXPECT_EQ(in.animate, c.animate);
        EXPECT_EQ(in.possible, c.possible);
    }
    EXPECT_EQ(said, (std::vector<std::pair<std::u16string, int32_t>>{{u"value " + Cp1252ToUtf16(std::to_string(value)), 100}}));
    SideMessageHook = nullptr;
    ClearTexts();
    HexAt(20, 20)->env = HexAt(25, 25)->env = nullptr;
}

TEST_F(MapMouseTest, FormationTurnsAndIsPostedOnce) {
    SelectNumbers({kHumanA, kHumanC, kHumanB});
    SetLeader(Obj(kHumanA));
    mouse_.indicator = true;
    EXPECT_TRUE(HandleGameKeyDown(18, 2));
    ASSERT_EQ(OrderInput().mode, kInputFormation);
    EXPECT_EQ(MapMouse().formation.size(), 3u);
    Click(100, 100, kFlagRight); // (1,0) -> (1,1), (2,0) -> (2,2)
    EXPECT_EQ(MapMouse().formation[1].dy, 1);
    Click(100, 100, kFlagLeft);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"000000>f0003:0003(0010,0010),0004(0011,0011),0007(0012,0012)"});
    EXPECT_TRUE(HandleGameKeyUp(18, 0));
    EXPECT_EQ(OrderInput().mode, kInputSelect);
    // Alt let go ends the formation's indicator in the view too.
    EXPECT_EQ(ClickLetterFrames(), 0);
    mouse_.indicator = false;
}

TEST_F(MapMouseTest, FormationGhostsStandAtTheOffsetsLiftedByTheGround) {
    SelectNumbers({kHumanA, kHumanC, kHumanB});
    SetLeader(Obj(kHumanA));
    ASSERT_TRUE(HandleGameKeyDown(18, 2));
    HexAt(11, 10)->height = 2;
    const struct {
        int32_t px, py;
        std::vector<std::pair<int32_t, int32_t>> ghosts;
    } cases[] = {
        {100, 100, {{100, 100}, {128, 94}, {156, 100}}},
        {5000, 100, {}}, // over no hex
    };
    for (const auto& c : cases) {
        OrderInput().mouse_x = c.px, OrderInput().mouse_y = c.py;
        DrawFormationPreview(1);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const TFormationGhost& g : FormationGhosts()) got.emplace_back(g.px, g.py);
        EXPECT_EQ(got, c.ghosts) << c.px;
    }
    // Posted there, each member's confirmation marker starts at its ghost.
    OrderInput().mouse_x = OrderInput().mouse_y = 100;
    DrawFormationPreview(1);
    mouse_.marker_starts.clear();
    Click(100, 100, kFlagLeft);
    EXPECT_EQ(mouse_.marker_starts, (std::vector<std::pair<int32_t, int32_t>>{{100, 100}, {128, 94}, {156, 100}}));
    HexAt(11, 10)->height = 0;
    HandleGameKeyUp(18, 0);
}

// The lines of a mouse session, replayed into a fresh world without any
// selection, leave the world exactly as the session did.
TEST_F(MapMouseTest, ReplayedLinesGiveTheSameWorld) {
    std::vector<std::string> lines;
    auto pump = [&] {
        for (const std::string& l : TakeLines()) {
            lines.push_back(l);
            ProcessCommand(tcommandstring::From(l));
        }
    };
    GameTick = 3;
    Click(50, 50, kFlagLeft);
    Click(64, 50, kFlagLeft, kFlagShift); // beyond the reach of human 3
    EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanA, kHumanC}));
    Click(100, 200, kFlagRight);
    pump();
    Click(90, 90, kFlagRight, kFlagShift); // the enemy: an appended attack
    pump();
    EXPECT_EQ(OrdersText(Obj(kHumanC)), "M:10,20,0,0,0 A:0,0,9,0,0");
    HandleGameKeyDown(IconKeyCode(3), 0); // "Hold"
    pump();
    ASSERT_EQ(lines, (std::vector<std::string>{"000003>M0002:0003,0004 to:0010,0020 ",
                                                "000003+A0002:0003,0004 unit:0009 ", "000003>H0002:0003,0004"}));
    EXPECT_EQ(OrdersText(Obj(kHumanC)), "H:0,0,0,0,0");
    const uint64_t played = ComputeStateHash();
    TearDown();
    SetUp();
    GameTick = 3;
    for (const std::string& l : lines) ProcessCommand(tcommandstring::From(l));
    EXPECT_EQ(ComputeStateHash(), played);
    EXPECT_TRUE(Selected().empty());
}

TEST(ArtefactCursor, APlaceTheMarkOrTheRefusalOfTheKind) {
    const struct {
        int32_t kind;
        bool possible;
        int32_t cursor;
    } cases[] = {{3, false, 3}, {3, true, 3}, {4, true, 26},  {5, false, 29}, {13, false, 29},
                 {6, false, 28}, {14, false, 28}, {7, false, 27}, {15, false, 27}, {4, false, 26}};
    for (const auto& c : cases) EXPECT_EQ(ArtefactCursorKind(c.kind, c.possible), c.cursor) << c.kind << c.possible;
}

TEST(FormationTurn, SixStepsComeBack) {
    std::vector<TFormationEntry> f{{1, 0, 0}, {2, 3, -1}, {3, -2, 5}};
    const auto start = f;
    for (int i = 0; i < 6; ++i) RotateFormation(f, 1);
    for (size_t i = 0; i < f.size(); ++i) EXPECT_TRUE(f[i].dx == start[i].dx && f[i].dy == start[i].dy);
    RotateFormation(f, 1);
    RotateFormation(f, -1);
    EXPECT_EQ(f[1].dx, 3);
    EXPECT_EQ(f[1].dy, -1);
}

TEST(IconKeys, CodesAndIcons) {
    EXPECT_EQ(IconKeyCode(5), 0xBB05);
    EXPECT_EQ(IconOfKey(0xBB05), 5);
    EXPECT_EQ(IconOfKey('A'), kNoIcon);
}

TEST_F(MapMouseTest, PickingBySizeAndFrontmost) {
    // Human 3's anchor is (50,50), size 1.
    const struct {
        int32_t px, py;
        int32_t hit;
    } cases[] = {{70, 50, 0}, {62, 20, kHumanA}, {50, 10, 0}, {50, 38, kHumanA}};
    Obj(kHumanC)->placed = 0;
    Obj(kHumanB)->placed = 0;
    for (const auto& c : cases) {
        const tjednotka* o = ObjectAtScreenPoint(c.px, c.py);
        EXPECT_EQ(o != nullptr ? o->number : 0, c.hit) << c.px << "," << c.py;
    }
}

TEST_F(MapMouseTest, CursorFollowsTheDefaultAndTheAttitude) {
    EXPECT_EQ(DefaultCursorKind(1), 53);
    EXPECT_EQ(DefaultCursorKind(2), 52);
    EXPECT_EQ(DefaultCursorKind(99), 1);
    EXPECT_STREQ(CursorPicture(53), "cursors\\Move-default");
    SideAttitude[1][2] = kEnemy;
    SideAttitude[1][1] = kFriend;
    EXPECT_EQ(AttitudeCursorVariant(Obj(kHumanA), Obj(kFoe)), 3);
    EXPECT_EQ(AttitudeCursorVariant(Obj(kHumanA), Obj(kHumanB)), 2);
    EXPECT_EQ(AttitudeCursorVariant(Obj(kHumanA), Obj(kCrate)), 4);
    EXPECT_EQ(AttitudeCursorVariant(Obj(kHumanA), nullptr), 1);
    OrderInput().animate = 1;
    std::vector<int32_t> frames;
    for (uint32_t ms = 0; ms < 960; ms += 160) frames.push_back(CursorAnimationFrame(ms));
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 2, 3, 4, 5, 6}));
}

// The mark a face shows while an order waits: none without a waiting order
// or for a kind that takes no unit, "not a target" where the acting unit
// cannot do it or there is none to act.
TEST_F(MapMouseTest, FacesMarkWhetherAUnitSuitsTheWaitingOrder) {
    const struct {
        const char* what;
        bool leader;
        int32_t mode, pending, unit, mark;
    } cases[] = {
        {"nothing waits", true, kInputSelect, 0, 4, 0},
        {"an attack takes no unit mark", true, kInputPending, 2, 9, 0},
        {"a human is no vehicle to repair", true, kInputPending, 4, 4, 1},
        {"no acting unit", false, kInputPending, 4, 15, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOrderInput();
        DeselectAll();
        if (c.leader) Click(50, 50, kFlagLeft);
        ASSERT_EQ(SelectionLeader() != nullptr, c.leader);
        OrderInput().mode = c.mode, OrderInput().pending = c.pending;
        EXPECT_EQ(PendingOrderStateFor(GetObjectByNumber(c.unit)), c.mark);
    }
}

// While the team review holds the cursor it stays the clock it was given, or
// the plain pointer; given back, the cursor follows the map again.
TEST_F(MapMouseTest, AHeldCursorStaysTheClockOrThePlainPointer) {
    Click(50, 50, kFlagLeft);
    TOrderInput& in = OrderInput();
    in.mouse_x = in.mouse_y = 200;
    HoldOrderCursor(true);
    UpdateOrderCursor();
    EXPECT_EQ(in.cursor_kind, 85);
    in.cursor_kind = 53;
    UpdateOrderCursor();
    EXPECT_EQ(in.cursor_kind, 1);
    HoldOrderCursor(false);
    UpdateOrderCursor();
    EXPECT_EQ(in.cursor_kind, 53); // a move over the ground
}

// The cursor of each case: leader or none, the mode and pending kind, the
// pixel under the mouse; its kind, colour variant and animation.
TEST_F(MapMouseTest, CursorFollowsWhatAClickWouldDo) {
    const struct {
        const char* what;
        bool leader;
        int32_t pending; // 0: selecting
        int32_t px, py;
        bool over_panel;
        int32_t kind, variant, animate;
    } cases[] = {
        {"nothing selected, ground", false, 0, 200, 200, false, 1, 1, 0},
        {"ground", true, 0, 200, 200, false, 53, 1, 0},
        {"an enemy", true, 0, 90, 90, false, 52, 3, 1},
        {"a friend not ready to be followed", true, 0, 60, 50, false, 53, 2, 1},
        {"a hex never seen", true, 0, 250, 250, false, 53, 1, 0},
        {"pending attack on the enemy", true, 2, 90, 90, false, 2, 3, 1},
        {"pending move on ground", true, 1, 200, 200, false, 3, 1, 1},
        {"over a panel", true, 0, 200, 200, true, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOrderInput();
        DeselectAll();
        if (c.leader) Click(50, 50, kFlagLeft);
        TOrderInput& in = OrderInput();
        if (c.pending != 0) in.mode = kInputPending, in.pending = c.pending;
        in.mouse_x = c.px, in.mouse_y = c.py;
        in.over_panel = c.over_panel;
        UpdateOrderCursor();
        EXPECT_EQ(in.cursor_kind, c.kind);
        EXPECT_EQ(in.cursor_variant, c.variant);
        EXPECT_EQ(in.animate, c.animate);
        EXPECT_STREQ(CursorPicture(in.cursor_kind), CursorPicture(c.kind));
    }
}

TEST_F(MapMouseTest, TheDriverActsWithItsVehicle) {
    EXPECT_EQ(ProjectedLeader(), nullptr);
    SetLeader(Obj(kHumanA));
    EXPECT_EQ(ProjectedLeader(), Obj(kHumanA));
    SetLeader(Obj(kFoe2));
    EXPECT_EQ(SelectionLeader(), Obj(kFoe2));
    EXPECT_EQ(ProjectedLeader(), Obj(kFoeVehicle));
    // Queued orders count while Shift is held: into the vehicle, out again.
    // They are worked out on the interface's scratch copies: the real human
    // and vehicle stay as they are, and the copy that stands for the leader
    // is driven by the human's copy, or stands outside any vehicle again.
    SetLeader(Obj(kHumanA));
    torder* enter = AppendOrder(Obj(kHumanA), 1);
    enter->code = 'E', enter->p3 = kVehicle;
    const struct {
        bool shift, leave;
        int32_t acting, driver;
    } cases[] = {{false, false, kHumanA, -1}, {true, false, kVehicle, kHumanA}, {true, true, kHumanA, -1}};
    for (const auto& c : cases) {
        if (c.leave) AppendOrder(Obj(kHumanA), 1)->code = 'U';
        ProjectSelectionLeader(c.shift);
        const tjednotka* p = ProjectedLeader();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->number, c.acting) << c.shift << c.leave;
        EXPECT_EQ(p == Obj(c.acting), !c.shift) << c.shift << c.leave;
        if (const tvehicle* v = AsVehicle(p)) {
            ASSERT_NE(v->driver, nullptr);
            EXPECT_EQ(v->driver->number, c.driver);
            EXPECT_NE(v->driver, Obj(kHumanA));
        } else {
            EXPECT_EQ(ContainerOf(p), nullptr) << c.shift << c.leave;
        }
        EXPECT_EQ(ContainerOf(Obj(kHumanA)), nullptr);
        EXPECT_EQ(AsVehicle(Obj(kVehicle))->driver, nullptr);
    }
    ClearOrders(Obj(kHumanA));
    ProjectSelectionLeader(false);
    EXPECT_EQ(ProjectedLeader(), Obj(kHumanA));
}

TEST_F(MapMouseTest, ShiftShowsTheQueuedOrdersAndOffersAPatrol) {
    Click(50, 50, kFlagLeft);
    tjednotka* lead = SelectionLeader();
    ASSERT_NE(lead, nullptr);
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{30, 10}}) {
        torder* o = AppendOrder(lead, 1);
        o->code = 'M', o->p1 = x, o->p2 = y;
    }
    const struct {
        const char* what;
        bool shift;
        int32_t pending;
        int32_t px, py;
        int32_t count, kind;
    } cases[] = {
        {"no Shift", false, 0, 200, 200, 0, 53},
        {"Shift, on a queued hex", true, 0, 200, 200, 2, 66},
        {"Shift, elsewhere", true, 0, 250, 100, 2, 53},
        {"Shift, pending move on a queued hex", true, 1, 300, 100, 2, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOrderInput();
        mouse_.shift = c.shift;
        TOrderInput& in = OrderInput();
        if (c.pending != 0) in.mode = kInputPending, in.pending = c.pending;
        in.mouse_x = c.px, in.mouse_y = c.py;
        UpdateOrderCursor();
        EXPECT_EQ(PlannedTargets().count, c.count);
        EXPECT_EQ(in.cursor_kind, c.kind);
    }
    ClearOrders(lead);
}

// With a local side the preview shows only the orders of units whose side
// shares its sight: an enemy's queue stays hidden, an ally's sharing sight
// shows, and a selected unit of another sight shows nothing at all.
TEST_F(MapMouseTest, ShiftShowsOnlyTheOrdersTheLocalSightAllows) {
    const uint8_t saved_side = LocalSide;
    LocalSide = 1;
    Click(50, 50, kFlagLeft);
    tjednotka* lead = SelectionLeader();
    ASSERT_NE(lead, nullptr);
    ASSERT_EQ(lead->side, 1);
    tjednotka* foe = Obj(kFoe);
    for (auto [unit, x] : {std::pair{lead, 20}, std::pair{foe, 30}}) {
        torder* o = AppendOrder(unit, 1);
        o->code = 'M', o->p1 = x, o->p2 = 20;
    }
    ProjectSelectionLeader(true);
    EXPECT_EQ(PlannedTargets().count, 1); // the leader's hex only
    VisionSlot[2] = VisionSlot[1];
    ProjectSelectionLeader(true);
    EXPECT_EQ(PlannedTargets().count, 3); // and the ally's chain: its start and hex
    VisionSlot[2] = 2;
    LocalSide = 2;
    ProjectSelectionLeader(true);
    EXPECT_EQ(PlannedTargets().count, 0);
    ClearOrders(lead);
    ClearOrders(foe);
    LocalSide = saved_side;
}

} // namespace
} // namespace korv
