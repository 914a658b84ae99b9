#pragma once
// The game screen: the form every game is played on. It builds its controls
// once, chooses the interface kind (side and resolution) of each game and
// loads that kind's pictures only when it changed, lays itself out from
// them and from ui.txt, starts games, runs the per-frame update that paces
// the ticks and keeps the panels current, handles its own keys and
// commands, and clears up when a game ends.
//
// The command, info, face, hint and resource panels and the minimap are
// pictures in their places until their own controls land; the layout gives
// them their rectangles already.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameui/game_commands.h"
#include "gameui/game_pacing.h"
#include "gameui/game_start.h"
#include "toolkit/form.h"

namespace korv {
class TDXImage;
class TDXLabel;
class TDXGenericButton;
class TDXColorPanel;
class TDXImageScrollBar;
class TSurf;
} // namespace korv

namespace korv::gameui {

class TGameWindow;
class TGamePanels;
class TLoadingForm;
class TPauseForm;

// The kind whose pictures are loaded (-1: none yet).
extern int32_t LoadedInterfaceKind;
extern std::string InterfaceFolderName, InterfaceSideFolderName, InterfacePictureFolder;

// The clock and sleep of the screen's pacing (the frame clock unless a test gives its own).
extern uint32_t (*PacingNow)();
extern void (*PacingSleep1)();

class TGameScreen : public TDXForm, public TGameCommandHooks, public TStartScreen, public TPacingHooks {
public:
    using TDXForm::TDXForm;
    ~TGameScreen() override;

    bool ShownFlag = false;
    TDXImage* TopBar = nullptr;
    TGameWindow* GameWindow = nullptr;
    TDXImage* MiniMap = nullptr;
    TDXImage* CommPanel = nullptr;
    TDXImage* FacePanel = nullptr;
    TDXImage* InfoPanel = nullptr;
    std::array<TDXImage*, 2> Splitters{};
    // "USPanel1", "RusPanel1", "RusPanel2", "RusPanel3", "ArabPanel1", "ArabPanel2".
    std::array<TDXImage*, 6> SidePanels{};
    TDXImage* HintPanel = nullptr;
    TDXImage* ResourcePanel = nullptr;
    std::array<TDXGenericButton*, 5> ToolButtons{};
    TDXLabel* HintLabel = nullptr;
    std::array<TDXLabel*, 4> MessageLabels{};
    TDXLabel* PauseLabel = nullptr;
    TDXGenericButton* PauseButton = nullptr;
    TDXImageScrollBar* SpeedBar = nullptr;
    TDXGenericButton* SelectionUndo = nullptr;
    TDXGenericButton* SelectionRedo = nullptr;
    TDXGenericButton* LogButton = nullptr;
    std::array<TDXColorPanel*, 2> FilmOverlays{};
    bool HideSystemCursorOnce = false;
    int32_t LastSelectionKey = -1;
    // The info panel is to be drawn again (at most every 200 ms after a selection change).
    bool InfoRefreshPending = false;
    // The scripts' info-line table: five lines, each shown or hidden with its
    // text. The info slots' pass at the end of every script tick writes lines
    // 1 to 4 (and, since no built-in fills a slot, hides them).
    struct TInfoLine {
        bool shown = false;
        std::string text;
    };
    std::array<TInfoLine, 5> InfoLines{};
    // A game tick is running (RunTick). Objectives a script changes during a
    // multiplayer game's tick wait here and open after the frame: the game
    // goes on under a modal form there, so opening it inside the tick would
    // run ticks inside the tick.
    bool TickRunning = false;
    bool ObjectivesPending = false;
    std::vector<std::u16string> PendingObjectives;
    void OpenPendingObjectives();
    uint32_t InfoRefreshTime = 0;
    // The last move of the sound listener.
    uint32_t LastSoundRefresh = 0;

    TLoadingForm* Loading = nullptr;
    TPauseForm* PauseForm = nullptr;
    TGameStarter Starter{*this};
    TGameCommands Commands{*this};
    TGamePacer Pacer;
    // The face boxes, resource, hint and minimap panels and their hooks.
    std::unique_ptr<TGamePanels> Panels;
    TFrameResult LastFrame;
    // The pace of the game running now (or of the last one), on the real clock.
    TPaceCount Pace;
    // Counted frames and ticks of this screen (the statistics line's).
    int64_t FrameCount = 0, TickCount = 0;
    // Called after every tick the screen runs (tests record the state here).
    void (*AfterTickHook)() = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void KeyUp(int32_t key, uint8_t shift) override;
    void Command(int32_t id) override;
    void Update() override;
    void Draw() override;

