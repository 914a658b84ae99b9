#include "gameui/game_screen.h"
#include "gameui/screen_presentation.h"

#include "gameui/game_dialog_hooks.h"
#include "gameui/ingame_form_hooks.h"
#include "session/script_requests.h"
#include "session/lockstep_hooks.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "core/datafile.h"
#include "core/lang.h"
#include "core/log.h"
#include "graphics/change_list.h"
#include "graphics/game_fonts.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/meter.h"
#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "graphics/screenshot.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "gameui/dialog_form.h"
#include "gameui/game_view_link.h"
#include "gameui/game_window.h"
#include "gameui/icons/icon_states.h"
#include "gameui/interface_kind.h"
#include "gameui/ladder_game_hooks.h"
#include "gameui/loading_form.h"
#include "gameui/next_own_unit.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/command_panel.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/pause_flags.h"
#include "gameui/save_dialogs.h"
#include "gameui/screen_sounds.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "gameui/selection/selection_info.h"
#include "gameui/session_link.h"
#include "gameui/top_layers.h"
#include "platform/display.h"
#include "platform/sync.h"
#include "script/builtins/objectives.h"
#include "script/game_state.h"
#include "session/clock_text.h"
#include "session/lockstep_hooks.h"
#include "session/view_scroll.h"
#include "toolkit/color_panel.h"
#include "toolkit/generic_button.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "view/game_view.h"
#include "view/object_layer.h"
#include "view/overlays/minimap.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::gameui {

int32_t LoadedInterfaceKind = -1;
std::string InterfaceFolderName, InterfaceSideFolderName, InterfacePictureFolder;
TGameScreen* GameScreen = nullptr;

namespace {

uint32_t DefaultNow() { return FrameClock ? FrameClock() : platform::TickCount(); }
void DefaultSleep1() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

constexpr int32_t kTextPaused = 438;
constexpr int32_t kToolCommands[5] = {kCmdFileMenu, kCmdReview, kCmdObjectives, kCmdOptions, kCmdHelp};
constexpr const char16_t* kSidePanelNames[6] = {u"USPanel1",   u"RusPanel1",  u"RusPanel2",
                                                u"RusPanel3",  u"ArabPanel1", u"ArabPanel2"};
// The side names of the side choice: the colonists', the league's and the clans' interfaces.
constexpr int32_t kSidePanelTexts[6] = {587, 588, 588, 588, 1025, 1025};
constexpr int32_t kBigFont = 2, kSmallFont = 0;
constexpr int32_t kSpeedMin = 1, kSpeedMax = 7;
// What a form over a finished multiplayer game is told: the modal result
// of the leave answer, the chat line's close command.
constexpr int32_t kFinishedModalResult = 486;
constexpr int32_t kFinishedChatCommand = 695;
constexpr uint32_t kInfoRefreshMs = 200;

// The size of a picture of the kind's game-screen folder; false when the data lacks it.
bool PictureSize(const std::string& name, int32_t& w, int32_t& h) {
    const std::string file = InterfacePictureFolder + name;
    if (!DataFileExists("Interface\\" + file)) return false;
    TSurf probe("GameScreenProbe", nullptr, false);
    probe.SetImageFile(file);
    if (!probe.Activate()) return false;
    w = probe.width, h = probe.height;
    return true;
}

// Shows a picture of the kind's folder in an image; a picture the data
// lacks leaves the image empty and hidden (its place stays free).
bool LoadPanel(TDXImage* image, const std::string& name, int32_t key, int32_t& w, int32_t& h) {
    w = h = 0;
    if (!PictureSize(name, w, h)) {
        image->Loaded = false;
        image->SetBounds(image->Left, image->Top, 0, 0);
        DebugLog(1, "Game screen: no picture " + InterfacePictureFolder + name);
        return false;
    }
    image->LoadImage(InterfacePictureFolder + name, key);
    image->UseColorKey = key >= 0;
    return true;
}

bool LoadButton(TDXGenericButton* button, const std::string& name, int32_t& w, int32_t& h) {
    w = h = 0;
    if (!PictureSize(name, w, h)) {
        button->SetBounds(button->Left, button->Top, 0, 0);
        return false;
    }
    button->Picture->SetImageFile(InterfacePictureFolder + name);
    button->Picture->colorKey = 255;
    return true;
}

// The row of the kind of a layout entry; nullptr when the data has no such entry.
const tuiparamrow* LayoutRow(const std::string& name, int32_t kind) {
    for (const std::string& n : UIParameterNames())
        if (n == name) return &GetUIParameter(name).rows[static_cast<size_t>(kind) % 10];
    return nullptr;
}

// Moves a control to the left and top of a layout entry (down by dy); an
// entry the data lacks leaves the control where it stands.
void PlaceAt(TDXControl* c, const std::string& name, int32_t kind, int32_t dy = 0) {
    if (c == nullptr) return;
    if (const tuiparamrow* r = LayoutRow(name, kind)) c->SetBounds(r->x, r->y + dy, c->Width, c->Height);
}

class TScreenFormHooks {
public:
    static void Install() {
        FormHooks.GamePaused = [] { return Paused; };
        FormHooks.SetGamePaused = [](bool p) { Paused = p; };
        FormHooks.GameScreenVisible = [] { return GameScreen != nullptr && GameScreen->Visible; };
        // A dialog that opens takes the keys: a scrolling key held before it scrolls no more.
        FormHooks.DrawGameCursor = [] { korv::DrawGameCursor(); };
        FormHooks.ClearMapScroll = [] {
            MapMouse().scroll_x = MapMouse().scroll_y = 0;
            session::ViewScroll.key_x = session::ViewScroll.key_y = 0;
        };
    }
};

} // namespace

