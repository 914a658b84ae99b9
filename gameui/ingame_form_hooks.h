#pragma once
// The multiplayer game's own forms over the game screen: the chat line and
// the diplomacy dialog. The multiplayer layer installs them; the game screen
// creates them with itself, frees them with itself, opens the chat on Enter
// and the diplomacy on its diplomacy command, and has them laid out anew
// when a game starts. Unset, the chat and diplomacy open nothing.
#include <functional>

namespace korv {
class TDXForm;
} // namespace korv

namespace korv::gameui {

struct TInGameFormHooks {
    std::function<void()> CreateForms;
    std::function<void()> FreeForms;
    std::function<void()> ShowChat;
    // The chat line's form (none before it was made): a multiplayer game
    // that finishes while it is active sends it its close command.
    std::function<TDXForm*()> ChatForm;
    // Modal; returns when the dialog is closed.
    std::function<void()> ShowDiplomacy;
    // Forgets the layouts: the next showing lays the forms out again.
    std::function<void()> ResetLayouts;
};
extern TInGameFormHooks InGameFormHooks;

} // namespace korv::gameui
