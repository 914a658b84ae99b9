#pragma once
// What the script machine reads of the game session, which the session fills
// when it loads a mission or a saved game: the mission's name and number,
// the campaign, and the text and hint lists of the mission.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct TScriptSessionInfo {
    std::string mission_name; // the folder name below "Missions\"
    int32_t mission_number = 0;
    std::string campaign_id;
    int32_t campaign_index = 0;     // 0..4, names the dialogue waves' folder
    bool saved_game_loaded = false; // a saved game was loaded during this mission
    uint32_t game_seed = 0;         // the multiplayer game's shared seed
    bool quick_restart_saved = false; // the defeat dialog may offer a restart
    std::vector<std::string> texts;
    std::vector<std::string> hints;
    // The next mission a script chose (its number + 1), read by the end of
    // the mission when the chosen flag is set.
    int32_t next_mission = 0;
    bool next_mission_chosen = false;
};
extern TScriptSessionInfo ScriptSession;

} // namespace korv

namespace korv {

// The multiplayer game description as the session hands it over; cleared
// for a single-player game. Entries of -1 mean "none".
struct TScriptMultiGame {
    int32_t game_type = 0;
    int32_t player_side = 0;
    int32_t player_team = 0;
    int32_t people = 0;
    std::vector<int32_t> slot_nations;       // one per player slot
    int32_t team_in_use[8] = {};             // teams 1..8
    int32_t team_members[8][8] = {};         // non-zero entries are members
    int32_t side_team[8] = {};               // sides 1..8
    int32_t side_nation[8] = {};
    int32_t side_position[8] = {};
    int32_t side_player_count[8] = {};
    int32_t side_members[8][12] = {};         // the player slots (0-based) of each side's members
    std::vector<bool> slot_present;          // per player slot: still in the game
    int32_t options[30] = {};                // the game's options 0..29
    // The player slots as the network game keeps them, and which is ours.
    struct TPlayerSlot {
        std::string name;
        bool present = false, computer = false, spectator = false;
        int32_t team = 0, side = 0, sex = 0;
    };
    std::vector<TPlayerSlot> slots;
    int32_t own_slot = 0; // index into slots
    bool i_am_server = false;
};
extern TScriptMultiGame ScriptMultiGame;

} // namespace korv

namespace korv {

// What the map-change and quit built-ins ask of the game session. With
// nothing installed nothing changes.
class TScriptSessionHooks {
public:
    virtual ~TScriptSessionHooks() = default;
    // Records the next map and sets the change flag; the game screen makes
    // the switch later. A current campaign save becomes the next start's input.
    virtual void RequestMapChange(const std::string& /*map*/) {}
    // Where a map change leaves the campaign store for the next map: the
    // temporary file of the current profile's folder.
    virtual std::string CampaignTempFile() { return "TempSaves\\tmp.txt"; }
    // Starts the shut-down watchdog and asks the main window to close.
    virtual void QuitGame() {}
    // A chat line to every player of the network game.
    virtual void SendChatToPlayers(const std::string& /*text*/) {}
};
void SetScriptSessionHooks(TScriptSessionHooks* hooks); // null: the silent default
TScriptSessionHooks& ScriptSessionHooks();

} // namespace korv
