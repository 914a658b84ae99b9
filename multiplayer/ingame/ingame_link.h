#pragma once
// What the chat line and the diplomacy dialog need of the multiplayer
// session: the game description (sides, members, chat flags, lobby teams),
// the names of the map's teams, a place to keep the chat flags the dialog
// chose, and the chat's send. The attitudes and allied-victory flags are
// read from the world and changed only by diplomacy commands.
#include "multiplayer/multigame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korv::multiplayer {

class TMulti;

class TInGameLink {
public:
    virtual ~TInGameLink() = default;
    virtual tmultigame Game() = 0;
    // The chat flag of every side 1..8 (index 0 unused).
    virtual void StoreChatFlags(const std::array<uint8_t, 9>& flags) = 0;
    // A typed chat text (8-bit) to the session's chat.
    virtual void SendChat(const std::string& text) = 0;
};

// The link over a session.
std::unique_ptr<TInGameLink> SessionInGameLink(TMulti& session);

// The link the forms use: the one set (tests), else one over the program's
// session; null when there is neither.
TInGameLink* InGameLink();
void SetInGameLink(TInGameLink* link);

// The name of lobby team a (1..8) of the chosen map; the lobby that parses
// the map description sets it. Unset, a team is named by its number.
extern std::function<std::u16string(int32_t team)> MapTeamName;
std::u16string TeamName(int32_t team);

} // namespace korv::multiplayer
