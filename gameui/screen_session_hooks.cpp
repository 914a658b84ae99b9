#include "gameui/screen_session_hooks.h"

#include "ai/mc_steering.h"
#include "gameui/dialog_form.h"
#include "gameui/game_dialog_hooks.h"
#include "gameui/game_screen.h"
#include "gameui/game_view_link.h"
#include "gameui/loading_form.h"
#include "gameui/panels/message_lines.h"
#include "gameui/panels/message_log.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/game_panels.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"
#include "graphics/color_profile.h"
#include "graphics/object_palettes.h"
#include "graphics/ui_params.h"
#include "session/mission_description.h"
#include "view/effects/explosions.h"
#include "view/effects/lasers.h"
#include "view/effects/projectiles.h"
#include "view/effects/sparks.h"
#include "view/object_layer.h"
#include "view/overlays/minimap.h"
#include "gameui/panels/side_history.h"
#include "gameui/screen_presentation.h"
#include "gameui/screen_sounds.h"
#include "view/effects/effect_hooks.h"
#include "view/effects/effect_random.h"
#include "view/presentation_random.h"
#include "gameui/screen_view_hooks.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection_hooks.h"
#include "gameui/session_link.h"
#include "gameui/story_flags.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "script/game_state.h"
#include "session/game_keys.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "session/script_requests.h"
#include "graphics/main_window.h"
#include "graphics/meter.h"
#include "toolkit/control.h"
#include "view/effects/order_markers.h"
#include "view/fog_objects.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/overlays/minimap.h"
#include "graphics/ui_params.h"

