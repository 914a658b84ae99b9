/*
 * Passes what the mission scripts want shown on to the interface, the view and the display.
 * Dialogs, hints and the log take UTF-16, so code page 1252 text for them is converted here, while
 * info lines keep their text as it comes. Some calls act at once; others only leave state on the
 * game screen for later. A derived hooks object must be given before the install step for the
 * scripts to reach it.
 */
#include "gameui/screen_presentation.h"

#include "core/cp1252.h"
#include "gameui/dialog_form.h"
#include "gameui/game_dialog_hooks.h"
#include "gameui/game_screen.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/message_log.h"
#include "gameui/panels/name_texts.h"
#include "graphics/gamma_ramp.h"
#include "world/sides/sides.h"
#include "view/effects/explosions.h"
#include "gameui/selection/selection.h"
#include "platform/codepage.h"
#include "script/game_state.h"
#include "session/game_options.h"
#include "world/objects/objects.h"

namespace korv::gameui {

// The dialog is modal: without the game screen (a headless run) nothing
// would ever answer it, so a question takes its first answer.
int32_t TScreenPresentationHooks::AskQuery(const std::string& question, const std::vector<std::string>& answers) {
    if (GameScreen == nullptr) return 0;
    TUnicodeStringList list;
    for (const std::string& a : answers) list.Add(Cp1252ToUtf16(a));
    const int32_t pick = ShowQueryDialog(Cp1252ToUtf16(question), list, false);
    // A negative pick becomes 0, so the scripts never get an index below the first answer.
    return pick >= 0 ? pick : 0;
}

void TScreenPresentationHooks::ShowVictory(const TMissionResult& result) {
    if (GameDialogHooks.ShowVictory) GameDialogHooks.ShowVictory(result);
}

bool TScreenPresentationHooks::AutoShowObjectives() { return session::GameOptions.auto_mission_objectives; }

void TScreenPresentationHooks::ShowMissionObjectives(const std::vector<std::u16string>& lines) {
    if (GameScreen == nullptr || !GameScreen->Visible) return;
    // A mission that has ended (its team selection aborted, with the rest of
    // the script's start still running) shows no objectives of its own.
    if (ScriptGameState.end_of_mission != 0) return;
    // Inside a running multiplayer tick the lines are parked on the game screen instead of opening
    // the window there. A second call before they are shown replaces the first lines; a
    // single-player game opens the window at once.
    if (GameScreen->TickRunning && MultiplayerGame != 0) {
        GameScreen->PendingObjectives = lines;
        GameScreen->ObjectivesPending = true;
        return;
    }
    TUnicodeStringList list;
    for (const std::u16string& l : lines) list.Add(l);
    gameui::ShowMissionObjectives(list);
}

std::string TScreenPresentationHooks::CharacterName(const tclovek* speaker) {
    if (speaker == nullptr) return {};
    return platform::Utf16ToCp1252(GetCharacterName(platform::Cp1252ToUtf16(speaker->name)));
}

void TScreenPresentationHooks::ShowGameHint(const std::u16string& text, int32_t ms, int32_t kind, int32_t x,
                                            int32_t y) {
    // Without the namespace the name would find this method itself and recurse without end.
    gameui::ShowGameHint(text, ms, kind, x, y);
}

void TScreenPresentationHooks::AddLogMessage(const std::u16string& text, int32_t kind, int32_t a, int32_t b,
                                             int32_t c) {
    // The order changes here: kind 2, a 10, b 20, c 3 goes on as 2, 3, 10, 20. Kind and c are cut
    // to a byte, so only 0 to 255 survive.
    gameui::AddLogMessage(nullptr, text, static_cast<uint8_t>(kind), static_cast<uint8_t>(c), a, b);
}

void TScreenPresentationHooks::UnitListChanged() { PanelUnitListChanged(); }

void TScreenPresentationHooks::RefreshInfoPanel() {
    if (GameScreen != nullptr) GameScreen->InfoRefreshPending = true;
}

void TScreenPresentationHooks::ShowInfoLine(int32_t line, const std::string& text) {
    if (GameScreen == nullptr || line < 1 || line > int32_t(GameScreen->InfoLines.size())) return;
    GameScreen->InfoLines[size_t(line - 1)] = {true, text};
}

void TScreenPresentationHooks::HideInfoLine(int32_t line) {
    if (GameScreen == nullptr || line < 1 || line > int32_t(GameScreen->InfoLines.size())) return;
    // Only the flag is cleared; the text stays until the next ShowInfoLine writes over it.
    GameScreen->InfoLines[size_t(line - 1)].shown = false;
}

void TScreenPresentationHooks::DeselectAll() { korv::DeselectAll(); }

void TScreenPresentationHooks::AddExplosion(int32_t x, int32_t y, int32_t corner, int32_t no_fog_check,
                                            int32_t start_frame, int32_t depth_mode, int32_t kind) {
    korv::AddExplosion(x, y, corner, no_fog_check != 0, start_frame, depth_mode, kind);
}

int32_t TScreenPresentationHooks::GraphicsGamma() { return Gamma; }
int32_t TScreenPresentationHooks::GraphicsBrightness() { return Brightness; }
void TScreenPresentationHooks::ApplyGammaRamp(int32_t brightness, int32_t gamma) {
    korv::ApplyGammaRamp(brightness, gamma);
}

void TScreenScriptLog::AddLogText(const std::string& text, int32_t kind, int32_t flags, int32_t unit) {
    // Zero or a negative number means the entry is about no unit.
    const tjednotka* about = unit > 0 ? GetObjectByNumber(unit) : nullptr;
    gameui::AddLogMessage(about, platform::Cp1252ToUtf16(text), static_cast<uint8_t>(kind),
                          static_cast<uint8_t>(flags), 0, 0);
}

TScreenScriptLog& ScreenScriptLog() {
    static TScreenScriptLog log;
    return log;
}

namespace {
// Not owned here, so the object must outlive its use; null selects the built-in one.
TScreenPresentationHooks* g_given = nullptr;
} // namespace

TScreenPresentationHooks& ScreenPresentation() {
    static TScreenPresentationHooks own;
    return g_given != nullptr ? *g_given : own;
}

// The pointer is taken now; hooks given later reach the scripts only after another install.
void InstallScreenPresentationHooks() { SetScriptPresentationHooks(&ScreenPresentation()); }

void SetScreenPresentationHooks(TScreenPresentationHooks* hooks) { g_given = hooks; }

} // namespace korv::gameui
