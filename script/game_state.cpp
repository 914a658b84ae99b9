// The 76 game variables over the world's state and the script game state.
#include "script/game_state.h"

#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/codepage.h"
#include "script/builtins/dialogue_builtins.h"
#include "script/builtins/seed_builtins.h"
#include "script/game_variable_table.h"
#include "script/runtime.h"
#include "script/session_info.h"
#include "script/unit_tags.h"
#include "world/combat/damage.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv {

// The single copy of the state. The variable hooks below, the Init functions and
// ResetScriptGameState all work on it directly, so a change through one is seen at once by the
// others.
TScriptGameState ScriptGameState;
// Read here as the source of the multiplayer variables and never written: a script can't change
// any of it by assigning a variable, and ResetScriptGameState leaves it as it is.
TScriptMultiGame ScriptMultiGame;

namespace {

// Variable 66 reads and writes the seed of this one stream, so both cases must name the same
// number, or a script could not put back a seed it had read.
constexpr TRandomStream kScriptRandomStream = 15;

// Stands in while nothing is installed. Its base-class methods still store the show-everything
// flag and ignore the change of side, so game_hooks is never null and callers need no check.
TScriptGameHooks silent_game_hooks;
TScriptGameHooks* game_hooks = &silent_game_hooks;

// Scripts see 0 where the multiplayer tables hold -1; other values pass unchanged.
int32_t none_for_minus_one(int32_t v) { return v == -1 ? 0 : v; }

// Replaces result with a new list of count integers. With map_minus_one set, {2, -1, 0} becomes
// [2, 0, 0], so a script can't tell a stored -1 from a stored 0.
void int_list(tvar& result, const int32_t* values, int32_t count, bool map_minus_one) {
    set_var_empty_list(result);
    for (int32_t i = 0; i < count; ++i) list_append_int(result, map_minus_one ? none_for_minus_one(values[i]) : values[i]);
}

// Up to count elements of a list value into ints, in order; the rest stay.
void take_ints(const tvar& value, int32_t* target, int32_t count) {
    // The conversion to a list is done on a copy, because value belongs to the caller and must not
    // change its kind.
    tlocalvar list;
    copy_var(list, value);
    var_make_list(list);
    const tvar* items = list_items(list);
    // Stops at the shorter of the two lengths, and target keeps its old numbers beyond that.
    // Writing [12] to hc_attr holding {10, 10} gives {12, 10}, and an empty list changes nothing.
    for (int32_t i = 0; i < count && i < list.small; ++i) target[i] = var_to_int(items[i]);
}

// Changes the viewed side. Side 0 switches show-everything on (flag 2) and sides 1 to 8 switch it
// off. LocalSide must be stored before the visibility refresh, which works for the local side, and
// the hook is told last, when the world side of the change is done.
void write_your_side(int32_t v) {
    // An unchanged side costs no refresh and deselects nothing; a side outside 0 to 8 is ignored,
    // which also keeps the cast to a byte from wrapping.
    if (v == LocalSide || v < 0 || v > 8) return;
    game_hooks->SetShowEverything(v == 0 ? 2 : 0);
    LocalSide = static_cast<uint8_t>(v);
    RefreshLocalVisibility();
    SnapshotGroundState();
    ObjMapHooks().ClearFogObjects();
    game_hooks->LocalSideChanged();
}

// Maps variable numbers to state. The object holds no data of its own. The case numbers are the
// contract with the scripts' variables, so a number must mean the same thing in Read and in Write.
class TScriptGameVariables : public TGameVariableHooks {
public:
    void Read(int32_t n, tvar& r) override {
        TScriptGameState& s = ScriptGameState;
        const TScriptMultiGame& m = ScriptMultiGame;
        switch (n) {
        case 1: set_var_int(r, script_time()); break;
        case 2: set_var_int(r, LocalSide); break;
        case 3:
            set_var_empty_list(r);
            // Objects are numbered from 1, so the bound is inclusive. Numbers with no object, or
            // with one that is not placed, are left out, and the list comes out in ascending
            // order.
            for (int32_t i = 1; i <= ObjectCount; ++i) {
                const tjednotka* o = GetObjectByNumber(i);
                if (o && o->placed) list_append_int(r, i);
            }
            break;
        case 4: set_var_bool(r, MultiplayerGame != 0); break;
        case 5: {
            int32_t players = 0;
            // Counts sides that have players, not the players themselves: side counts of 2, 0 and
            // 1 give 2.
            for (int32_t c : m.side_player_count) players += c > 0 ? 1 : 0;
            set_var_int(r, players);
            break;
        }
        case 6: set_var_int(r, m.game_type); break;
        case 7: set_var_int(r, m.player_side); break;
        case 8: set_var_int(r, m.player_team); break;
        case 9: set_var_int(r, m.people); break;
        case 11: int_list(r, m.slot_nations.data(), static_cast<int32_t>(m.slot_nations.size()), false); break;
        case 12:
            set_var_empty_list(r);
            for (int32_t t = 0; t < 8; ++t) {
                // Teams not in use are skipped, so a position in the result is not a team number:
                // with only teams 0 and 2 in use, the second element belongs to team 2.
                if (m.team_in_use[t] == 0) continue;
                tvar team;
                set_var_empty_list(team);
                for (int32_t member : m.team_members[t])
                    if (member != 0) list_append_int(team, member);
                list_push_back_moved(r, team);
            }
            break;
        case 13: set_var_bool(r, s.mp_selectmsg); break;
        case 14: set_var_bool(r, s.mp_with_score); break;
        // This list and the next two show -1 as 0; the player counts of variable 18 are passed on
        // as stored.
        case 15: int_list(r, m.side_team, 8, true); break;
        case 16: int_list(r, m.side_nation, 8, true); break;
        case 17: int_list(r, m.side_position, 8, true); break;
        case 18: int_list(r, m.side_player_count, 8, false); break;
        case 19:
            set_var_empty_list(r);
            // Adds an entry for each of the eight sides, even one without a name, so that the
            // position in the list gives the side.
            for (int32_t side = 1; side <= 8; ++side) {
                tvar name;
                set_var_text(name, platform::Utf16ToCp1252(GetTeamPlayerNames(side)));
                list_push_back_moved(r, name);
            }
            break;
        case 20: set_var_int(r, s.uc_side); break;
        case 21: set_var_int(r, s.uc_nation); break;
        case 22: set_var_int(r, s.uc_x); break;
        case 23: set_var_int(r, s.uc_y); break;
        case 24: set_var_int(r, s.uc_direction); break;
        case 25: set_var_bool(r, s.uc_placed != 0); break;
        case 26: set_var_text(r, s.hc_name); break;
        case 27: set_var_int(r, s.hc_sex); break;
        case 28: set_var_int(r, s.hc_class); break;
        case 29: int_list(r, s.hc_attr, 2, false); break;
        case 30: int_list(r, s.hc_basic_skills, 4, false); break;
        case 31: {
            int32_t skills[4];
            // Scripts see the total of basic and extra skill, while the two parts are stored
            // apart. Adding as unsigned makes huge script values wrap instead of overflowing a
            // signed integer.
            for (int i = 0; i < 4; ++i)
                skills[i] = static_cast<int32_t>(static_cast<uint32_t>(s.hc_basic_skills[i]) + static_cast<uint32_t>(s.hc_skill_extra[i]));
            int_list(r, skills, 4, false);
            break;
        }
        case 32: set_var_int(r, s.hc_importance); break;
        case 33: set_var_text(r, s.hc_gallery); break;
        case 34: set_var_int(r, s.hc_face_number); break;
        case 35: set_var_int(r, s.hc_agressivity); break;
        case 36: set_var_int(r, s.hc_last_mission); break;
        case 37: set_var_int(r, s.vc_chassis); break;
        case 38: set_var_int(r, s.vc_control); break;
        case 39: set_var_int(r, s.vc_engine); break;
        case 40: set_var_int(r, s.vc_weapon); break;
        case 41: set_var_int(r, s.vc_fuel_battery); break;
        case 42: set_var_int(r, s.bc_type); break;
        case 43: set_var_int(r, s.bc_level); break;
        case 44: set_var_int(r, s.bc_kind1); break;
        case 45: set_var_int(r, s.bc_kind2); break;
        case 46: set_var_bool(r, s.bc_tread); break;
        case 47: copy_var(r, s.display_strings); break;
        case 48: copy_var(r, s.debug_strings); break;
        case 49: set_var_bool(r, s.com_queue); break;
        // The variable is the opposite of the stored flag, here and in Write. After a reset
        // prediction is true, so the variable reads false.
        case 50: set_var_bool(r, !s.prediction); break;
        case 51: set_var_bool(r, s.enable_human_prediction); break;
        case 52: set_var_bool(r, s.ingame_video); break;
        case 53: set_var_bool(r, s.hide_interface_automaticaly); break;
        case 54: set_var_bool(r, s.interface_hidden); break;
        case 55: set_var_bool(r, ActionStopped); break;
        case 56: set_var_bool(r, s.stop_talking); break;
        case 57: set_var_bool(r, s.end_the_mission_allowed); break;
        case 58: set_var_int(r, s.stored_tick); break;
        case 59: set_var_bool(r, dialogue_skipped); break;
        case 60: copy_var(r, s.mission_result); break;
        case 61: copy_var(r, s.gained_medals); break;
        case 62: copy_var(r, s.missing_medals); break;
        case 63: set_var_int(r, s.end_of_mission); break;
        case 64: set_var_int(r, s.max_undisplayed_ticks); break;
        case 65: set_var_int(r, s.game_speed); break;
        case 66: set_var_int(r, StreamSeed(kScriptRandomStream)); break;
        case 67: set_var_int(r, s.difficulty); break;
        case 71: set_var_int(r, s.music_nat); break;
        case 72: set_var_int(r, s.music_class); break;
        case 73: set_var_bool(r, s.holdfreemode); break;
        case 74: set_var_bool(r, AutoEnemy); break;
        case 75: set_var_bool(r, GodMode); break;
        case 76: set_var_bool(r, s.hc_noskilllimit != 0); break;
        // Nothing is put into r here, so it keeps what the caller passed in.
        default: break; // 10, 68, 69, 70 read as none
        }
    }

