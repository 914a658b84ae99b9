// The 76 game variables: names and read-only flags, by number.
#include "script/game_variable_table.h"

namespace korv {

// Gives every game variable its script name and a flag that bars scripts from assigning it, with
// the array position serving as the variable's number. find_game_variable indexes entries 1 to 76
// by name, and game_variable_read_only reads the flag straight from the numbered entry. Entry 0
// only keeps number and position equal, and the lookup skips it. Moving or inserting a row
// renumbers all that follow, while the hooks and the bytecode operands select variables by number.
// For example, "all_units" is number 3 and read-only, so set_game_variable(3, ...) returns before
// reaching the hooks. A new row also needs kGameVariableCount raised.
const tgamevarentry game_variable_table[kGameVariableCount + 1] = {
    {"", true}, // no variable has number 0
    {"tick", false}, // 1
    {"your_side", false}, // 2
    {"all_units", true}, // 3
    {"multiplayer", true}, // 4
    {"multi_players", true}, // 5
    {"mp_game_type", true}, // 6
    {"mp_player_side", true}, // 7
    {"mp_player_team", true}, // 8
    {"mp_people", true}, // 9
    {"mp_names", true}, // 10
    {"mp_nations", true}, // 11
    {"mp_teams", true}, // 12
    {"mp_selectmsg", false}, // 13
    {"mp_with_score", false}, // 14
    {"mp_sides_teams", true}, // 15
    {"mp_sides_nations", true}, // 16
    {"mp_sides_positions", true}, // 17
    {"mp_sides_players_counts", true}, // 18
    {"mp_sides_players_names", true}, // 19
    {"uc_side", false}, // 20
    {"uc_nation", false}, // 21
    {"uc_x", false}, // 22
    {"uc_y", false}, // 23
    {"uc_direction", false}, // 24
    {"uc_placed", false}, // 25
    {"hc_name", false}, // 26
    {"hc_sex", false}, // 27
    {"hc_class", false}, // 28
    {"hc_attr", false}, // 29
    {"hc_basic_skills", false}, // 30
    {"hc_skills", false}, // 31
    {"hc_importance", false}, // 32
    {"hc_gallery", false}, // 33
    {"hc_face_number", false}, // 34
    {"hc_agressivity", false}, // 35
    {"hc_last_mission", false}, // 36
    {"vc_chassis", false}, // 37
    {"vc_control", false}, // 38
    {"vc_engine", false}, // 39
    {"vc_weapon", false}, // 40
    {"vc_fuel_battery", false}, // 41
    {"bc_type", false}, // 42
    {"bc_level", false}, // 43
    {"bc_kind1", false}, // 44
    {"bc_kind2", false}, // 45
    {"bc_tread", false}, // 46
    {"display_strings", false}, // 47
    {"debug_strings", false}, // 48
    {"com_queue", false}, // 49
    {"disable_prediction", false}, // 50
    {"enable_human_prediction", false}, // 51
    {"ingame_video", false}, // 52
    {"hide_interface_automaticaly", false}, // 53
    {"interface_hidden", false}, // 54
    {"stop_action", false}, // 55
    {"stop_talking", false}, // 56
    {"end_the_mission_allowed", false}, // 57
    {"stored_tick", false}, // 58
    {"dialogue_skipped", false}, // 59
    {"mission_result", false}, // 60
    {"gained_medals", false}, // 61
    {"missing_medals", false}, // 62
    {"end_of_mission", true}, // 63
    {"max_undisplayed_ticks", false}, // 64
    {"game_speed", false}, // 65
    {"SAIL_randseed", false}, // 66
    {"difficulty", false}, // 67
    {"mission_name", true}, // 68
    {"campaign_id", true}, // 69
    {"mission_number", true}, // 70
    {"music_nat", false}, // 71
    {"music_class", false}, // 72
    {"holdfreemode", true}, // 73
    {"autoenemy", false}, // 74
    {"godmode", false}, // 75
    {"hc_noskilllimit", false}, // 76
};

} // namespace korv