uint32_t (*PacingNow)() = DefaultNow;
void (*PacingSleep1)() = DefaultSleep1;

TGameScreen::~TGameScreen() = default;

void TGameScreen::FormCreate() {
    ShownFlag = false;
    ScreenMode = 3;
    LastSelectionKey = -1;
    Commands.SavePictureTaken = false;
    GameWindow = Make<TGameWindow>(this, 0, 32, ScreenWidth, 0, u"GameWindow");
    TopBar = Make<TDXImage>(this, 0, 0, 0, 0, u"TopBar");
    for (int32_t i = 0; i < 5; ++i) {
        auto* b = Make<TDXGenericButton>(TopBar, 0, 0, 0, 0, u"ToolBtn" + std::u16string(1, char16_t(u'0' + i)));
        b->SetCommand(kToolCommands[i]);
        ToolButtons[i] = b;
    }
    for (int32_t i = 0; i < 6; ++i) {
        SidePanels[i] = Make<TDXImage>(this, 0, 0, 0, 0, kSidePanelNames[i]);
        // The side's panel over the command panel names the side whose interface it is.
        const int32_t side_text = kSidePanelTexts[i];
        SidePanels[i]->OnMouse = [side_text](TDXControl* c, uievent& e) {
            if (e.Kind == EvMouseEnter) ShowFloatingHintTimed(c, TextById(side_text));
        };
    }
    CommPanel = Make<TDXImage>(this, 0, 0, 0, 0, u"CommPanel");
    FacePanel = Make<TDXImage>(this, 378, 600, 364, 165, u"FacePanel");
    MiniMap = Make<TDXImage>(this, 0, 0, 0, 0, u"MiniMap");
    InfoPanel = Make<TDXImage>(this, 0, 0, 0, 0, u"InfoPanel");
    Splitters[0] = Make<TDXImage>(FacePanel, 0, 0, 0, 6, u"Splitter1");
    Splitters[1] = Make<TDXImage>(FacePanel, 0, 0, 0, 6, u"Splitter2");
    HintPanel = Make<TDXImage>(this, 0, 0, 0, 0, u"HintPanel");
    HintPanel->LeaveFakeOnHide = true;
    HintPanel->Hide();
    ResourcePanel = Make<TDXImage>(this, 0, 0, 0, 0, u"ResourcePanel");
    PauseLabel = Make<TDXLabel>(this, 0, 0, 600, 40, u"GamePausedLabel");
    PauseLabel->UseColorEntries = false;
    PauseLabel->Canvas->font = &GameFonts[kBigFont];
    PauseLabel->TextFlags = kTextCentreH;
    PauseLabel->SetCaption(TextById(kTextPaused));
    PauseLabel->LeaveFakeOnHide = true;
    PauseButton = Make<TDXGenericButton>(TopBar, 0, 0, 0, 0, u"PauseBtn");
    PauseButton->SetCommand(kCmdPause);
    HintLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"HintLabel");
    HintLabel->LeaveFakeOnHide = true;
    HintLabel->Hide();
    for (int32_t i = 0; i < 4; ++i) {
        auto* l = Make<TDXLabel>(this, 0, 0, 0, 0, u"ChatLabel" + std::u16string(1, char16_t(u'0' + i)));
        l->Canvas->font = &GameFonts[kSmallFont];
        l->LeaveFakeOnHide = true;
        l->Hide();
        MessageLabels[i] = l;
    }
    SpeedBar = MakeSpeedBar(this, u"Speed:|1");
    SelectionUndo = Make<TDXGenericButton>(CommPanel, 0, 0, 0, 0, u"SelectionUndo");
    SelectionUndo->SetCommand(kCmdSelectionUndo);
    SelectionRedo = Make<TDXGenericButton>(CommPanel, 0, 0, 0, 0, u"SelectionRedo");
    SelectionRedo->SetCommand(kCmdSelectionRedo);
    LogButton = Make<TDXGenericButton>(this, 0, 0, 0, 0, u"LogButton");
    LogButton->SetCommand(kCmdLog);
    // The forms of the game interface live on the desktop.
    Loading = Make<TLoadingForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"LoadingForm");
    LoadingForm = Loading;
    PauseForm = Make<TPauseForm>(Desktop, (ScreenWidth - 200) / 2, (ScreenHeight - 40) / 2, 200, 40, u"PauseForm");
    CreateTopLayers(GameWindow);
    Panels = std::make_unique<TGamePanels>();
    Panels->Create(*this);
    // The film bars come after every control of the screen, the panels'
    // own ones too, so that they cover the panels and the top bar with the
    // resource panel beside it.
    for (auto*& f : FilmOverlays) {
        f = Make<TDXColorPanel>(this, 0, 0, 0, 0, u"GameScreenFilmOverlay");
        f->Color = 0;
        f->LeaveFakeOnHide = true;
        f->Hide();
    }
    if (InGameFormHooks.CreateForms) InGameFormHooks.CreateForms();
    TScreenFormHooks::Install();
    // Every mouse event of the screen counts as over a panel until the map
    // view takes it (its handling clears the mark).
    PreFilter = [](uievent& e) {
        if (e.IsMouse) {
            OrderInput().over_panel = true;
            OrderInput().panel_object = nullptr;
        }
        return false;
    };
    GameScreen = this;
}

