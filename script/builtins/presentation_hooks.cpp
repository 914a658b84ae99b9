/*
 * Keeps the one presentation object the built-ins talk to, starting with a silent default so that
 * callers need no null test.
 */
#include "script/builtins/presentation_hooks.h"

#include "core/dialog_wave.h"
#include "world/objects/objects.h"

namespace korv {

namespace {
TScriptPresentationHooks silent_presentation;
TScriptPresentationHooks* presentation = &silent_presentation;
} // namespace

int32_t TScriptPresentationHooks::DialogWaveLength(const std::string& wave) { return GameDialogWaveLength(wave); }

std::string TScriptPresentationHooks::CharacterName(const tclovek* speaker) {
    return speaker != nullptr ? speaker->name : std::string();
}

// Only the pointer is kept, so the installed object must stay alive until it is replaced.
void SetScriptPresentationHooks(TScriptPresentationHooks* hooks) {
    presentation = hooks ? hooks : &silent_presentation;
}

TScriptPresentationHooks& ScriptPresentation() { return *presentation; }

} // namespace korv
