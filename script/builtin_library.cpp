/*
 * Fills the table of built-in implementations that the script dispatcher calls from. One function
 * runs the families' registration functions in turn; in the families shown here, each looks up its
 * script names with FindBuiltin and hands the resulting numbers to RegisterBuiltin. All state
 * lives in that table, so this must run before a script makes its first built-in call. A number
 * left unbound ends in a runtime error when a script calls it.
 */
#include "script/builtin_library.h"

#include "script/builtins/attitude_camera_builtins.h"
#include "script/builtins/base_area_builtins.h"
#include "script/builtins/campaign_builtins.h"
#include "script/builtins/crate_builtins.h"
#include "script/builtins/creation_builtins.h"
#include "script/builtins/dialogue_builtins.h"
#include "script/builtins/economy_builtins.h"
#include "script/builtins/effect_builtins.h"
#include "script/builtins/environment_builtins.h"
#include "script/builtins/map_change_builtins.h"
#include "script/builtins/map_query_builtins.h"
#include "script/builtins/mine_builtins.h"
#include "script/builtins/mission_shape_builtins.h"
#include "script/builtins/multiplayer_builtins.h"
#include "script/builtins/nearest_sort_builtins.h"
#include "script/builtins/objective_builtins.h"
#include "script/builtins/prepare_builtins.h"
#include "script/builtins/research_builtins.h"
#include "script/builtins/result_builtins.h"
#include "script/builtins/seed_builtins.h"
#include "script/builtins/side_effect_builtins.h"
#include "script/builtins/sight_builtins.h"
#include "script/builtins/unit_filter.h"
#include "script/builtins/unit_property_builtins.h"
#include "script/builtins/unit_query_builtins.h"
#include "script/builtins/waypoint_builtins.h"
#include "script/com_builtins.h"
#include "script/list_mode_builtins.h"
#include "script/runtime_builtins.h"

namespace korv {

// RegisterBuiltin overwrites an existing binding without complaint, so if two families bind the
// same number, the one called later here wins. A new family needs its own call in this list, since
// including its header binds nothing.
void RegisterScriptBuiltins() {
    RegisterRuntimeBuiltins();
    RegisterComBuiltins();
    RegisterListModeBuiltins();
    RegisterCreationBuiltins();
    RegisterFilterBuiltins();
    RegisterNearestSortBuiltins();
    RegisterAttitudeCameraBuiltins();
    RegisterDialogueBuiltins();
    RegisterResultBuiltins();
    RegisterCampaignBuiltins();
    RegisterSeedBuiltins();
    RegisterUnitPropertyBuiltins();
    RegisterEconomyBuiltins();
    RegisterSightBuiltins();
    RegisterCrateBuiltins();
    RegisterObjectiveBuiltins();
    RegisterEnvironmentBuiltins();
    RegisterMapChangeBuiltins();
    RegisterEffectBuiltins();
    RegisterPrepareBuiltins();
    RegisterWaypointBuiltins();
    RegisterBaseAreaBuiltins();
    RegisterMapQueryBuiltins();
    RegisterMineBuiltins();
    RegisterResearchBuiltins();
    RegisterUnitQueryBuiltins();
    RegisterSideEffectBuiltins();
    RegisterMultiplayerBuiltins();
    RegisterMissionShapeBuiltins();
}

} // namespace korv
