#include "script/builtins/presentation_hooks.h"

#include "world/objects/objects.h"

namespace korv {

namespace {
TScriptPresentationHooks silent_presentation;
TScriptPresentationHooks* presentation = &silent_presentation;
} // namespace

std::string TScriptPresentationHooks::CharacterName(const tclovek* speaker) {
    return speaker != nullptr ? speaker->name : std::string();
}

void SetScriptPresentationHooks(TScriptPresentationHooks* hooks) {
    presentation = hooks ? hooks : &silent_presentation;
}

TScriptPresentationHooks& ScriptPresentation() { return *presentation; }

} // namespace korv
