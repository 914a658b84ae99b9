/*
 * Sets the world's globals to their start values and takes a finished world apart.
 * InitWorldGlobals seeds the random streams and then runs ResetWorldGlobals, which ends by calling
 * the hooks gathered through RegisterWorldReset. DestroyAllObjects empties the world but does not
 * itself put the side tables, options or tick back.
 */
#include "world/state/world_reset.h"

#include <vector>

#include "core/lang.h"
#include "core/random.h"
#include "world/combat/combat_state.h"
#include "world/economy/base_services.h"
#include "world/economy/bases.h"
#include "world/info/speaker_line.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/destruction.h"
#include "world/units/environment.h"
#include "world/units/position_index.h"
#include "world/units/visibility.h"

namespace korv {

namespace {
// Built on the first call, so a registration during another file's static initialisation already
// finds the list.
std::vector<TWorldResetHook>& ResetHooks() {
    static std::vector<TWorldResetHook> hooks;
    return hooks;
}
} // namespace

void RegisterWorldReset(TWorldResetHook reset) {
    auto& hooks = ResetHooks();
    for (TWorldResetHook h : hooks)
        if (h == reset) return;
    hooks.push_back(reset);
}

void ResetWorldGlobals() {
    ForgetSpeakerState();
    ClearObjectTable();
    InvalidatePositionIndex();
    ClearBasesAndMarks();
    for (auto& e : EnvElements) e = nullptr;
    EnvElementCount = 0;
    // The old scratch records go before new ones take their place, so repeated resets do not pile
    // them up.
    delete ScratchHuman;
    delete ScratchVehicle;
    delete ScratchBuilding;
    ScratchHuman = static_cast<tclovek*>(NewObjectRecord(kKindHuman));
    ScratchVehicle = static_cast<tvehicle*>(NewObjectRecord(kKindVehicle));
    ScratchBuilding = static_cast<tbuilding*>(NewObjectRecord(kKindBuilding));
    ScratchHuman->kind = 0; // zero-filled, as the scratch records are
    ScratchVehicle->kind = 0;
    ScratchBuilding->kind = 0;
    InitSideSlots();
    InitResearchTables();
    InitSideAttitudes();
    LoadingGameState = false;
    PlacementSkipsLinkTest = false;
    CreatingObject = false;
    const uint8_t options[5] = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) GameOptions[i] = options[i];
    ImpactCodeValue = 4;
    UpdatingObjectNumber = 0;
    DeferredDestroyNumber = 0;
    LocalSide = 0;
    LocalShowEverything = 0;
    GameTick = 0;
    MultiplayerGame = 0;
    CurrentArtifactSlot = 1;
    ActiveObject = nullptr;
    FocusObject2 = nullptr;
    InfoRefreshRequested = false;
    InfoFullRefreshRequested = false;
    GamePlayers.clear();
    ResetSideOptionTables();
    // Sight sources and the battle's leftovers belong to the world that ended.
    ClearTemporarySights();
    ClearCombatState();
    // Hooks run last, in order of registration, and so find the world's own values already reset.
    for (TWorldResetHook reset : ResetHooks()) reset();
}

void InitWorldGlobals() {
    CampaignNationHook = GetCampaignNation;
    RandomizeShared();
    // Needs the shared seed that RandomizeShared has just set.
    SeedRandomStreams(SharedRandSeed);
    ResetWorldGlobals();
}


void DestroyAllObjects() {
    TObjMapHooks& hooks = ObjMapHooks();
    hooks.ClearGroundSpots();
    hooks.RemoveAllRemains();
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) destroy_unit(ObjectTable[i], false);
    // The head is read afresh on each pass, because destroying an object may take its node off the
    // list.
    while (NegativeObjects != nullptr) {
        pjednotka o = NegativeObjects->obj;
        destroy_unit(o, true);
        if (NegativeObjects != nullptr && NegativeObjects->obj == o) UnlinkNegativeObject(o); // never loop
    }
    DestroyAllEnvironmentElements();
    hooks.RemoveAllBattleFlags();
    // Zeroed only after the table loop above, which is bounded by this count.
    ObjectCount = 0;
    ClearBases();
    FreeMapGrid(CurrentMap);
}

} // namespace korv