    void Write(int32_t n, const tvar& v) override {
        TScriptGameState& s = ScriptGameState;
        // Both conversions are made up front for every variable, even those that hold text or a
        // list; the cases that need the full value go back to v.
        int32_t i = var_to_int(v);
        bool b = var_to_bool(v);
        // Keeps the lowest byte instead of clamping: 257 is stored as 1 and -1 as 255.
        auto low8 = [i] { return static_cast<uint8_t>(static_cast<uint32_t>(i) & 0xffu); };
        // Keeps the lowest 16 bits with their sign: 40000 is stored as -25536.
        auto low16 = [i] { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(i) & 0xffffu)); };
        switch (n) {
        // GameTick itself is not moved; only the script's offset to it changes. Writing 100 at
        // tick 250 stores -150. The unsigned subtraction wraps for extreme values.
        case 1: script_tick_offset = static_cast<int32_t>(static_cast<uint32_t>(i) - static_cast<uint32_t>(GameTick)); break;
        case 2: write_your_side(i); break;
        case 13: s.mp_selectmsg = b; break;
        case 14: s.mp_with_score = b; break;
        case 20: s.uc_side = i; break;
        case 21: s.uc_nation = low8(); break;
        case 22: s.uc_x = i; break;
        case 23: s.uc_y = i; break;
        case 24: s.uc_direction = low8(); break;
        case 25: s.uc_placed = b ? 1 : 0; break;
        case 26: s.hc_name = var_to_string(v); break;
        case 27: s.hc_sex = low8(); break;
        case 28: s.hc_class = low8(); break;
        case 29: take_ints(v, s.hc_attr, 2); break;
        case 30: take_ints(v, s.hc_basic_skills, 4); break;
        case 31: {
            int32_t skills[4];
            int32_t given = 0;
            {
                // This list serves only to learn how many elements were given, at most four. The
                // skills array starts uninitialised, so the steps below must not go past that
                // count.
                tlocalvar list;
                copy_var(list, v);
                var_make_list(list);
                given = list.small < 4 ? list.small : 4;
            }
            take_ints(v, skills, given);
            for (int32_t k = 0; k < given; ++k) {
                // The script writes totals and the extra part is what exceeds the basic skill:
                // with basic 3, writing 5 stores 2, while writing 1 stores 0 and reads back as 3.
                // The basic skills of variable 30 must therefore be set first, as changing them
                // later shifts the totals.
                int32_t extra = static_cast<int32_t>(static_cast<uint32_t>(skills[k]) - static_cast<uint32_t>(s.hc_basic_skills[k]));
                s.hc_skill_extra[k] = extra < 0 ? 0 : extra;
            }
            s.hc_extra_is_experience = false;
            break;
        }
        case 32: s.hc_importance = low8(); break;
        case 33: s.hc_gallery = var_to_string(v); break;
        case 34: s.hc_face_number = i; break;
        case 35: s.hc_agressivity = i; break;
        case 36: s.hc_last_mission = i; break;
        case 37: s.vc_chassis = i; break;
        case 38: s.vc_control = i; break;
        case 39: s.vc_engine = i; break;
        case 40: s.vc_weapon = i; break;
        case 41: s.vc_fuel_battery = i; break;
        case 42: s.bc_type = i; break;
        case 43: s.bc_level = low8(); break;
        case 44: s.bc_kind1 = low8(); break;
        case 45: s.bc_kind2 = low8(); break;
        case 46: s.bc_tread = b; break;
        case 47: copy_var(s.display_strings, v); break;
        case 48: copy_var(s.debug_strings, v); break;
        case 49: s.com_queue = b; break;
        case 50: s.prediction = !b; break;
        case 51: s.enable_human_prediction = b; break;
        case 52: s.ingame_video = b; break;
        case 53: s.hide_interface_automaticaly = b; break;
        case 54: s.interface_hidden = b; break;
        case 55: ActionStopped = b; break;
        case 56: s.stop_talking = b; break;
        case 57: s.end_the_mission_allowed = b; break;
        case 58: s.stored_tick = i; break;
        case 59: dialogue_skipped = b; break;
        case 60: copy_var(s.mission_result, v); break;
        case 61: copy_var(s.gained_medals, v); break;
        case 62: copy_var(s.missing_medals, v); break;
        case 64: s.max_undisplayed_ticks = i; break;
        // Takes any integer without a range check, so code that uses the speed as an index must
        // check it, as DialoguePauseFor does.
        case 65: s.game_speed = i; break;
        case 66: SetStreamSeed(kScriptRandomStream, i); break;
        case 67: {
            uint8_t d = low8();
            // The clamp to 1 to 3 comes after the cut to one byte: 5 and -1 (255) both give 3,
            // while 256 becomes 0 and so gives 1.
            s.difficulty = d < 1 ? 1 : (d > 3 ? 3 : d);
            break;
        }
        case 71: s.music_nat = low16(); break;
        case 72: s.music_class = low16(); break;
        case 74: AutoEnemy = b; break;
        case 75: GodMode = b; break;
        case 76: s.hc_noskilllimit = b ? 1 : 0; break;
        // Writes to variables that can only be read end here without an error: 3 to 12, 15 to 19,
        // 63 and 73, along with the numbers that Read does not know.
        default: break;
        }
    }
};

