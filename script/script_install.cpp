#include "script/script_install.h"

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
}

} // namespace korv
