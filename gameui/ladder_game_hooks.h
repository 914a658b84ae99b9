#pragma once
// What the game screen's quit asks of a ladder game, which the multiplayer
// layer installs: whether the running game is a ladder game, and its
// end-of-game report for a player who quits (result 4), whose reply is "OK"
// on success. Unset, no game is a ladder game.
#include <functional>
#include <string>

namespace korv::gameui {

struct TLadderGameHooks {
    std::function<bool()> LadderGame;
    std::function<std::string()> QuitReport;
};
extern TLadderGameHooks LadderGameHooks;

} // namespace korv::gameui
