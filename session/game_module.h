#pragma once
// The one-time set-up of the game module before the first game of a run:
// the game options, the campaign definitions, the
// name lists, the sprites, the command queue, the view record, the script
// machine with its built-ins, and the unit behaviour and computer commander
// in the world model's hooks. Each loading phase is reported through the loading step
// hook of the rules' loader, which the loading screen shows.
//
// The parts above the session (campaigns, minimap, sprites, the mouse
// layer, the game view and its sounds) take their share through
// TGameModuleHooks; until they install theirs nothing of them happens.
#include <cstdint>
#include <string>

#include "core/lang.h"

namespace korv::session {

// Loading phases of a start, by the number of their text.
constexpr int32_t kPhaseSprites = 425;

class TGameModuleHooks {
public:
    virtual ~TGameModuleHooks() = default;
    // The campaign definition of a side ("Am" at start) and the tree of campaign saves.
    virtual void LoadCampaignDefinition(const std::string& /*side*/) {}
    virtual void ScanCampaignSaves() {}
    virtual void CreateMinimap() {}
    virtual void LoadGameSprites() {}
    virtual void CreateMouseLayer() {}
    virtual void LoadEffectOptions() {}
    virtual void InitGameView() {}
    virtual void LoadExplosionSounds() {}
};
void SetGameModuleHooks(TGameModuleHooks* hooks);

// The name lists, alternating key and text lines (a missing file gives an
// empty list). The counter texts are the script display lines' own
// (CounterTexts, script_text.h); the three lists of surnames and first
// names are loaded for the Japanese language only.
extern TUnicodeStringList BaseNames, CharacterNames, SurnameList, MaleNameList, FemaleNameList;

// Reports a loading phase: its number and its text.
void ReportLoadingPhase(int32_t phase);

// Runs the set-up once; later calls return at once.
void InitGameModule();
bool GameModuleReady();
// Lets a test run the set-up again.
void ForgetGameModule();

} // namespace korv::session
