#pragma once
// The game screen's share of what the mission scripts show: their questions
// go to the query dialog. The rest of the scripts' presentation (speech,
// screens, sounds) keeps its silent defaults here; the sound system and the
// campaign screens derive from this class to add theirs.
#include <string>
#include <vector>

#include "script/builtins/presentation_hooks.h"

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
};

// The hooks given by SetScreenPresentationHooks, else the game screen's own.
TScreenPresentationHooks& ScreenPresentation();

// Installs the hooks given by SetScreenPresentationHooks, else the game
// screen's own.
void InstallScreenPresentationHooks();
// A library above (the sound system) gives its hooks, derived from these,
// so that the game screen installs them instead of replacing them.
void SetScreenPresentationHooks(TScreenPresentationHooks* hooks);

} // namespace korv::gameui