namespace korv::gameui {

namespace {

// The tick's presentation steps: the view's drawing and effects, the wind
// (a view stream's draws), the order cursor.
class TScreenTickSteps : public TEffectGameTickOver<session::TGameTickSteps> {
public:
    uint32_t Now() override { return PacingNow(); }
    void DrawGameView() override { korv::DrawGameView(static_cast<int32_t>(session::ViewAnimClock)); }
    void TickViewEffects() override { korv::TickViewEffects(); }
    void UpdateOrderCursor() override { korv::UpdateOrderCursor(); }
    // The session's tick meter, and the view's simulation meter beside it.
    void MeterNewColumn() override {
        TEffectGameTickOver<session::TGameTickSteps>::MeterNewColumn();
        if (TMeter* m = SimulationMeter()) m->NextFrame();
    }
    void MeterAdd(int32_t series, uint32_t ms) override {
        TEffectGameTickOver<session::TGameTickSteps>::MeterAdd(series, ms);
        if (TMeter* m = SimulationMeter()) m->AddValue(ms, series);
    }
};

class TScreenStartHooks : public session::TSessionStartHooks {
public:
    void LoadingPhase(int32_t phase) override { ReportLoadingPhase(phase, {}); }
    void ClearFogObjects() override { korv::ClearFogObjects(); }
    void ClearGameViewState() override { korv::ClearGameViewState(); }
    void UseGroundImage(bool use) override { korv::UseGroundImage(use); }
    void SeedPresentationStreams() override {
        SeedPresentationStream();
        SeedEffectStreams();
    }
    void ResetGameView() override { ResetViewForMission(); }
    // The new map in the minimap rectangle of the interface's size.
    void FitMinimap() override { korv::FitMinimap(InterfaceKind); }
    void RequestFullRedraw() override { korv::RequestFullRedraw(); }
    // A new game's records start empty; the log opens with the mission's
    // title lines the loading form showed, and a blank line under them.
    void ResetSideHistoryAndLog() override {
        ResetSideHistory();
        ClearMessageLog();
        if (MissionTitleTexts.title.empty()) return;
        for (const std::u16string* line : {&MissionTitleTexts.title, &MissionTitleTexts.place, &MissionTitleTexts.briefing})
            AddLogMessage(nullptr, *line, 0, 0, 0, 0);
        AddLogMessage(nullptr, u" ", 0, 4, 0, 0);
    }
    // Every side's first sample, taken as the mission run is prepared.
    void RecordSideHistory(int32_t initial) override { gameui::RecordSideHistory(initial != 0); }
    // A new game's interface: no planned targets, no objectives waiting for
    // the window, no groups, selection, pending order or hint of the last.
    void ClearOrderWaypoints() override { ClearProjection(); }
    void ResetMissionObjectives() override {
        ClearStoryFlags();
        if (GameScreen == nullptr) return;
        GameScreen->ObjectivesPending = false;
        GameScreen->PendingObjectives.clear();
    }
    void ClearSelectionGroups() override {
        korv::ClearSelectionGroups();
        ClearSelectionHistory();
    }
    void ClearActiveUnitAndSelection() override { ResetSelection(); }
    void ResetOrderInput() override {
        korv::ResetOrderInput();
        ResetMapMouse();
    }
    void ShowCommonHint(int32_t hint) override { gameui::ShowCommonHint(hint); }
    // The sounds of the last game stop, its music is forgotten; the new
    // map's area sounds start.
    void StopAllSounds() override { ScreenSounds().StopAllSounds(); }
    void ResetMusic() override { ScreenSounds().ResetMusic(); }
    void StartEnvSounds() override { ScreenSounds().StartEnvSounds(); }
    // No shot of the last game flies on.
    void ClearShotEffects() override {
        ClearProjectiles();
        ClearExplosions();
        ClearLapserAnims();
        ClearLasers();
    }
};

// A mission's colour profile and environment sounds as it is loaded.
class TScreenMissionLoadHooks : public session::TMissionLoadHooks {
public:
    void LoadingPhase(int32_t phase) override { ReportLoadingPhase(phase, {}); }
    // The global colors.txt with the mission's, then every palette made
    // again under their rules, the grass shades last.
    void LoadColorProfiles(const std::string& path) override { korv::LoadColorProfiles(path); }
    // Mission 15 of the first campaign shows side 5 in side 7's colour.
    void ReapplyAllPalettes() override {
        const session::TMissionContext& m = session::CurrentMission();
        PlayingCampaign1Mission15 = m.campaign == 1 && m.mission == 15;
        korv::ReapplyAllPalettes();
    }
    void RefreshTerrainPalettes() override { RefreshGrassShades(); }
    // The environment sounds of the mission's map.
    void LoadEnvSounds(const std::string&) override { ScreenSounds().LoadEnvSounds(); }
};

class TScreenEndHooks : public session::TMissionEndHooks {
public:
    int32_t ShowQueryDialog(const std::u16string& text, const std::vector<std::u16string>& answers) override {
        TUnicodeStringList list;
        for (const std::u16string& a : answers) list.Add(a);
        return gameui::ShowQueryDialog(text, list, false);
    }
    // The line on standard error, then the game's message box, which the
    // player closes before the game goes on.
    void ShowFailure(const std::u16string& text) override {
        session::TMissionEndHooks::ShowFailure(text);
        gameui::ShowQueryDialog(text, Answers485, true);
    }
    void HideGameScreen() override {
        if (GameScreen != nullptr) GameScreen->Hide();
    }
    void ReturnToMenus() override { Session().GameReturn(); }
    // The campaign screen the mission was started from takes over again
    // (its tree shows the won mission's node and the next one).
    void StartNextCampaignMission() override { Session().GameReturn(); }
    void GameScreenCommand(int32_t command) override {
        if (GameScreen != nullptr) GameScreen->Command(command);
    }
    int32_t ShowDebrief() override { return GameDialogHooks.ShowDebrief ? GameDialogHooks.ShowDebrief() : 0; }
    void FreeGameView() override { korv::FreeGameView(); }
    void TearDownGame() override { ClearGameScreen(); }
    // The game's end silences it: every sound, then the area sounds.
    void StopAllSounds() override { ScreenSounds().StopAllSounds(); }
    void StopEnvSounds() override { ScreenSounds().StopEnvSounds(); }
    // The tear-down's share of the interface: no groups, no colour rules,
    // no objectives waiting; the panels look at the unit list again.
    void FreeSelectionGroups() override { korv::FreeSelectionGroups(); }
    void FreeColorProfiles() override { korv::FreeColorProfiles(); }
    void FreeMissionObjectives() override {
        if (GameScreen == nullptr) return;
        GameScreen->ObjectivesPending = false;
        GameScreen->PendingObjectives.clear();
    }
    void MarkSelectionChanged() override { PanelUnitListChanged(); }
};

// The game's keys and the map view's mouse, past the session's own
// (dialogue skipping, the wheel), end in the map mouse and key handling.
class TScreenInputHooks : public session::TGameInputHooks {
public:
    bool HandleGameKeyDown(int32_t key, uint8_t shift) override { return korv::HandleGameKeyDown(key, shift); }
    bool HandleGameKeyUp(int32_t key, uint8_t shift) override { return korv::HandleGameKeyUp(key, shift); }
    void HandleMapMouse(int32_t x, int32_t y, uint32_t flags) override {
        korv::HandleMapMouse(x, y, static_cast<uint8_t>(flags));
    }
    int32_t DialogueSound() override { return ScreenPresentation().DialogueSound(); }
    void StopDialogueSound() override { ScreenPresentation().StopDialogueSound(); }
};

// The scripts' event of a new selection leader, with the leader's number.
constexpr int32_t kEventLeaderReported = 31;

// What the selection asks of the game: the system clock for the group keys,
// the Shift key for the queued orders, the mission's switches: a cut-scene
// locks the player's orders, and the selection is reported while the
// mission asks for it.
class TScreenSelectionHooks : public TSelectionHooks {
public:
    bool OrdersLocked() override { return ScriptGameState.ingame_video; }
    bool SelectionReporting() override { return ScriptGameState.mp_selectmsg; }
    uint32_t SystemMilliseconds() override { return ToolkitTicks(); }
    bool ShiftHeld() override { return (platform::HeldModifiers() & 1) != 0; }
    // The marker runs in view pixels from the start point.
    void AddOrderMarker(int32_t sx, int32_t sy, int32_t kind, const tjednotka* o, int32_t x, int32_t y) override {
        korv::AddOrderMarker(sx - ViewLeft, sy - ViewTop, x, kind, o, y);
    }
    // A changed selection is shown by the info panel at its next refresh.
    void RefreshInfoPanel() override {
        if (GameScreen != nullptr) GameScreen->InfoRefreshPending = true;
    }
    // The scripts learn of each new leader pushed to the selection history.
    void LeaderReported(int32_t number) override { raise_event1(kEventLeaderReported, number); }
    void EndPendingOrder() override { korv::EndPendingOrder(); }
};

// The script machine's messages in the in-game query dialog (a saved game
// whose mission script no longer fits), over the commander's answers.
class TScreenRuntimeHooks : public TMcRuntimeHooks {
public:
    void ShowQueryDialog(const std::string& text) override {
        if (GameScreen != nullptr) gameui::ShowQueryDialog(platform::Cp1252ToUtf16(text), Answers485, true);
    }
    // A script stopped by an error shows it in the message lines and the
    // message log, so that a mission's author sees it without the log file.
    void ShowScriptError(const std::string& text) override {
        ShowMessageLine(platform::Cp1252ToUtf16(text), 0);
    }
};

TScreenTickSteps tick_steps;
TScreenRuntimeHooks runtime_hooks;
TScreenInputHooks input_hooks;
TScreenSelectionHooks selection_hooks;

// The player ends the mission from the objectives window: the scripts'
// event, with 0 for the one argument its handlers declare.
constexpr int32_t kEventEndTheMission = 21;
void RaiseEndTheMission() { raise_event1(kEventEndTheMission, 0); }
TScreenStartHooks start_hooks;
TScreenEndHooks end_hooks;
TScreenMissionLoadHooks load_hooks;

} // namespace

void InstallScreenSessionHooks() {
    InstallViewModuleHooks();
    session::SetGameTickSteps(&tick_steps);
    session::SetSessionStartHooks(&start_hooks);
    session::SetMissionEndHooks(&end_hooks);
    session::SetMissionLoadHooks(&load_hooks);
    session::SetGameInputHooks(&input_hooks);
    SetSelectionHooks(&selection_hooks);
    InstallScreenViewHooks();
    InstallScreenPresentationHooks();
    SetScriptLogHook(&ScreenScriptLog());
    SetScriptRuntimeHooks(&runtime_hooks);
    korv::session::QuitProgramHook = [] { QuitGame(); };
    EndTheMissionRaised = RaiseEndTheMission;
    // The statistics line's tick counter, and the minimap's refresh on the
    // frames' clock (a test's own clock when it gives one).
    GameTickCounterHook = [] { return korv::GameTick; };
    SetMinimapClock(ToolkitTicks);
}

void RemoveScreenSessionHooks() {
    RemoveViewModuleHooks();
    session::SetGameTickSteps(nullptr);
    session::SetSessionStartHooks(nullptr);
    session::SetMissionEndHooks(nullptr);
    session::SetMissionLoadHooks(nullptr);
    session::SetGameInputHooks(nullptr);
    SetSelectionHooks(nullptr);
    RemoveScreenViewHooks();
    SetScriptPresentationHooks(nullptr);
    SetScriptLogHook(nullptr);
    SetScriptRuntimeHooks(nullptr);
    InstallMcRuntimeHooks();
    session::QuitProgramHook = nullptr;
    EndTheMissionRaised = nullptr;
    GameTickCounterHook = nullptr;
    SetMinimapClock(nullptr);
}

void OpenGameInterface() { CreateGameScreen(); }

void CloseGameInterface() {
    RemoveScreenSessionHooks();
    FreeGameScreen();
}

} // namespace korv::gameui
