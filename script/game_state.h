#pragma once
// The game state behind the game variables that the script machine keeps
// itself: the creation parameter records, the interface and dialogue
// switches, the mission result values and a few cheats; and the hooks
// through which a write reaches the parts above the world model.
#include <cstdint>
#include <string>

#include "script/value.h"
#include "world/sides/sides.h"

namespace korv {

constexpr uint8_t kDefaultDifficulty = 2;

struct TScriptGameState {
    // Unit record.
    int32_t uc_side = 1;
    uint8_t uc_nation = 1;
    int32_t uc_x = -1, uc_y = -1;
    uint8_t uc_direction = 0;
    uint8_t uc_placed = 0;
    int32_t uc_life = 1000;
    // Human record.
    std::string hc_name;
    uint8_t hc_sex = 1, hc_class = 1;
    int32_t hc_attr[2] = {10, 10};
    int32_t hc_basic_skills[4] = {};
    int32_t hc_skill_extra[4] = {};
    bool hc_extra_is_experience = false;
    uint8_t hc_importance = 0;
    std::string hc_gallery;
    int32_t hc_face_number = 0;
    int32_t hc_agressivity = 0;
    int32_t hc_last_mission = 0;
    uint8_t hc_noskilllimit = 0;
    uint8_t hc_crawl = 0, hc_speaker = 64; // the two creation bytes no variable shows
    // Vehicle record.
    int32_t vc_chassis = 1, vc_control = 1, vc_engine = 1, vc_weapon = 1, vc_fuel_battery = 100;
    // Building record.
    int32_t bc_type = 1;
    uint8_t bc_level = 0, bc_kind1 = 1, bc_kind2 = 1;
    bool bc_tread = true;
    int32_t bc_base = -1;  // -1: a base-founding building opens a base of its own
    int32_t bc_extra = 0;
    // Switches and values.
    bool mp_selectmsg = false;
    bool mp_with_score = false;
    tlocalvar display_strings, debug_strings;
    bool com_queue = false;
    bool prediction = true; // announced arrival of created crates
    bool enable_human_prediction = false;
    bool ingame_video = false;
    bool hide_interface_automaticaly = true;
    bool interface_hidden = false;
    bool stop_talking = false;
    bool end_the_mission_allowed = false;
    int32_t stored_tick = 0;
    tlocalvar mission_result, gained_medals, missing_medals;
    int32_t end_of_mission = 0;
    int32_t max_undisplayed_ticks = 15;
    int32_t game_speed = 4;
    // The speed the heaviest blast saved, given back at the end of its wave
    // (blast_game_speed.h). Not hashed: game_speed shows what it does.
    int32_t blast_saved_speed = 4;
    uint8_t difficulty = kDefaultDifficulty;
    int16_t music_nat = 0, music_class = 0;
    bool holdfreemode = false; // the interface keeps it current
    // The per-side script score counters (sides 1..8 at [0..7]).
    int32_t side_score[8] = {};
    // Set while a screen of the built-ins keeps the units' exclamations quiet.
    bool exclamations_off = false;
    // Whether the barks of units may come with their video (presentation:
    // read by the bark player only, so not part of the state hash).
    bool video_exclamations = true;
};
extern TScriptGameState ScriptGameState;

// What a game-variable write asks of the parts above the world model. With
// nothing installed nothing is shown.
class TScriptGameHooks {
public:
    virtual ~TScriptGameHooks() = default;
    // The show-everything flag of the viewer (2: everything, 0: the side's
    // view), kept in the world's game-wide state; the view shows the map by it.
    virtual void SetShowEverything(int32_t flag) { LocalShowEverything = static_cast<uint8_t>(flag); }
    virtual int32_t ShowEverything() { return LocalShowEverything; }
    // The local side changed: every unit is deselected and the portraits rebuilt.
    virtual void LocalSideChanged() {}
};
void SetScriptGameHooks(TScriptGameHooks* hooks);
TScriptGameHooks& ScriptGameHooks();

// The defaults of the four creation records.
void InitUnitCreation();
void InitHumanCreation();
void InitVehicleCreation();
void InitBuildingCreation();

// The values every script program starts with: the switches, the result
// values, the tags and the creation records' defaults.
void ResetScriptGameState();
// Makes get_game_variable and set_game_variable reach the state above.
void InstallScriptGameVariables();

} // namespace korv
