/*
 * Advances the simulation by one tick in a fixed order of stages and connects the unit behaviour
 * to the world model. InstallUnitBehaviour hands over the hooks, the hash sections and the reset
 * callback, which clears what the searches and the dialogue mode keep from one tick to the next.
 */
#include "behaviour/game_loop.h"

#include "behaviour/command_queue.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_pass.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impact_effects.h"
#include "world/combat/impacts.h"
#include "world/combat/wounds.h"
#include "world/map/ground.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/units/visibility.h"

namespace korv {

namespace {
// Before the script machine (20).
constexpr uint32_t kUnitPassHashSection = 10;
constexpr uint32_t kSearchHashSection = 11;
// Handed over by address, so it needs static lifetime.
TUnitWorldLinks unit_links;

// What the unit behaviour keeps between ticks starts again with a new world.
void ResetUnitBehaviour() {
    ResetSearchCredits();
    ResetSearchWorkFigures();
    PrepareSearchSweeps();
    JobResult = tjobresult{};
    DialogueMode = false;
}
TUnitObjMapHooks unit_objmap_hooks;
} // namespace

void RunSimulationTick() {
    // Pumped before the stop test, so commands are still processed while the action is stopped.
    PumpCommandQueue();
    if (ActionStopped) return;
    ++GameTick;
    if (GameTick % 5 == 0) RegrowGroundStep();
    UpdateAllUnits();
    CountDownMines();
    ProcessPendingImpacts();
    UpdateWoundsAndDeaths();
    AgeRemains();
    DecaySideAttackMemory();
    ExpireTemporarySights();
}

void InstallUnitBehaviour() {
    SetWorldLinks(&unit_links);
    SetObjMapHooks(&unit_objmap_hooks);
    RegisterStateHashExtension(kUnitPassHashSection, HashUnitPass);
    RegisterStateHashExtension(kSearchHashSection, HashSearchState);
    RegisterWorldReset(ResetUnitBehaviour);
    // Prepared here too, so the sweeps do not depend on a world reset having run.
    PrepareSearchSweeps();
}

} // namespace korv