TScriptGameVariables game_variables;

} // namespace

// Only the pointer is kept, so the caller still owns the hooks and must pass null, which brings
// back the silent ones, before destroying them.
void SetScriptGameHooks(TScriptGameHooks* hooks) { game_hooks = hooks ? hooks : &silent_game_hooks; }
TScriptGameHooks& ScriptGameHooks() { return *game_hooks; }

// These values repeat the initialisers in TScriptGameState, so a changed default has to be changed
// in both places. The life value has no variable number and can't be set through Write.
void InitUnitCreation() {
    TScriptGameState& s = ScriptGameState;
    s.uc_placed = 0;
    s.uc_x = -1;
    s.uc_y = -1;
    s.uc_direction = 0;
    s.uc_side = 1;
    s.uc_nation = 1;
    s.uc_life = 1000;
}

// Importance, face number, aggressiveness and the skill-limit switch keep
// their values.
void InitHumanCreation() {
    TScriptGameState& s = ScriptGameState;
    s.hc_name.clear();
    s.hc_sex = 1;
    s.hc_class = 1;
    s.hc_attr[0] = s.hc_attr[1] = 10;
    for (int32_t& v : s.hc_basic_skills) v = 0;
    // Cleared along with the basic skills, since variable 31 shows the sum of both and would
    // otherwise not read as zeros.
    for (int32_t& v : s.hc_skill_extra) v = 0;
    s.hc_gallery.clear();
    s.hc_last_mission = 0;
    s.hc_extra_is_experience = false;
    s.hc_crawl = 0;
    s.hc_speaker = 64;
}

