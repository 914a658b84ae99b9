#include "behaviour/game_loop.h"

#include "behaviour/command_queue.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_pass.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impact_effects.h"
#include "world/combat/impacts.h"
#include "world/combat/wounds.h"
#include "world/ground.h"
#include "world/sides.h"
#include "world/statehash.h"
#include "world/visibility.h"

namespace korv {

namespace {
// Before the script machine (20).
constexpr uint32_t kUnitPassHashSection = 10;
constexpr uint32_t kSearchHashSection = 11;
TUnitWorldLinks unit_links;
TUnitObjMapHooks unit_objmap_hooks;
} // namespace

void RunSimulationTick() {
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
}

} // namespace korv
