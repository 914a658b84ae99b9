#pragma once
// The game screen's share of what the mission scripts show: their questions
// go to the query dialog, hints to the hint queue and lines to the message
// log, explosions to the view, gamma and brightness to the display;
// speakers are named by their character names. The rest (speech, screens,
// sounds) keeps its silent defaults here; the sound system and the campaign
// screens derive from this class to add theirs.
#include <string>
#include <vector>

#include "script/builtins/presentation_hooks.h"
#include "script/script_log.h"

namespace korv::gameui {

class TScreenPresentationHooks : public TScriptPresentationHooks {
public:
    // The query dialog without Escape; the 0-based answer (0 when the dialog
    // was left without one).
    int32_t AskQuery(const std::string& question, const std::vector<std::string>& answers) override;
    // The dialogue line being spoken (-1 for none), and cutting it short.
    virtual int32_t DialogueSound() { return -1; }
    virtual void StopDialogueSound() {}
    // The front-end's victory screen (GameDialogHooks).
    void ShowVictory(const TMissionResult& result) override;
    // The objectives window opens by itself while the player's automatic
    // objectives option is on; only over the game screen shown (a headless
    // run has none to answer it).
    bool AutoShowObjectives() override;
    void ShowMissionObjectives(const std::vector<std::u16string>& lines) override;
    std::string CharacterName(const tclovek* speaker) override;
    void ShowGameHint(const std::u16string& text, int32_t ms, int32_t kind, int32_t x, int32_t y) override;
    // A log entry without a unit: kind, position (a, b) and target c.
    void AddLogMessage(const std::u16string& text, int32_t kind, int32_t a, int32_t b, int32_t c) override;
    void UnitListChanged() override;
    void RefreshInfoPanel() override;
    // Lines 1..5 of the game screen's info-line table.
    void ShowInfoLine(int32_t line, const std::string& text) override;
    void HideInfoLine(int32_t line) override;
    void DeselectAll() override;
    // The view's explosions and the display's gamma ramp with its stored settings.
    void AddExplosion(int32_t x, int32_t y, int32_t corner, int32_t no_fog_check, int32_t start_frame,
                      int32_t depth_mode, int32_t kind) override;
    int32_t GraphicsGamma() override;
    int32_t GraphicsBrightness() override;
    void ApplyGammaRamp(int32_t brightness, int32_t gamma) override;
};

// The message log as the script built-ins write to it (installed with the
// game screen's session hooks).
class TScreenScriptLog : public TScriptLogHook {
public:
    // Flags are the entry's target; a unit number names the unit it is about.
    void AddLogText(const std::string& text, int32_t kind, int32_t flags, int32_t unit) override;
};
TScreenScriptLog& ScreenScriptLog();

// The hooks given by SetScreenPresentationHooks, else the game screen's own.
TScreenPresentationHooks& ScreenPresentation();

// Installs the hooks given by SetScreenPresentationHooks, else the game
// screen's own.
void InstallScreenPresentationHooks();
// A library above (the sound system) gives its hooks, derived from these,
// so that the game screen installs them instead of replacing them.
void SetScreenPresentationHooks(TScreenPresentationHooks* hooks);

} // namespace korv::gameui
