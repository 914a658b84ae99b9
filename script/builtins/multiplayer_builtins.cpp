// Multiplayer query built-ins.
#include "script/builtins/multiplayer_builtins.h"

#include <set>

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

using TSlot = TScriptMultiGame::TPlayerSlot;

// Answers mission scripts' questions about the network game from ScriptMultiGame, reading the
// record afresh on each call. The counts take our own slot and team from OwnSlot and OwnTeam and
// filter the slot list, while the by-side queries pass their argument on to the sides module. One
// built-in sends a chat line instead of returning a value. An own_slot outside the slot list gives
// null here, so callers must test for it.
const TSlot* OwnSlot() {
    const TScriptMultiGame& m = ScriptMultiGame;
    return m.own_slot >= 0 && m.own_slot < static_cast<int32_t>(m.slots.size()) ? &m.slots[m.own_slot] : nullptr;
}

// Counts the slots other than ours (when `others`) that pass the test.
template <typename F> int32_t CountSlots(bool others, F&& pass) {
    // The own slot is left out by its index, so an own_slot outside the list leaves nothing out
    // even with `others`.
    const TScriptMultiGame& m = ScriptMultiGame;
    int32_t n = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(m.slots.size()); ++k)
        if (!(others && k == m.own_slot) && pass(m.slots[k])) ++n;
    return n;
}

// Team 0 stands in when we have no slot; the counts below then compare against 0.
int32_t OwnTeam() {
    const TSlot* own = OwnSlot();
    return own != nullptr ? own->team : 0;
}

void i_am_server(tvar& r, TBuiltinArgs&) { set_var_bool(r, ScriptMultiGame.i_am_server); }

void player_count(tvar& r, TBuiltinArgs&) {
    set_var_int(r, CountSlots(true, [](const TSlot& s) { return s.present && !s.spectator; }));
}

// Sends nothing without a slot of our own or as a spectator, and does not write the result.
void loose_message(tvar&, TBuiltinArgs&) {
    const TSlot* own = OwnSlot();
    if (own == nullptr || own->spectator) return;
    ScriptSessionHooks().SendChatToPlayers("Player " + own->name + " was defeated");
}

// Our own slot needs no exclusion, as its team equals `team`. With own team 2 and present players
// in teams 1, 2, 3 and 3 the result is 3.
void enemy_count(tvar& r, TBuiltinArgs&) {
    const int32_t team = OwnTeam();
    set_var_int(r, CountSlots(false, [&](const TSlot& s) { return s.present && !s.spectator && s.team != team; }));
}

// Here our own slot would pass the team test, so it has to be left out by index.
void friends_count(tvar& r, TBuiltinArgs&) {
    const int32_t team = OwnTeam();
    set_var_int(r, CountSlots(true, [&](const TSlot& s) { return s.present && !s.spectator && s.team == team; }));
}

void teams_count(tvar& r, TBuiltinArgs&) {
    const int32_t own = OwnTeam();
    // The set counts a team once however many slots share it: own team 1 and slots in teams 1, 2,
    // 2, 3 and 0 give {2, 3}, so 2.
    std::set<int32_t> teams;
    for (const TSlot& s : ScriptMultiGame.slots)
        if (!s.spectator && s.team >= 1 && s.team <= 8 && s.team != own) teams.insert(s.team);
    set_var_int(r, static_cast<int32_t>(teams.size()));
}

void player_side_num(tvar& r, TBuiltinArgs& a) { set_var_int(r, GetPlayerSideNum(a.Int(1))); }
void player_sex(tvar& r, TBuiltinArgs& a) { set_var_int(r, GetPlayerSex(a.Int(1))); }
void player_is_spec(tvar& r, TBuiltinArgs& a) { set_var_bool(r, GetPlayerIsSpec(a.Int(1))); }
void player_is_comp(tvar& r, TBuiltinArgs& a) { set_var_bool(r, GetPlayerIsComp(a.Int(1))); }

void i_am_spec(tvar& r, TBuiltinArgs&) {
    const TSlot* own = OwnSlot();
    set_var_bool(r, own != nullptr && own->spectator);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterMultiplayerBuiltins() {
    Bind("IAmServer", i_am_server);
    Bind("PlayerCount", player_count);
    Bind("Multiplayer_Loose_Message", loose_message);
    Bind("EnemyCount", enemy_count);
    Bind("FriendsCount", friends_count);
    Bind("TeamsCount", teams_count);
    Bind("Multiplayer_GetPlayerSideNum", player_side_num);
    Bind("Multiplayer_GetPlayerSex", player_sex);
    Bind("Multiplayer_GetPlayerIsSpec", player_is_spec);
    Bind("IAmSpec", i_am_spec);
    Bind("Multiplayer_GetPlayerIsComp", player_is_comp);
}

} // namespace korv
