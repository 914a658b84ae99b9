/*
 * Wires up the simulation's hooks, the session's own share coming last because its answers go over
 * those of the libraries installed before it; a new installer must respect that order.
 */
#include "session/session_install.h"

#include "ai/ai_install.h"
#include "behaviour/behaviour_install.h"
#include "script/script_install.h"
#include "session/campaign/campaign_persistence.h"
#include "session/script_requests.h"
#include "session/session_hash.h"
#include "world/state/world_install.h"

namespace korv::session {

void InstallSessionHooks() {
    InstallSessionStateHash();
    InstallScriptSessionHooks();
    InstallCampaignPersistence();
}

void InstallSimulationHooks() {
    InstallWorldHooks();
    InstallBehaviourHooks();
    InstallScriptHooks();
    InstallAiHooks();
    InstallSessionHooks();
}

} // namespace korv::session
