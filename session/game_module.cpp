/*
 * Runs the start-up sequence once, guarded by a flag that goes up only after the last step, so a
 * set-up that throws starts again from its first step at the next call. Steps that belong to
 * higher layers go through a hooks pointer that is never null. Hooks installed after the set-up
 * has run miss their steps until ForgetGameModule lowers the flag and the set-up runs again.
 */
#include "session/game_module.h"

#include "ai/mc_steering.h"
#include "ai/mc_task_builtins.h"
#include "ai/mc_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/game_loop.h"
#include "core/datafile.h"
#include "core/datasetup.h"
#include "platform/codepage.h"
#include "script/builtin_library.h"
#include "script/game_state.h"
#include "script/program.h"
#include "session/campaign/campaign_persistence.h"
#include "session/game_options.h"
#include "session/script_requests.h"
#include "session/script_text.h"
#include "session/session_hash.h"
#include "world/map/movecost.h"
#include "world/rules/definition_loader.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv::session {

TUnicodeStringList BaseNames, CharacterNames, SurnameList, MaleNameList, FemaleNameList;

namespace {

TGameModuleHooks no_hooks;
TGameModuleHooks* hooks = &no_hooks;
bool ready = false;

constexpr int32_t kStartViewSize = 100;

void LoadNameList(TUnicodeStringList& list, const std::string& name) {
    const std::string file = LocalizeDataName(name);
    // An absent file empties the list, so a repeated set-up cannot keep the names of an earlier
    // one.
    if (DataFileExists(file)) list.LoadFromFile(file);
    else list.Clear();
}

} // namespace

void SetGameModuleHooks(TGameModuleHooks* h) { hooks = h != nullptr ? h : &no_hooks; }

// The phase number is also the number of its text, which the loading hook takes as Windows-1252
// bytes.
void ReportLoadingPhase(int32_t phase) { LoadingStepHook(phase, platform::Utf16ToCp1252(TextById(phase))); }

void InitGameModule() {
    if (ready) return;
    // The rules of the game are the start-up's (a mod switch loads them again).
    LoadGameOptions();
    hooks->LoadCampaignDefinition("Am");
    hooks->ScanCampaignSaves();
    LoadNameList(CounterTexts, "Texts\\Counters.wri");
    LoadNameList(BaseNames, "Texts\\BNames.wri");
    LoadNameList(CharacterNames, "Texts\\CharName.wri");
    if (IsJapanese) {
        LoadNameList(SurnameList, "Texts\\AllSurName.wri");
        LoadNameList(MaleNameList, "Texts\\AllMaleName.wri");
        LoadNameList(FemaleNameList, "Texts\\AllFemaleName.wri");
    } else {
        // Emptied explicitly, because an earlier set-up in Japanese may have filled them.
        SurnameList.Clear();
        MaleNameList.Clear();
        FemaleNameList.Clear();
    }
    hooks->CreateMinimap();
    ReportLoadingPhase(kPhaseSprites);
    hooks->LoadGameSprites();
    InitMoveCostTables();
    BuildSightTables();
    ClearCommandQueue();
    hooks->CreateMouseLayer();
    ViewLeft = ViewTop = 0;
    ViewWidth = ViewHeight = kStartViewSize;
    SAIL_clear_globals();
    RegisterScriptBuiltins();
    RegisterMcSteeringBuiltins();
    RegisterMcTaskBuiltins();
    hooks->LoadEffectOptions();
    hooks->InitGameView();
    hooks->LoadExplosionSounds();
    // The per-side flags: hold-free mode and the three run-away options.
    ScriptGameState.holdfreemode = false;
    // Options are walked by number, which relies on the enumeration running from 0 to
    // kSideGameOptionCount - 1 without gaps.
    for (int32_t side = 0; side < kSides; ++side)
        for (int32_t k = 0; k < kSideGameOptionCount; ++k)
            SetSideGameOption(side, static_cast<TSideGameOption>(k), false);
    ready = true;
}

bool GameModuleReady() { return ready; }
// Lowers the flag and releases nothing: the next InitGameModule works over the lists and tables
// already there.
void ForgetGameModule() { ready = false; }

} // namespace korv::session