    void SelectInterface() override;
    void LoadInterfaceImages(int32_t kind);
    void DesktopPainted();
    // False when the start was refused (a damaged save, told to the player).
    bool StartGame(int32_t kind, const std::string& name) { return Starter.StartGame(kind, name); }

    // TStartScreen.
    void ReportLoadingPhase(int32_t phase) override;
    void ShowLoading(const TLoadingTexts& texts) override;
    void PreselectInterfaceKind(int32_t kind) override;
    void FirstGameSetUp() override;
    void ResetForStart() override;
    void Notice(const std::u16string& text) override;

    // TGameCommandHooks.
    int32_t Ask(int32_t textId, TAnswers answers) override;
    void ShowObjectives() override;
    // The front-end's dialogs (GameDialogHooks).
    void ShowOptions() override;
    void ShowHelp() override;
    void ShowLogWindow() override;
    void ToggleLogWindow() override;
    // The message log window ("LogFrom", a child once made), none before.
    TDXControl* LogWindow() const;
    void PostSpaceKey() override;
    void QuitProgram() override;
    bool LadderGame() override;
    std::string LadderEndReport() override;
    void GameKeyHook(int32_t key) override;
    void NoticeText(const std::u16string& text) override { Notice(text); }
    void LogLine(const std::string& text) override;
    void EndGameAndReturn() override;
    // The leave command's answer 0 without its question: a multiplayer
    // player the server has let go leaves the game.
    void LeaveUnasked();
    void RestartGame(int32_t kind, const std::string& name) override { Starter.RestartGame(kind, name); }
    int32_t ShowFileMenu() override;
    int32_t ShowLoadSaveDialog(bool save, std::string& name) override;
    std::string TakeSavePicture() override;
    void DeleteFile(const std::string& file) override;
    bool SaveGame(const std::string& name, const std::string& picture, std::string& why) override;
    bool QuickSaveAvailable() override;
    void GameKeyDown(int32_t key, uint8_t shift) override;
    bool Multiplayer() override;
    int32_t SpeedBarPosition() override;
    void SetSpeedBarPosition(int32_t speed) override;
    void TogglePause() override;
    void ToggleMultiplayerPause() override;
    void SelectNextOwnUnit(uint8_t shift) override;
    void PlayMenuSound() override;
    void ShowReview() override;
    // The multiplayer forms (InGameFormHooks).
    void ShowChat() override;
    void ShowDiplomacy() override;
    void RelayoutDiplomacy() override;

    // TPacingHooks.
    uint32_t Now() override;
    void Sleep1() override;
    bool RunTick() override;
    bool WaitForTick() override;
    int32_t QueuedTickCount() override;
    int32_t TickCounter() override;
    void ScrollView(int32_t ms) override;
    void AfterTick() override;

    // The tool buttons and the pause button at their layout entries.
    void LayoutToolBar(int32_t kind);
    // The speed bar (1 to 7) and the selection history and log buttons at
    // their layout entries; the log button lower on screens wider than 1024.
    void LayoutSpeedControls(int32_t kind);

private:
    void LayoutPanels(int32_t kind);
    TDXImageScrollBar* MakeSpeedBar(TDXControl* parent, const std::u16string& name);
    void RefreshOverlayControls();
    // Ends a finished game, hides the screen and returns to the screen that
    // started the game.
    void LeaveFinishedGame();
};

extern TGameScreen* GameScreen;

// Whether moving the speed bar to position sets the game speed: positions 1
// to 7 in a single-player game after its first tick, and 1 only when the
// speed is not 0.
bool SpeedBarChangesSpeed(int32_t position, bool multiplayer, int32_t tick, int32_t speed);
// The icon groups of the workshop, factory and the turrets, whose factory
// combos take the place of the selection history buttons.
bool IsFactoryComboGroup(int32_t group);
// The frame of the command panel's background: for the Rus kinds 1 with the
// factory groups, 2 with the turret groups; else 0.
int32_t CommandPanelFrame(int32_t kind, int32_t base_group);

// The close-game hook of the session's EndGame.
void ClearGameScreen();

// The game screen's per-frame update, for the screens that keep the game
// running while they are open over it (the review screen, the help viewer);
// nothing before the game screen exists.
void RunGameScreenUpdate();

// The review command's screen, given by the front end (nothing when unset).
extern void (*ReviewScreenHook)();

// Creates the game screen on the desktop (once) and returns it.
TGameScreen* CreateGameScreen();
// Frees the game screen and its forms (the end of the program, tests).
void FreeGameScreen();

} // namespace korv::gameui