void TGameScreen::SelectInterface() {
    TSessionLink& s = Session();
    const int32_t kind = ChooseInterfaceKind(ScreenModes[3].width > 0 ? ScreenModes[3].width : ScreenWidth,
                                             s.InterfaceNation());
    InterfaceKind = kind;
    if (kind != LoadedInterfaceKind) LoadInterfaceImages(kind);
    if (Loading != nullptr) Loading->Hide();
}

void TGameScreen::LoadInterfaceImages(int32_t kind) {
    SetBounds(0, 0, ScreenWidth, ScreenHeight);
    InterfaceKind = kind;
    LoadedInterfaceKind = kind;
    LoadInterfaceFiles();
    InterfaceSideFolderName = InterfaceSideFolder(kind);
    InterfaceFolderName = InterfaceFolder(kind);
    InterfacePictureFolder = InterfaceFolderName + "GameScreen\\";
    if (kind == 0) return;
    LayoutPanels(kind);
}

void TGameScreen::LayoutPanels(int32_t kind) {
    const int32_t W = ScreenWidth, H = ScreenHeight;
    int32_t w = 0, h = 0;
    // Top bar, its pause button and tool buttons: sizes from their pictures, places from the layout.
    LoadPanel(TopBar, "toolbar.tga", 255, w, h);
    TopBar->SetBounds(0, 0, w, h);
    if (LoadButton(PauseButton, "ToolBar_button_pause.tga", w, h)) PauseButton->SetBounds(0, 0, w / 4, h / 3);
    for (int32_t i = 0; i < 5; ++i)
        if (LoadButton(ToolButtons[i], "ToolBtn" + std::to_string(i + 1) + ".tga", w, h))
            ToolButtons[i]->SetBounds(0, 0, w, h / 3);
    LayoutToolBar(kind);
    LoadPanel(ResourcePanel, "ResourceBar.tga", 255, w, h);
    ResourcePanel->SetBounds(W - w, 0, w, h / 3);
    // The map view between the top line and the bottom panels of the kind.
    const tuiparamrow& row = GetUIParameter("gamescreen").rows[kind];
    GameWindow->SetBounds(0, row.y, W, H - row.y - row.height);
    LoadPanel(InfoPanel, "InfoPanel.tga", -1, w, h);
    InfoPanel->SetBounds(0, H - h, w, h);
    const int32_t frames = IsRusKind(kind) || IsArabKind(kind) ? 3 : 2;
    LoadPanel(CommPanel, "CommPanel.tga", 255, w, h);
    CommPanel->SetBounds(InfoPanel->Width, H - h, w / frames, h);
    LoadPanel(MiniMap, "MiniMap.tga", -1, w, h);
    MiniMap->SetBounds(W - w, H - h, w, h);
    LoadPanel(FacePanel, "FacePanel.tga", -1, w, h);
    FacePanel->SetBounds(CommPanel->Right(), H - h, w, h);
    int32_t sw = 0, sh = 0;
    for (int32_t i = 0; i < 2; ++i) {
        LoadPanel(Splitters[i], "sliders.tga", 255, sw, sh);
        Splitters[i]->SetBounds(FacePanel->Width * (2 + i) / 4, 8, sw / 4, sh);
    }
    // The selection history buttons and the log button: sizes from their pictures, places from the layout.
    if (LoadButton(SelectionUndo, "SelectionUndo.tga", w, h)) {
        SelectionUndo->StatesSideBySide = true;
        SelectionUndo->SetBounds(0, 0, w / 3, h);
    }
    if (LoadButton(SelectionRedo, "SelectionRedo.tga", w, h)) {
        SelectionRedo->StatesSideBySide = true;
        SelectionRedo->SetBounds(0, 0, w / 3, h);
    }
    if (LoadButton(LogButton, "LogButton.tga", w, h)) LogButton->SetBounds(0, 0, w, h / 3);
    LayoutSpeedControls(kind);
    // The speed bar lives in the command panel from the first layout on.
    if (SpeedBar != nullptr) SpeedBar->Destroy();
    SpeedBar = MakeSpeedBar(CommPanel, u"Speed:scroll|1");
    LayoutSpeedControls(kind);
    // The side's decoration over the face panel.
    TDXImage* side = IsRusKind(kind) ? SidePanels[1] : IsArabKind(kind) ? SidePanels[4] : SidePanels[0];
    if (LoadPanel(side, "Panel1.tga", 255, w, h)) side->SetBounds(InfoPanel->Width, FacePanel->Top - h, w, h);
    // Visibility.
    TopBar->SetVisible(W != 576);
    if (Desktop != nullptr) Desktop->Invalidate();
    for (TDXControl* c : {static_cast<TDXControl*>(InfoPanel), static_cast<TDXControl*>(CommPanel),
                          static_cast<TDXControl*>(MiniMap), static_cast<TDXControl*>(FacePanel),
                          static_cast<TDXControl*>(ResourcePanel)})
        c->SetVisible(c->Width > 0);
    SidePanels[0]->SetVisible(IsAmerKind(kind) && SidePanels[0]->Loaded);
    for (int32_t i = 1; i <= 3; ++i) SidePanels[i]->SetVisible(IsRusKind(kind) && SidePanels[i]->Loaded);
    for (int32_t i = 4; i <= 5; ++i) SidePanels[i]->SetVisible(IsArabKind(kind) && SidePanels[i]->Loaded);
    if (!TopBar->Visible) FacePanel->Hide();
    PauseLabel->SetBounds((GameWindow->Width - PauseLabel->Width) / 2, GameWindow->Height / 2, PauseLabel->Width,
                          PauseLabel->Height);
    PauseLabel->Hide();
    const int32_t film = std::max(InfoPanel->Height, MiniMap->Height);
    FilmOverlays[0]->SetBounds(0, H - film, W, film);
    FilmOverlays[1]->SetBounds(0, 0, W, TopBar->Height);
    PlaceMessageLayers(0);
    // The message lines begin below the resource panel.
    PlaceMessageLayers(ResourcePanel->Height - GameWindow->Top);
    PauseLabel->SetCaption(TextById(kTextPaused));
    Panels->Layout(*this, kind);
    FitMinimap(kind);
}