void InitVehicleCreation() {
    TScriptGameState& s = ScriptGameState;
    s.vc_chassis = s.vc_engine = s.vc_control = s.vc_weapon = 1;
    s.vc_fuel_battery = 100;
}

// Leaves bc_tread alone; ResetScriptGameState sets that one itself after calling this.
void InitBuildingCreation() {
    TScriptGameState& s = ScriptGameState;
    s.bc_type = 1;
    s.bc_level = 0;
    s.bc_kind1 = s.bc_kind2 = 1;
    s.bc_base = -1;
    s.bc_extra = 0;
}

// The pause after a spoken line: only the German voice set leaves one, a
// share of the tick length of the game speed; none in a multiplayer game.
static int16_t DialoguePauseFor(int32_t speed) {
    // One entry for each speed from 0 to 7. At speed 4 the pause is 35 / 2 + 1 = 18, the division
    // dropping the half.
    static constexpr int16_t kSpeedTicks[8] = {20, 13, 18, 25, 35, 49, 67, 96};
    if (MultiplayerGame != 0 || LangCode != "#GER" || speed < 0 || speed > 7) return 0;
    return static_cast<int16_t>(kSpeedTicks[speed] / 2 + 1);
}

void ResetScriptGameState() {
    TScriptGameState& s = ScriptGameState;
    ResetInfoSlots();
    set_var_empty_list(s.display_strings);
    set_var_empty_list(s.debug_strings);
    s.mp_selectmsg = false;
    s.mp_with_score = false;
    s.com_queue = false;
    s.prediction = true;
    s.enable_human_prediction = false;
    s.ingame_video = false;
    s.hide_interface_automaticaly = true;
    s.interface_hidden = false;
    SetDialogueSwitches(false);
    s.stop_talking = false;
    s.end_the_mission_allowed = false;
    s.stored_tick = 0;
    // The result is emptied altogether, while the two medal variables start as empty lists that
    // can be added to.
    finalize_var(s.mission_result);
    set_var_empty_list(s.gained_medals);
    set_var_empty_list(s.missing_medals);
    s.end_of_mission = 0;
    for (int32_t& score : s.side_score) score = 0;
    s.exclamations_off = false;
    s.video_exclamations = true;
    s.max_undisplayed_ticks = 15;
    // The difficulty is the one the start of the game chose (the session:
    // the campaign's, else the default): a script's start, and so a
    // restarted mission, keeps it; a loaded game reads its own back.
    LastSpokenLineNumber = 0;
    s.music_nat = 0;
    s.music_class = 0;
    InitUnitCreation();
    InitHumanCreation();
    InitVehicleCreation();
    InitBuildingCreation();
    s.bc_tread = true;
    AutoEnemy = false;
    GodMode = false;
    // Undoes any earlier write to variable 1.
    script_tick_offset = 0;
    dialogue_pause = DialoguePauseFor(s.game_speed);
    s.game_speed = 4;
    s.blast_saved_speed = 4;
    dialogue_skipped = false;
    clear_tags();
}

// The hooks object is static, so the pointer handed over stays valid while the program runs.
// Installing it resets no values; that is the work of ResetScriptGameState.
void InstallScriptGameVariables() { SetGameVariableHooks(&game_variables); }

} // namespace korv
