// Mission result, medal and multiplayer side built-ins.
#include "script/builtins/result_builtins.h"

#include <algorithm>

#include "core/lang.h"
#include "platform/codepage.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/mission_texts.h"
#include "script/game_state.h"
#include "script/session_info.h"

namespace korv {

namespace {

// Collects medals and the mission's outcome in the script game state, builds the victory screen's
// record from them, and tells whether a multiplayer side still has a player present. AddMedal
// appends to a gained or a missing list, and BuildMissionResult reads both when GiveMedals runs,
// so medals have to be added before that call. The outcome built-ins show nothing themselves: they
// leave a code and a text in mission_result.
constexpr int32_t kMedalSlots = 4;
constexpr int32_t kTextSavedGameLoaded = 489, kTextNoSavedGame = 490;

// The sign of the second argument picks the list and its size is the text variant: 2 is gained
// with variant 2, -3 is missing with variant 3, and 0 is treated as -1.
void add_medal(tvar&, TBuiltinArgs& a) {
    int32_t n = a.Int(2);
    if (n == 0) n = -1;
    tlocalvar pair;
    set_var_empty_list(pair);
    list_append_var(pair, a.Value(1));
    list_append_int(pair, n > 0 ? n : -n);
    tvar& medals = n > 0 ? ScriptGameState.gained_medals : ScriptGameState.missing_medals;
    // Makes sure the target is a list before the append, as it may not be one when the first medal
    // arrives.
    var_make_list(medals);
    list_append_var(medals, pair);
}

void give_medals(tvar&, TBuiltinArgs& a) {
    const TMissionResult result = BuildMissionResult(a.Str(1));
    TScriptPresentationHooks& out = ScriptPresentation();
    out.StopAllSounds();
    // The music class is set before the update is requested, so the update works with the new
    // class.
    ScriptGameState.music_class = 4;
    out.UpdateMusicNow();
    out.ShowVictory(result);
}

// Replaces any earlier request, so the last outcome asked for is the one kept. The value is always
// a two-item list of code and text, even when the text is empty.
void Request(int32_t code, const std::string& text) {
    tvar& result = ScriptGameState.mission_result;
    finalize_var(result);
    set_var_empty_list(result);
    list_append_int(result, code);
    tlocalvar t;
    set_var_text(t, text);
    list_append_var(result, t);
}

void you_win(tvar&, TBuiltinArgs&) { Request(1, ""); }
// The only outcome that carries a text from the script.
void you_lost(tvar&, TBuiltinArgs& a) { Request(-1, a.Str(1)); }
void you_did_something_extraordinary(tvar&, TBuiltinArgs&) { Request(2, ""); }
void you_win_in_multiplayer(tvar&, TBuiltinArgs&) { Request(11, ""); }
void you_lost_in_multiplayer(tvar&, TBuiltinArgs&) { Request(10, ""); }

void multiplayer_side_alive(tvar& r, TBuiltinArgs& a) {
    const int32_t s = a.Int(1);
    if (s < 1 || s > 8) return set_var_bool(r, false);
    // The side's own entry lists the slots of its players.
    const TScriptMultiGame& m = ScriptMultiGame;
    // Capped at 12 so that a larger count cannot lead the loop past the member entries it reads.
    const int32_t members = std::min<int32_t>(m.side_player_count[s - 1], 12);
    bool alive = false;
    for (int32_t k = 0; k < members; ++k) {
        const int32_t slot = m.side_members[s - 1][k];
        // Slot numbers outside the table are ignored; a single present player is enough to keep
        // the side alive.
        if (slot >= 0 && slot < static_cast<int32_t>(m.slot_present.size()) && m.slot_present[size_t(slot)]) alive = true;
    }
    set_var_bool(r, alive);
}

} // namespace

TMissionResult BuildMissionResult(const std::string& id) {
    const TTextList& texts = ScriptSession.texts;
    TMissionResult result;
    result.text = platform::Cp1252ToUtf16(FindResultText(texts, id));
    result.medal_count = kMedalSlots;
    int32_t slot = 0;
    // Gained medals come first. The slot counter runs on through both passes, so missing medals
    // fill the places that remain.
    for (const bool gained : {true, false}) {
        const tvar& medals = gained ? ScriptGameState.gained_medals : ScriptGameState.missing_medals;
        // A variable that never received a medal need not be a list, and is passed over.
        if (medals.kind != vk_list) continue;
        const tvar* items = list_items(medals);
        for (int32_t i = 0; i < medals.small && slot < kMedalSlots; ++i) {
            tlocalvar pair;
            // Works on a local copy, since var_make_list may convert the item.
            copy_var(pair, items[i]);
            var_make_list(pair);
            // An empty entry uses up no slot. An entry without a second item takes variant 1.
            if (pair.small == 0) continue;
            const int32_t variant = pair.small > 1 ? var_to_int(list_items(pair)[1]) : 1;
            const std::string name = var_to_string(list_items(pair)[0]);
            result.gained[slot] = gained;
            result.medal_text[slot] = platform::Cp1252ToUtf16(FindMedalText(texts, name, gained, variant));
            ++slot;
        }
    }
    const bool loaded = ScriptSession.saved_game_loaded;
    // Written after the loop, so the last slot always holds the saved-game medal and indexes 0 to
    // 2 are left for the script's medals. It counts as gained when no saved game was loaded.
    result.gained[kMedalSlots - 1] = !loaded;
    result.medal_text[kMedalSlots - 1] = TextById(loaded ? kTextSavedGameLoaded : kTextNoSavedGame);
    return result;
}

void RegisterResultBuiltins() {
    RegisterBuiltin(FindBuiltin("AddMedal"), add_medal);
    RegisterBuiltin(FindBuiltin("GiveMedals"), give_medals);
    RegisterBuiltin(FindBuiltin("YouWin"), you_win);
    RegisterBuiltin(FindBuiltin("YouLost"), you_lost);
    RegisterBuiltin(FindBuiltin("YouDidSomethingExtraordinary"), you_did_something_extraordinary);
    RegisterBuiltin(FindBuiltin("YouWinInMultiplayer"), you_win_in_multiplayer);
    RegisterBuiltin(FindBuiltin("YouLostInMultiplayer"), you_lost_in_multiplayer);
    RegisterBuiltin(FindBuiltin("MultiplayerSideAlive"), multiplayer_side_alive);
}

} // namespace korv