void TGameScreen::FormShow() {
    if (Desktop != nullptr) Desktop->OnPaint = [this](TDXControl*) { DesktopPainted(); };
    ToolButtons[2]->SetCommand(Session().Multiplayer() ? kCmdDiplomacy : kCmdObjectives);
    SelectionInfoRebuild = true;
    ShownFlag = true;
}

void TGameScreen::FormHide() {
    if (Desktop != nullptr) Desktop->OnPaint = nullptr;
    ShownFlag = false;
}

void TGameScreen::DesktopPainted() {
    FitViewToWindow(GameWindow->Width, GameWindow->Height);
    GameWindow->Canvas->FillRect(0, 0, GameWindow->Width, GameWindow->Height, 0);
    GameWindow->FullRedraw = 2;
}

void TGameScreen::KeyDown(int32_t key, uint8_t shift) { Commands.KeyDown(key, shift); }
void TGameScreen::KeyUp(int32_t key, uint8_t shift) { Session().GameKeyUp(key, shift); }
void TGameScreen::Command(int32_t id) { Commands.Command(id); }

void TGameScreen::RefreshOverlayControls() {
    for (TDXControl* parent : {static_cast<TDXControl*>(this), static_cast<TDXControl*>(GameWindow)}) {
        const std::vector<TDXControl*> children = parent->Children;
        for (TDXControl* c : children) {
            if (!c->Visible && dynamic_cast<TFakeControl*>(c) != nullptr) {
                c->Destroy();
                continue;
            }
            if (c->LeaveFakeOnHide) c->Invalidate();
        }
    }
}

void TGameScreen::LeaveFinishedGame() {
    TSessionLink& s = Session();
    s.EndGame();
    Hide();
    s.GameReturn();
}

