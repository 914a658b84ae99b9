// The game screen in a window: the layout of a side's pictures, frames that
// run ticks at the game's speed and show the map view, the pause, the speed
// keys, the interface kind that reloads only when it changes, the end of a
// game, and the loading form's picture choice.
#include "screen_fixture.h"

#include "core/random.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/screen_session_hooks.h"
#include "gameui/game_dialog_hooks.h"
#include "gameui/game_view_link.h"
#include "gameui/ingame_form_hooks.h"
#include "session/lockstep_hooks.h"
#include "toolkit/color_panel.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "gameui/screen_presentation.h"
#include "gameui/screen_sounds.h"
#include "script/builtins/seed_builtins.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/selection_hooks.h"
#include "gameui/selection/selection_info.h"
#include "gameui/top_layers.h"
#include "session/script_text.h"
#include "session/view_scroll.h"
#include "graphics/change_list.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "world/state/statehash.h"
#include "toolkit/generic_button.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "view/object_layer.h"

namespace korv::gameui::test {
namespace {

using GameScreenTest = ScreenTest;

TEST_F(GameScreenTest, FramesRunTicksAndShowTheMapInTheLayout) {
    screen_->ResetForStart();
    screen_->SelectInterface();
    EXPECT_EQ(InterfaceKind, 1);
    screen_->Show();
    const uint32_t start = clock_;
    for (int i = 0; i < 60; ++i) Frame();
    // A tick each 29 ms of the time that passed (frames of 16 ms and the sleeps before ticks).
    EXPECT_NEAR(static_cast<double>(screen_->TickCount), (clock_ - start) / 29.0, 1.5);
    EXPECT_GE(screen_->TickCount, 60 * 16 / 29);
    // The bottom panels side by side, the map view above them.
    EXPECT_EQ(screen_->InfoPanel->GetBoundsRect(), (TRect{0, kH - 150, 232, kH}));
    EXPECT_EQ(screen_->CommPanel->GetBoundsRect(), (TRect{232, kH - 150, 464, kH}));
    EXPECT_EQ(screen_->FacePanel->GetBoundsRect(), (TRect{464, kH - 150, 832, kH}));
    EXPECT_EQ(screen_->MiniMap->GetBoundsRect(), (TRect{832, kH - 150, kW, kH}));
    EXPECT_EQ(screen_->ResourcePanel->GetBoundsRect(), (TRect{kW - 300, 0, kW, 28}));
    EXPECT_EQ(screen_->GameWindow->GetBoundsRect(), (TRect{0, 0, kW, kH - 150}));
    EXPECT_TRUE(screen_->SidePanels[0]->Visible);
    EXPECT_FALSE(screen_->SidePanels[1]->Visible);
    Screenshot("screen_amer");
    // The map view shows the view layer where no control covers it.
    const tlayer* layer = GetObjectLayer();
    ASSERT_NE(layer, nullptr);
    int same = 0, total = 0;
    for (int y = 100; y < 500; y += 37)
        for (int x = 40; x < 700; x += 53, ++total) same += Shown(x, y) == layer->Row(y)[x];
    EXPECT_EQ(same, total);
    // The top bar's picture at its place.
    EXPECT_NE(Shown(200, 2), layer->Row(2)[200]);
}

// A game window of odd size (800 x 600 gives one 483 pixels high): the view
// is made even first and the layers take the view's size, so that painting
// the whole view stays inside them; the same size again makes nothing anew.
TEST_F(GameScreenTest, AnOddWindowSizeGivesLayersAsLargeAsTheView) {
    ASSERT_NE(GetObjectLayer(), nullptr);
    for (const auto& [w, h] : {std::pair{801, 483}, std::pair{640, 331}}) {
        EXPECT_TRUE(FitViewToWindow(w, h)) << w;
        EXPECT_EQ(ViewWidth % 2 + ViewHeight % 2, 0) << w;
        EXPECT_EQ(GetObjectLayer()->dx, ViewWidth) << w;
        EXPECT_EQ(GetObjectLayer()->dy, ViewHeight) << w;
        EXPECT_FALSE(FitViewToWindow(w, h)) << w;
    }
}

TEST_F(GameScreenTest, SameKindKeepsThePicturesAndAnotherSideReloads) {
    screen_->SelectInterface();
    const TSurf* top = screen_->TopBar->Picture;
    const std::string first = top->imageFile;
    screen_->SelectInterface();
    EXPECT_EQ(LoadedInterfaceKind, 1);
    session_.nation = 3;
    screen_->SelectInterface();
    EXPECT_EQ(LoadedInterfaceKind, 2);
    EXPECT_NE(screen_->TopBar->Picture->imageFile, first);
    EXPECT_FALSE(screen_->SidePanels[0]->Visible);
    EXPECT_TRUE(screen_->SidePanels[1]->Visible);
    // The Rus command panel holds three frames.
    EXPECT_EQ(screen_->CommPanel->Width, 232);
    screen_->Show();
    for (int i = 0; i < 3; ++i) Frame();
    Screenshot("screen_rus");
}

TEST_F(GameScreenTest, PauseStopsTicksShowsTheLabelAndLeavesNoBurst) {
    static std::vector<bool> video_pauses;
    video_pauses.clear();
    MinimapVideoFollowPause = [](bool paused) { video_pauses.push_back(paused); };
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    for (int i = 0; i < 10; ++i) Frame();
    Key(32);
    EXPECT_TRUE(Paused);
    const int64_t ticks = screen_->TickCount;
    for (int i = 0; i < 20; ++i) Frame(100);
    EXPECT_EQ(screen_->TickCount, ticks);
    EXPECT_TRUE(screen_->PauseLabel->Visible);
    Screenshot("screen_paused");
    Key(32);
    EXPECT_FALSE(Paused);
    Frame(16);
    EXPECT_EQ(screen_->TickCount, ticks + 1);
    EXPECT_FALSE(screen_->PauseLabel->Visible);
    EXPECT_EQ(video_pauses, (std::vector<bool>{true, false})); // the minimap's video follows
    MinimapVideoFollowPause = nullptr;
}

TEST(SpeedBar, MovesTheGameSpeedOnlyInASinglePlayerGameThatRuns) {
    struct Case {
        int32_t position;
        bool multiplayer;
        int32_t tick, speed;
        bool changes;
    } const cases[] = {
        {5, false, 1, 4, true},  {1, false, 1, 4, true},  {7, false, 9, 0, true},
        {1, false, 9, 0, false}, {8, false, 9, 4, false}, {0, false, 9, 4, false},
        {5, true, 9, 4, false},  {5, false, 0, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedBarChangesSpeed(c.position, c.multiplayer, c.tick, c.speed), c.changes)
            << c.position << " " << c.multiplayer << " " << c.tick << " " << c.speed;
}

TEST_F(GameScreenTest, SpeedKeysSetTheGameSpeed) {
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    Key(107);
    EXPECT_EQ(ScriptGameState.game_speed, 5);
    Key(111);
    EXPECT_EQ(ScriptGameState.game_speed, 4);
    ScriptGameState.game_speed = 7;
    for (int i = 0; i < 3; ++i) Frame(1000); // 1 s late at speed 7: 16 ticks, then the lag goes
    EXPECT_LE(screen_->TickCount, 3 * 16);
    EXPECT_GE(screen_->TickCount, 2 * 16);
    // The arrows reach the game's keys.
    Key(37);
    EXPECT_EQ(session_.keys.back(), 37);
}

TEST_F(GameScreenTest, FinishedGameEndsAtTheNextFrame) {
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    Frame();
    session_.finished = true;
    Frame();
    EXPECT_FALSE(session_.running);
    EXPECT_FALSE(screen_->Visible);
    EXPECT_EQ(session_.returns, 1);
}

TEST_F(GameScreenTest, TopLayersShowTextOverTheMap) {
    screen_->SelectInterface();
    screen_->Show();
    TTextLayer* line = TopLayers.texts[0];
    line->SetText(u"Reinforcements arrive");
    EXPECT_TRUE(line->Visible);
    EXPECT_EQ(line->Right(), screen_->GameWindow->Width - 10);
    const TDXControl* before = line;
    line->Hide();
    line->SetText(u"Reinforcements arrive"); // unchanged: stays hidden
    EXPECT_FALSE(line->Visible);
    line->SetText(u"");
    EXPECT_FALSE(line->Visible);
    line->SetText(u"Base under attack");
    EXPECT_EQ(before, TopLayers.texts[0]);
    // A meter leaves no placeholder behind; the text layers do.
    EXPECT_FALSE(TopLayers.meters[0]->LeaveFakeOnHide);
    EXPECT_TRUE(line->LeaveFakeOnHide);
    // A new width re-aligns the right-aligned lines.
    PlaceMessageLayers(20);
    EXPECT_EQ(line->Top, 30);
    screen_->GameWindow->Width = 800;
    ScreenWidth = 800;
    PlaceMessageLayers(20);
    EXPECT_EQ(line->Right(), 800 - 10);
    ScreenWidth = kW;
    screen_->GameWindow->Width = kW;
    PlaceMessageLayers(28);
    for (int i = 0; i < 3; ++i) Frame();
    Screenshot("screen_message");
}

// A map switch a mission script asked for ends the game at the next frame
// and starts that map in its place, once.
class TSwitchingSession : public TTestSession {
public:
    std::vector<std::string> started;
    void InitGameModule() override {}
    void StartMission(const std::string& name) override {
        started.push_back(name);
        running = true;
    }
};

TEST_F(GameScreenTest, AMapSwitchOfTheScriptStartsAtTheNextFrame) {
    TSwitchingSession switching;
    SetSessionLink(&switching);
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    Frame();
    session::PendingMissionSwitch = "Solo\\Two_b";
    Frame();
    EXPECT_EQ(switching.started, std::vector<std::string>{"Solo\\Two_b"});
    EXPECT_EQ(session::PendingMissionSwitch, "");
    EXPECT_TRUE(switching.running);
    Frame();
    EXPECT_EQ(switching.started.size(), 1u);
    SetSessionLink(&session_);
}

// The steps of the frame update that stop it or keep the forms over the
// map current, each against a session double: a finished game behind the
// help closes the help first; a finished multiplayer game closes the modal
// form over it with the leave answer and tells the chat line to close; a
// multiplayer game still loading runs no tick; the speed bar follows a
// speed set elsewhere in a single-player game only; locked orders keep the
// film bars repainting.
class TStepSession : public TTestSession {
public:
    bool multi = false;
    bool Multiplayer() override { return multi; }
};

class TRecordingForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    std::vector<int32_t> commands;
    void Command(int32_t id) override { commands.push_back(id); }
};

struct TLockedOrders : TSelectionHooks {
    bool OrdersLocked() override { return true; }
};

TEST_F(GameScreenTest, UpdateStepsForFinishedGamesLoadingSpeedAndFilmBars) {
    TStepSession steps;
    SetSessionLink(&steps);
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    Frame();
    auto* other = TDXControl::Make<TRecordingForm>(Desktop, 0, 0, 100, 100, u"OtherForm");
    static TDXForm *help, *chat;
    GameDialogHooks.HelpForm = [] { return help; };
    InGameFormHooks.ChatForm = [] { return chat; };
    TLockedOrders locked;
    enum Kind { kHelp, kModal, kChat, kLoading, kSpeed, kSpeedMulti, kFilm };
    struct Case {
        Kind kind;
        bool multi, finished;
        int32_t modal_result;   // of the other form after the frame
        int32_t command;        // sent to it (0 none)
        bool ticks;             // the frame ran ticks
        bool running;           // the game still runs
    } const cases[] = {
        {kHelp, false, true, 1, 0, false, true},
        {kModal, true, true, 486, 0, false, true},
        {kChat, true, true, 0, 695, false, true},
        {kLoading, true, false, 0, 0, false, true},
        {kSpeed, false, false, 0, 0, true, true},
        {kSpeedMulti, true, false, 0, 0, true, true},
        {kFilm, false, false, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        steps.multi = c.multi, steps.finished = c.finished, steps.running = true;
        other->ModalResult = 0, other->commands.clear(), other->Modal = false;
        other->Hide();
        ActiveForm = screen_;
        session::MultiWaitingForStart = c.kind == kLoading;
        help = c.kind == kHelp ? other : nullptr;
        chat = c.kind == kChat ? other : nullptr;
        if (c.kind == kHelp || c.kind == kModal || c.kind == kChat) {
            other->Show();
            other->Modal = c.kind != kChat;
            ActiveForm = other;
        }
        if (c.kind == kSpeed || c.kind == kSpeedMulti) ScriptGameState.game_speed = 6;
        if (c.kind == kFilm) SetSelectionHooks(&locked);
        for (TDXColorPanel* f : screen_->FilmOverlays) f->RedrawCount = 0;
        const int64_t ticks = screen_->TickCount;
        clock_ += 100;
        screen_->Update();
        EXPECT_EQ(other->ModalResult, c.modal_result) << c.kind;
        EXPECT_EQ(other->commands, c.command ? std::vector<int32_t>{c.command} : std::vector<int32_t>{}) << c.kind;
        EXPECT_EQ(screen_->TickCount > ticks, c.ticks) << c.kind;
        EXPECT_EQ(steps.running, c.running) << c.kind;
        if (c.kind == kSpeed) {
            EXPECT_EQ(screen_->SpeedBar->Position, 6);
        }
        if (c.kind == kSpeedMulti) {
            EXPECT_EQ(screen_->SpeedBar->Position, 4);
        }
        if (c.kind == kFilm) {
            for (TDXColorPanel* f : screen_->FilmOverlays) EXPECT_EQ(f->RedrawCount, 1);
        }
        SetSelectionHooks(nullptr);
        ScriptGameState.game_speed = 4;
        screen_->SpeedBar->Position = 4;
    }
    // The help closed, the game screen active again: the finished game ends.
    other->Hide();
    ActiveForm = screen_;
    steps.multi = false, steps.finished = true;
    Frame();
    EXPECT_FALSE(steps.running);
    EXPECT_EQ(steps.returns, 1);
    session::MultiWaitingForStart = false;
    GameDialogHooks.HelpForm = nullptr;
    InGameFormHooks.ChatForm = nullptr;
    other->Destroy();
    SetSessionLink(&session_);
}

// The session's own key entry and scrolling under the screen: the keys
// reach the map keys, the view scrolls while an arrow key is held.
class TScrollingSession : public TTestSession {
public:
    void GameKeyDown(int32_t key, uint8_t shift) override { TSessionLink::GameKeyDown(key, shift); }
    void GameKeyUp(int32_t key, uint8_t shift) override { TSessionLink::GameKeyUp(key, shift); }
    void ScrollGameView(int32_t ms) override { session::ScrollGameView(ms); }
};

TEST_F(GameScreenTest, ArrowKeysScrollTheViewUntilReleased) {
    TScrollingSession scrolling;
    SetSessionLink(&scrolling);
    InstallScreenSessionHooks();
    ResetMapMouse();
    LastMousePos.x = kW / 2, LastMousePos.y = kH / 2; // away from the scrolling edges
    screen_->SelectInterface();
    screen_->Show();
    Frame();
    const int32_t left = ViewLeft, top = ViewTop;
    Desktop->DispatchInput(platform::WM_KEYDOWN, 39, 0); // right
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_GT(ViewLeft, left);
    EXPECT_EQ(ViewTop, top);
    Desktop->DispatchInput(platform::WM_KEYUP, 39, 0);
    Frame();
    const int32_t stopped = ViewLeft;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ViewLeft, stopped);
    Desktop->DispatchInput(platform::WM_KEYDOWN, 38, 0); // up
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_LT(ViewTop, top);
    // A dialog opening over the game takes the held key's scrolling away.
    ASSERT_TRUE(FormHooks.ClearMapScroll);
    FormHooks.ClearMapScroll();
    const int32_t held = ViewTop;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ViewTop, held);
    Desktop->DispatchInput(platform::WM_KEYUP, 38, 0);
    RemoveScreenSessionHooks();
    SetSessionLink(&session_);
    session::ViewScroll = session::TViewScroll{};
}

// In the game a cut-scene locks the player's orders, and the mission's
// switch makes the selection report itself.
TEST_F(GameScreenTest, ACutSceneLocksOrdersAndTheMissionAsksForSelectionReports) {
    InstallScreenSessionHooks();
    for (const bool on : {false, true}) {
        ScriptGameState.ingame_video = on;
        ScriptGameState.mp_selectmsg = on;
        EXPECT_EQ(SelectionHooks().OrdersLocked(), on);
        EXPECT_EQ(SelectionHooks().SelectionReporting(), on);
    }
    ScriptGameState.ingame_video = ScriptGameState.mp_selectmsg = false;
    RemoveScreenSessionHooks();
}

// The view's message lines and meters land on the screen's top layers.
TEST_F(GameScreenTest, ViewFillsTheMessageLayersAndHangsTheMeters) {
    InstallScreenSessionHooks();
    screen_->SelectInterface();
    screen_->Show();
    CreateViewMeters();
    for (TMeterLayer* m : TopLayers.meters) EXPECT_NE(m->Meter, nullptr);
    session::DisplayLines.lines[0] = u"Hold the ford";
    session::DisplayLines.lines[1] = u"Wait for the rover";
    session::DisplayLines.count = 2;
    Frame();
    EXPECT_TRUE(TopLayers.texts[0]->Visible);
    EXPECT_EQ(TopLayers.texts[0]->Text, u"^FFFFFFHold the ford");
    EXPECT_TRUE(TopLayers.texts[1]->Visible);
    EXPECT_FALSE(TopLayers.texts[2]->Visible);
    // No speaker: no subtitle and no face.
    EXPECT_FALSE(TopLayers.texts[kMessageLayers]->Visible);
    EXPECT_FALSE(TopLayers.face->Visible);
    session::ClearDisplayLines();
    Frame();
    EXPECT_FALSE(TopLayers.texts[0]->Visible);
    RemoveScreenSessionHooks();
}

// A selection change redraws the info panel at once, the next one no sooner than 200 ms later.
TEST_F(GameScreenTest, InfoPanelFollowsTheSelectionAtMostEvery200Ms) {
    screen_->SelectInterface();
    screen_->Show();
    Frame();
    Frame(250);
    SelectionInfoChanged = true;
    Frame();
    EXPECT_FALSE(screen_->InfoRefreshPending);
    const uint32_t first = screen_->InfoRefreshTime;
    SelectionInfoChanged = true;
    Frame(50);
    EXPECT_TRUE(screen_->InfoRefreshPending);
    EXPECT_EQ(screen_->InfoRefreshTime, first);
    Frame(200);
    EXPECT_FALSE(screen_->InfoRefreshPending);
    EXPECT_GT(screen_->InfoRefreshTime - first, 200u);
}

// The info slots' pass of a script tick writes lines 1 to 4 of the screen's
// table: a slot with ticks left shows its text in white, an empty one hides
// its line; line 5 and lines out of range are left alone.
TEST_F(GameScreenTest, TheInfoSlotsPassWritesTheScreensInfoLines) {
    InstallScreenPresentationHooks();
    screen_->InfoLines[4] = {true, "kept"};
    for (int32_t k = 0; k < 4; ++k) screen_->InfoLines[size_t(k)] = {true, "old"};
    ResetInfoSlots();
    InfoSlots[1] = {"Reinforcements", 2};
    UpdateInfoSlots();
    EXPECT_FALSE(screen_->InfoLines[0].shown);
    EXPECT_TRUE(screen_->InfoLines[1].shown);
    EXPECT_EQ(screen_->InfoLines[1].text, "^FFFFFFReinforcements");
    EXPECT_FALSE(screen_->InfoLines[2].shown);
    EXPECT_TRUE(screen_->InfoLines[4].shown);
    UpdateInfoSlots();
    UpdateInfoSlots();
    EXPECT_FALSE(screen_->InfoLines[1].shown);
    ScreenPresentation().ShowInfoLine(0, "x");
    ScreenPresentation().ShowInfoLine(6, "x");
    EXPECT_EQ(screen_->InfoLines[4].text, "kept");
    ResetInfoSlots();
}

struct TSoundRecorder : TScreenSounds {
    int32_t listener = 0, stops = 0, menu = 0, area_stops = 0;
    void UpdateSoundListener() override { ++listener; }
    void StopAllSounds() override { ++stops; }
    void StopEnvSounds() override { ++area_stops; }
    void PlayMenuSound() override { ++menu; }
};

// The listener moves about three times a second; a game's end and a loading
// screen stop every sound; a window of the top bar opens with the menu sound;
// the session's end of a game reaches the sound through the screen.
TEST_F(GameScreenTest, SoundsFollowTheGame) {
    TSoundRecorder sounds;
    SetScreenSounds(&sounds);
    screen_->SelectInterface();
    screen_->Show();
    Frame();
    sounds.listener = 0;
    const uint32_t start = clock_;
    for (int i = 0; i < 62; ++i) Frame();
    // Once each time more than 300 ms passed (the frames and the sleeps before their ticks).
    EXPECT_NEAR(sounds.listener, (clock_ - start) / 301.0, 1.0);
    EXPECT_GE(sounds.listener, 3);
    screen_->Command(kCmdOptions);
    EXPECT_EQ(sounds.menu, 1);
    ClearGameScreen();
    EXPECT_EQ(sounds.stops, 1);
    screen_->Loading->Show();
    EXPECT_EQ(sounds.stops, 2);
    screen_->Loading->Hide();
    InstallScreenSessionHooks();
    session::MissionEndHooks().StopAllSounds();
    session::MissionEndHooks().StopEnvSounds();
    RemoveScreenSessionHooks();
    EXPECT_EQ(sounds.stops, 3);
    EXPECT_EQ(sounds.area_stops, 1);
    SetScreenSounds(nullptr);
}

TEST_F(GameScreenTest, LoadingFormShowsTheMissionAndEachPhase) {
    int frames = 0;
    static int* counter = nullptr;
    counter = &frames;
    ShowFramesNow = [] { ++*counter, IdleFrame(); };
    screen_->PreselectInterfaceKind(1); // as a mission's loading picture does
    TLoadingTexts t;
    t.picture = "Am01";
    t.name = u"Landing";
    t.place = u"The coast";
    t.briefing = u"Take the hill above the landing place before the night.";
    MenuMusicSuppressed = false;
    screen_->ShowLoading(t);
    EXPECT_TRUE(MenuMusicSuppressed); // no menu music while a game loads
    ASSERT_NE(LoadingForm, nullptr);
    EXPECT_TRUE(LoadingForm->Visible);
    EXPECT_EQ(LoadingForm->NameLabel->Caption, u"Landing");
    EXPECT_GT(LoadingForm->NameLabel->Width, 0); // placed by the resolution's loading template
    EXPECT_EQ(MissionTitleTexts.name, u"Landing");
    EXPECT_EQ(MissionTitleTexts.title, TextById(417) + u": Landing");
    const int before = frames;
    ReportLoadingPhase(420, "");
    EXPECT_EQ(LoadingForm->PhaseLabel->Caption, TextById(420));
    EXPECT_GT(frames, before); // every phase repaints at once
    Screenshot("loading");
    // An empty name clears the debriefing's title line.
    screen_->ShowLoading(TLoadingTexts{});
    EXPECT_TRUE(MissionTitleTexts.title.empty());
    screen_->SelectInterface(); // the interface chosen: the loading form goes
    EXPECT_FALSE(LoadingForm->Visible);
    ShowFramesNow = nullptr;
}

// Loading from the 800 x 600 menus into a game of 1024 x 768, the texts
// stand where the 1024 layout puts them.
TEST_F(GameScreenTest, TheLoadingTextsLieOutForTheGamesResolution) {
    screen_->PreselectInterfaceKind(1);
    OElement name;
    if (!FindTemplateElement("1024_Loading", "name", name)) GTEST_SKIP() << "no 1024 loading layout";
    ScreenWidth = 800, ScreenHeight = 600;
    TLoadingTexts t;
    t.name = u"Landing";
    screen_->ShowLoading(t);
    EXPECT_EQ(LoadingForm->NameLabel->Left, name.X);
    EXPECT_EQ(LoadingForm->NameLabel->Top, name.Y);
    ScreenWidth = kW, ScreenHeight = kH;
    LoadingForm->Hide();
}

// The sample campaign's header file, as built: each mission's loading form
// shows its name, place and briefing.
class TCampaignSession : public TTestSession {
public:
    std::string CampaignSaveMissionId(int32_t save, int32_t) override { return "0" + std::to_string(save); }
};

TEST_F(GameScreenTest, TheSampleCampaignsMissionsShowTheirHeadersWhileLoading) {
    if (!DataFileExists("Campaigns\\Headers.wri")) GTEST_SKIP() << "no built sample data";
    TCampaignSession campaign;
    SetSessionLink(&campaign);
    ShowFramesNow = [] { IdleFrame(); };
    const struct {
        int32_t save;
        const char16_t *name, *place;
    } cases[] = {
        {1, u"The ford", u"The southern valley, at the ford"},
        {2, u"The outpost", u"The southern valley, the ridge"},
        {3, u"The mill", u"The southern valley, the old mill"},
    };
    for (const auto& c : cases) {
        screen_->Starter.PrepareMission(c.save, 1, false);
        ASSERT_NE(LoadingForm, nullptr);
        EXPECT_EQ(LoadingForm->NameLabel->Caption, c.name);
        EXPECT_EQ(LoadingForm->PlaceLabel->Caption, c.place);
        EXPECT_FALSE(LoadingForm->BriefingLabel->Caption.empty());
        if (c.save == 1) {
            ReportLoadingPhase(420, "");
            Screenshot("loading_sample_campaign");
        }
    }
    // A continuation has no header of its own here: the texts stay empty.
    screen_->Starter.PrepareMission(1, 1, true);
    EXPECT_TRUE(LoadingForm->NameLabel->Caption.empty());
    // The German pack's header file in its language folder.
    TFolderDataSource german{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
    SetDataSources({&german, &data_, &built_}, {});
    const std::string saved = LangCode;
    LangCode = "#GER";
    screen_->Starter.PrepareMission(2, 1, false);
    LangCode = saved;
    EXPECT_EQ(LoadingForm->NameLabel->Caption, u"Der Posten");
    EXPECT_EQ(LoadingForm->PlaceLabel->Caption, u"Das südliche Tal, der Kamm");
    ShowFramesNow = nullptr;
    SetSessionLink(&session_);
}

TEST_F(GameScreenTest, ScrolledFrameMovesThePictureInTheBackBuffer) {
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    TGameWindow* w = screen_->GameWindow;
    const auto pattern = [](int x, int y) { return static_cast<uint16_t>(x * 3 + y * 1031); };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) BackSurf->Memory()[y * kW + x] = pattern(x, y);
    ChangeListInit(w->Width, w->Height);
    PaintGameWindow(w); // the full repaint a new change list asks for
    SwapChangeLists();
    for (const auto& [dx, dy] : {std::pair{8, 0}, std::pair{-8, 0}, std::pair{0, 6}, std::pair{5, -7}}) {
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) BackSurf->Memory()[y * kW + x] = pattern(x, y);
        w->FullRedraw = 0;
        SetFrameMove(dx, dy);
        PaintGameWindow(w, nullptr); // no layer: nothing at all
        EXPECT_EQ(BackSurf->Memory()[300 * kW + 300], pattern(300, 300));
        SetFrameMove(dx, dy);
        PaintGameWindow(w);
        EXPECT_TRUE(LastWindowPaint.shifted);
        // Away from the edges and the overlays (the pause label's place
        // about the middle) the old picture stands moved.
        for (int y : {200, 241, 282, 380, 421})
            for (int x = 300; x < 700; x += 37) EXPECT_EQ(BackSurf->Memory()[y * kW + x], pattern(x - dx, y - dy));
        SwapChangeLists();
    }
}

