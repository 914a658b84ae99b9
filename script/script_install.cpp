#include "script/script_install.h"

#include "script/areas.h"
#include "script/blast_game_speed.h"
#include "script/event_raise.h"
#include "script/game_state.h"
#include "script/world_names.h"

namespace korv {

void InstallScriptHooks() {
    InstallScriptEventRaise();
    InstallWorldScriptNames();
    InstallScriptGameVariables();
    InstallScriptBlastSpeed();
    // An area order names one of the mission's areas.
    InstallAreaCommandHooks();
}

} // namespace korv