void TGameScreen::Update() {
    TSessionLink& s = Session();
    ++FrameCount;
    // The statistics line's TPS: the frames of a running game per second.
    if (!s.GameRunning()) {
        if (FrameTimer != nullptr) FrameTimer->Tick(true);
        return;
    }
    if (FrameTimer != nullptr) FrameTimer->Tick(false);
    GameWindow->FullRedraw = 2;
    RefreshOverlayControls();
    const bool active = ActiveForm == this || ActiveForm == nullptr;
    TDXForm* help = GameDialogHooks.HelpForm ? GameDialogHooks.HelpForm() : nullptr;
    const bool help_shown = help != nullptr && help->Visible;
    // A finished game: the help over it closes first (the game screen comes
    // back), then the game ends at the next frame.
    if ((active || (help_shown && ActiveForm == help)) && s.GameFinished()) {
        if (help_shown) {
            help->ModalResult = 1;
            return;
        }
        LeaveFinishedGame();
        return;
    }
    // A multiplayer game finished behind another form: a modal form closes
    // with the leave answer, the chat line is told to close.
    if (!active && s.Multiplayer() && s.GameFinished() && ActiveForm != nullptr) {
        TDXForm* chat = InGameFormHooks.ChatForm ? InGameFormHooks.ChatForm() : nullptr;
        if (ActiveForm->Visible && ActiveForm->Modal) {
            ActiveForm->ModalResult = kFinishedModalResult;
            return;
        }
        if (ActiveForm == chat) {
            chat->Command(kFinishedChatCommand);
            return;
        }
    }
    // A map a mission script switched to starts in place of this game.
    if (const std::string next = session::TakePendingMissionSwitch(); !next.empty()) {
        RestartGame(0, next);
        return;
    }
    // The network's poll comes first; until a multiplayer game runs only the cursor moves.
    if (session::OnGameFrame) session::OnGameFrame();
    if (s.Multiplayer() && session::MultiWaitingForStart) {
        UpdateOrderCursor();
        return;
    }
    // The view scrolls by the pointer at the screen's edges and by the scrolling keys.
    session::TViewScroll& vs = session::ViewScroll;
    vs.mouse_x = LastMousePos.x, vs.mouse_y = LastMousePos.y;
    vs.screen_w = ScreenWidth, vs.screen_h = ScreenHeight;
    vs.map_loaded = true;
    vs.key_x = MapMouse().scroll_x, vs.key_y = MapMouse().scroll_y;
    // The film bars stand over the panels in a cut-scene and before the first tick.
    const bool film = ScriptGameState.ingame_video || TickCounter() == 0;
    for (TDXColorPanel* f : FilmOverlays) f->SetVisible(film);
    TPacingSettings settings;
    settings.game_speed = ScriptGameState.game_speed;
    settings.max_catch_up = ScriptGameState.max_undisplayed_ticks;
    settings.multiplayer = s.Multiplayer();
    settings.timing_demo = TimingDemo;
    // A multiplayer game runs at the session's pace; until the server has
    // said it, at the pace of the game speed.
    settings.session_tick_interval = session::SessionTickInterval > 0
                                         ? session::SessionTickInterval
                                         : session::TickIntervalMs(settings.game_speed);
    LastFrame = Pacer.Frame(*this, settings, Paused);
    Pace.Count(LastFrame, platform::TickCount());
    if (LastFrame.finished) {
        // A game that this frame's tick ended while its screen stays up (the
        // team selection's abort) leaves before the screen is drawn again:
        // the screen that started it comes next, not a frame of a game that
        // no longer runs.
        if (Visible && active && s.GameFinished()) LeaveFinishedGame();
        return;
    }
    if (Visible) s.GameFrameStep();
    if (const uint32_t t = Now(); t - LastSoundRefresh > kSoundListenerMs) {
        LastSoundRefresh = t;
        ScreenSounds().UpdateSoundListener();
    }
    GameWindow->Invalidate();
    for (TDXControl* c : {static_cast<TDXControl*>(TopBar), static_cast<TDXControl*>(ResourcePanel)}) c->Invalidate();
    // The selection information, and the info panel at most every 200 ms after it changed.
    BuildSelectionInfo();
    if (SelectionInfoChanged) {
        SelectionInfoChanged = false;
        InfoRefreshPending = true;
        if (SelectionInfo.shown != LastSelectionKey) {
            LastSelectionKey = SelectionInfo.shown;
            InfoRefreshTime = 0;
        }
    }
    const uint32_t now = Now();
    if (InfoRefreshPending && now - InfoRefreshTime > kInfoRefreshMs) {
        InfoRefreshTime = now;
        InfoRefreshPending = false;
        InfoPanel->Invalidate();
        Panels->RedrawInfo(now);
    }
    Panels->Update(*this, HintClock(), active && !Paused);
    // The selection history buttons give their place to the factory combos;
    // the speed bar shows with them outside multiplayer games.
    const bool history = !IsFactoryComboGroup(SelectionIconGroup);
    for (TDXControl* c : {static_cast<TDXControl*>(SelectionUndo), static_cast<TDXControl*>(SelectionRedo)})
        c->SetVisible(history && c->Width > 0);
    if (SpeedBar != nullptr) SpeedBar->SetVisible(history && !settings.multiplayer);
    // The command panel's background for the Rus factory and turret groups.
    if (const int32_t f = CommandPanelFrame(InterfaceKind, Panels->command ? Panels->command->base_group : 0);
        f != CommPanel->Frame) {
        CommPanel->Frame = f;
        CommPanel->Invalidate();
    }
    PauseLabel->SetVisible(PauseShown || MultiplayerPaused);
    const TDXControl* log = LogWindow();
    for (TDXImage* sp : Splitters) sp->SetVisible(sp->Loaded && (log == nullptr || !log->Visible));
    // The speed bar follows a speed set elsewhere (keys, scripts, the options).
    if (!settings.multiplayer && SpeedBar != nullptr) {
        const int32_t speed = std::clamp(ScriptGameState.game_speed, kSpeedMin, kSpeedMax);
        if (SpeedBar->Position != speed) SpeedBar->SetPosition(speed);
    }
    // While orders are locked the film bars are drawn again every frame.
    if (SelectionHooks().OrdersLocked())
        for (TDXColorPanel* f : FilmOverlays) f->Invalidate();
    if (active) OpenPendingObjectives();
}