TEST(LoadingPicture, OwnPictureThenContinuationThenCurrent) {
    TMemoryDataSource d;
    d.Put("Interface\\LoadImgs\\800\\Am03.tga", Block("x"));
    d.Put("Interface\\LoadImgs\\800\\Am01_cont.tga", Block("x"));
    SetDataSources({&d}, {});
    EXPECT_EQ(ChooseLoadingPicture("Am03", 800, "old"), "LoadImgs\\800\\Am03.tga");
    EXPECT_EQ(ChooseLoadingPicture("Am04", 800, "old"), "LoadImgs\\800\\Am01_cont.tga");
    EXPECT_EQ(ChooseLoadingPicture("", 800, "old"), "LoadImgs\\800\\Am01_cont.tga");
    EXPECT_EQ(ChooseLoadingPicture("Am03", 1024, "old"), "old");
    SetDataSources({}, {});
}

} // namespace
} // namespace korv::gameui::test

namespace korv::gameui::test {
namespace {

// The session's own tick on the test world, its state hash taken after each tick.
class THashingSession : public TTestSession {
public:
    std::vector<uint64_t> hashes;
    void GameTick() override {
        session::GameTick();
        hashes.push_back(ComputeStateHash());
    }
};

TEST_F(GameScreenTest, PacingChangesHowManyTicksRunNeverWhatTheyDo) {
    constexpr int kTicks = 300;
    // The same start for both runs: the fixture made again from nothing.
    THashingSession headless;
    SetSessionLink(&headless);
    const uint64_t start = ComputeStateHash();
    for (int i = 0; i < kTicks; ++i) headless.GameTick();
    TearDown();
    SetUp();
    THashingSession paced;
    SetSessionLink(&paced);
    ASSERT_EQ(ComputeStateHash(), start);
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    // Frames of uneven length, late frames that catch up, a pause, speed changes.
    const uint32_t lengths[] = {16, 3, 40, 250, 16, 1000, 7, 16, 90};
    for (int f = 0; static_cast<int>(paced.hashes.size()) < kTicks && f < 5000; ++f) {
        if (f == 40) Paused = true;
        if (f == 55) Paused = false;
        ScriptGameState.game_speed = f < 100 ? 4 : f < 200 ? 7 : 1;
        Frame(lengths[f % 9]);
    }
    ScriptGameState.game_speed = 4;
    ASSERT_GE(paced.hashes.size(), static_cast<size_t>(kTicks));
    paced.hashes.resize(kTicks);
    EXPECT_EQ(paced.hashes, headless.hashes);
    SetSessionLink(&session_);
}

} // namespace
} // namespace korv::gameui::test