void TGameScreen::OpenPendingObjectives() {
    if (!ObjectivesPending) return;
    ObjectivesPending = false;
    std::vector<std::u16string> lines;
    lines.swap(PendingObjectives);
    ScreenPresentation().ShowMissionObjectives(lines);
}

void TGameScreen::Draw() {
    if (!ShownFlag) return;
    if (GameWindow->RedrawCount > 0) {
        for (TDXControl* c : {static_cast<TDXControl*>(TopBar), static_cast<TDXControl*>(SidePanels[0]),
                              static_cast<TDXControl*>(SidePanels[1]), static_cast<TDXControl*>(SidePanels[4]),
                              static_cast<TDXControl*>(MiniMap), static_cast<TDXControl*>(InfoPanel),
                              static_cast<TDXControl*>(HintPanel), static_cast<TDXControl*>(ResourcePanel),
                              static_cast<TDXControl*>(PauseButton), static_cast<TDXControl*>(LogButton),
                              static_cast<TDXControl*>(FilmOverlays[0]), static_cast<TDXControl*>(FilmOverlays[1])})
            c->Invalidate();
    }
    TDXForm::Draw();
}

// Start screen.
void TGameScreen::ReportLoadingPhase(int32_t phase) {
    if (Loading != nullptr) Loading->ReportPhase(phase);
}

void TGameScreen::ShowLoading(const TLoadingTexts& texts) {
    if (Loading == nullptr) return;
    Loading->PictureName = texts.picture;
    Loading->SetTexts(texts.name, texts.place, texts.briefing);
    Loading->Show();
}

void TGameScreen::PreselectInterfaceKind(int32_t kind) {
    InterfaceKind = kind;
    LoadInterfaceFiles();
}

void TGameScreen::FirstGameSetUp() { ChangeListInit(GameWindow->Width, GameWindow->Height); }

void TGameScreen::ResetForStart() {
    PrepareViewForStart();
    HideSystemCursorOnce = true;
    GameWindow->ClearOnce = true;
    // The view shows the speaker's face while a subtitle with a face is on screen.
    if (TopLayers.face != nullptr) TopLayers.face->Hide();
    Pacer.Resync();
    Pace.Reset();
    RelayoutDiplomacy();
}

void TGameScreen::Notice(const std::u16string& text) { ShowQueryDialog(text, Answers485, true); }

// Commands.
int32_t TGameScreen::Ask(int32_t textId, TAnswers answers) {
    return ShowQueryDialog(TextById(textId), answers == TAnswers::Ok ? Answers485 : Answers483_484, true);
}

// The objectives of the running mission as the script keeps them (state letter and text).
void TGameScreen::ShowOptions() {
    if (GameDialogHooks.ShowOptions) GameDialogHooks.ShowOptions();
}
void TGameScreen::ShowHelp() {
    if (GameDialogHooks.ShowHelp) GameDialogHooks.ShowHelp();
}
void TGameScreen::ShowLogWindow() {
    if (GameDialogHooks.ShowLogWindow) GameDialogHooks.ShowLogWindow();
}
TDXControl* TGameScreen::LogWindow() const {
    for (TDXControl* c : Children)
        if (c->Name == u"LogFrom") return c;
    return nullptr;
}

void TGameScreen::ToggleLogWindow() {
    if (GameDialogHooks.ToggleLogWindow) GameDialogHooks.ToggleLogWindow();
}

void TGameScreen::ShowObjectives() {
    TUnicodeStringList lines;
    for (const std::u16string& l : ObjectivesDisplay) lines.Add(l);
    ShowMissionObjectives(lines);
}
void TGameScreen::PostSpaceKey() { SendKeyDown(32); }
void TGameScreen::QuitProgram() { QuitGame(); }

bool TGameScreen::LadderGame() { return LadderGameHooks.LadderGame && LadderGameHooks.LadderGame(); }

std::string TGameScreen::LadderEndReport() {
    return LadderGameHooks.QuitReport ? LadderGameHooks.QuitReport() : std::string("OK");
}

// The keys the screen's own commands leave go to the multiplayer game's key
// hook when one is installed.
void TGameScreen::GameKeyHook(int32_t key) {
    if (session::OnGameKey) session::OnGameKey(key);
}
void TGameScreen::LogLine(const std::string& text) { DebugLog(1, text); }

void TGameScreen::LeaveUnasked() {
    if (!Visible) return;
    Commands.DiscardSavePicture();
    RelayoutDiplomacy();
    EndGameAndReturn();
}

void TGameScreen::EndGameAndReturn() {
    Session().EndGame();
    Hide();
    Session().GameReturn();
}

int32_t TGameScreen::ShowFileMenu() { return SaveDialogs().ShowFileMenu(); }
int32_t TGameScreen::ShowLoadSaveDialog(bool save, std::string& name) {
    return SaveDialogs().ShowLoadSaveDialog(save, name);
}
// The save's preview: the screen resampled into the save template.
std::string TGameScreen::TakeSavePicture() { return SaveGamePicture(true); }
void TGameScreen::DeleteFile(const std::string& file) {
    if (!file.empty()) std::remove(file.c_str());
}

bool TGameScreen::SaveGame(const std::string& name, const std::string& picture, std::string& why) {
    return Session().SaveGame(name, picture, &why);
}
bool TGameScreen::QuickSaveAvailable() { return Session().QuickSaveAvailable(); }
void TGameScreen::GameKeyDown(int32_t key, uint8_t shift) { Session().GameKeyDown(key, shift); }
bool TGameScreen::Multiplayer() { return Session().Multiplayer(); }
bool IsFactoryComboGroup(int32_t group) {
    return group == 14 || group == 15 || group == 29 || group == 30 || group == 31;
}

int32_t CommandPanelFrame(int32_t kind, int32_t base_group) {
    if (!IsRusKind(kind)) return 0;
    if (base_group == 14 || base_group == 15) return 1;
    return base_group >= 29 && base_group <= 31 ? 2 : 0;
}

bool SpeedBarChangesSpeed(int32_t position, bool multiplayer, int32_t tick, int32_t speed) {
    return position >= kSpeedMin && position <= kSpeedMax && !multiplayer && tick > 0 && (speed != 0 || position > 1);
}

TDXImageScrollBar* TGameScreen::MakeSpeedBar(TDXControl* parent, const std::u16string& name) {
    auto* bar = Make<TDXImageScrollBar>(parent, 0, 0, 0, 0, name);
    bar->Min = kSpeedMin, bar->Max = kSpeedMax;
    bar->Position = std::clamp(ScriptGameState.game_speed, kSpeedMin, kSpeedMax);
    bar->OnChange = [this](TDXControl* c) {
        const int32_t p = static_cast<TDXImageScrollBar*>(c)->Position;
        if (SpeedBarChangesSpeed(p, Multiplayer(), TickCounter(), ScriptGameState.game_speed))
            ScriptGameState.game_speed = p;
    };
    return bar;
}

void TGameScreen::LayoutToolBar(int32_t kind) {
    for (int32_t i = 0; i < 5; ++i) PlaceAt(ToolButtons[i], "ToolBarButton" + std::to_string(i + 1), kind);
    PlaceAt(PauseButton, "PauseBtn", kind);
}

void TGameScreen::LayoutSpeedControls(int32_t kind) {
    PlaceAt(SpeedBar, "Speed", kind);
    PlaceAt(SelectionUndo, "SelectionUndo", kind);
    PlaceAt(SelectionRedo, "SelectionRedo", kind);
    PlaceAt(LogButton, "LogButton", kind, ScreenWidth > 1024 ? ScreenHeight - 768 : 0);
}

// The bar shows the game speed as the options dialog or a loaded game left it.
int32_t TGameScreen::SpeedBarPosition() {
    if (SpeedBar == nullptr) return ScriptGameState.game_speed;
    SpeedBar->Position = std::clamp(ScriptGameState.game_speed, kSpeedMin, kSpeedMax);
    return SpeedBar->Position;
}

void TGameScreen::SetSpeedBarPosition(int32_t speed) {
    SpeedBarPosition();
    if (SpeedBar != nullptr) SpeedBar->SetPosition(speed);
}

void TGameScreen::PlayMenuSound() { ScreenSounds().PlayMenuSound(); }
void TGameScreen::SelectNextOwnUnit(uint8_t shift) { gameui::SelectNextOwnUnit(shift); }

void TGameScreen::ToggleMultiplayerPause() {
    if (session::OnRequestPause) session::OnRequestPause(!MultiplayerPaused);
}

void TGameScreen::TogglePause() {
    Paused = !Paused;
    if (MinimapVideoFollowPause != nullptr) MinimapVideoFollowPause(Paused);
    PauseShown = !PauseShown;
    if (Desktop != nullptr) Desktop->Invalidate();
}

// Pacing.
uint32_t TGameScreen::Now() { return PacingNow(); }
void TGameScreen::Sleep1() { PacingSleep1(); }

bool TGameScreen::WaitForTick() { return !session::OnWaitForTick || session::OnWaitForTick(); }
int32_t TGameScreen::QueuedTickCount() { return session::MultiTickQueueLength; }

bool TGameScreen::RunTick() {
    struct TTickFlag {
        bool& on;
        explicit TTickFlag(bool& f) : on(f) { on = true; }
        ~TTickFlag() { on = false; }
    } running(TickRunning);
    // The simulation's meter: the milliseconds of every tick (the timing
    // demo's figures); asked for after the tick, which may end the game and
    // free the view with its meters.
    const uint32_t start = platform::TickCount();
    Session().GameTick();
    if (TMeter* meter = SimulationMeter()) {
        meter->NextFrame();
        meter->AddValue(platform::TickCount() - start, 0);
    }
    ++TickCount;
    if (AfterTickHook != nullptr) AfterTickHook();
    return Session().GameFinished();
}

int32_t TGameScreen::TickCounter() { return Session().TickCounter(); }
void TGameScreen::ScrollView(int32_t ms) { Session().ScrollGameView(ms); }

void TGameScreen::AfterTick() {
    // The first tick of a game hides the window system's cursor: the game draws its own.
    if (HideSystemCursorOnce) platform::ShowSystemCursor(false);
    HideSystemCursorOnce = false;
    CountSPS();
}

void ClearGameScreen() {
    if (tlayer* l = GetObjectLayer(); l != nullptr)
        for (int32_t y = 0; y < l->dy; ++y) std::fill(l->Row(y), l->Row(y) + l->dx, uint16_t{0});
    Paused = PauseShown = MultiplayerPaused = false;
    if (GameScreen != nullptr) GameScreen->LastSelectionKey = -1;
    // Nothing of the game that ended stays shown or leads.
    ResetSelectionInfo();
    SelectionInfoChanged = true;
    Selection().leader = nullptr;
    if (GameScreen != nullptr && GameScreen->Panels != nullptr) GameScreen->Panels->Clear();
    if (CaptureControl != nullptr) {
        CaptureControl->CaptureLost();
        CaptureControl = nullptr;
    }
    SetFocus(nullptr);
    ReleaseGameCursor();
    ScreenSounds().StopAllSounds();
}

void (*ReviewScreenHook)() = nullptr;

void TGameScreen::ShowReview() {
    if (ReviewScreenHook != nullptr) ReviewScreenHook();
}

void TGameScreen::ShowChat() {
    if (InGameFormHooks.ShowChat) InGameFormHooks.ShowChat();
}
void TGameScreen::ShowDiplomacy() {
    if (InGameFormHooks.ShowDiplomacy) InGameFormHooks.ShowDiplomacy();
}
void TGameScreen::RelayoutDiplomacy() {
    if (InGameFormHooks.ResetLayouts) InGameFormHooks.ResetLayouts();
}

void RunGameScreenUpdate() {
    if (GameScreen != nullptr) GameScreen->Update();
}

TGameScreen* CreateGameScreen() {
    if (GameScreen == nullptr) TDXControl::Make<TGameScreen>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"GameScreen");
    return GameScreen;
}

void FreeGameScreen() {
    if (GameScreen == nullptr) return;
    TGameScreen* s = GameScreen;
    GameScreen = nullptr;
    if (Desktop != nullptr) Desktop->OnPaint = nullptr;
    RemoveLoadingPhaseHook();
    if (s->Loading != nullptr) s->Loading->DestroyTree();
    if (s->PauseForm != nullptr) s->PauseForm->DestroyTree();
    if (InGameFormHooks.FreeForms) InGameFormHooks.FreeForms();
    LoadingForm = nullptr;
    ForgetTopLayers();
    RemovePanelHooks();
    if (s->Panels != nullptr) s->Panels->ReleaseControls();
    s->DestroyTree();
    LoadedInterfaceKind = -1;
    FormHooks = TFormHooks{};
}

} // namespace korv::gameui
