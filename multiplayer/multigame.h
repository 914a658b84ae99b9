#pragma once
// The description of the multiplayer game on this machine: the players with
// their lobby choices, the map, the options, the teams and sides. The session
// fills the player, option and identity fields from the server's messages;
// the lobby's start fills the sides and the team table. Not persisted.
#include "platform/net_address.h"
#include "platform/net_seal.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace korv::multiplayer {

constexpr int64_t kNoGame = std::numeric_limits<int64_t>::min();

struct tmultiplayer {
    std::string name; // at most 20
    uint8_t present = 0, computer = 0;
    int32_t nation = 0, team = 0, position = 0, sub2 = 0, side = 0, sub6 = 0;
    uint8_t sub8 = 0;
    platform::NetAddress address;
    // The player's public key (the server's player keys message): its
    // session's datagrams, and those of a server it runs, prove themselves with it.
    platform::SealPublicKey key{};
    uint8_t rowLocked = 0, loaded = 0, ready = 0, lagging = 0;
    int32_t lastCommand = 0;
    int16_t id = 0;
    std::string ladderName; // at most 32
    int32_t ladderUser = 0;
    std::array<uint8_t, 14> avatar{};
    uint8_t sex = 0, spectator = 0;
};

struct tmultiteam {
    std::string names;
    int32_t nation = -1, lobbyTeam = -1, startPosition = -1, sub6 = -1;
    int32_t memberCount = 0;
    std::array<int32_t, 12> members{};
    uint8_t chat = 1;
};

struct tmultigame {
    int64_t gameId = kNoGame;
    int32_t playerCount = 0;
    int32_t ownSlot = 0;
    std::string map;
    int32_t reserved = 0;
    std::array<tmultiplayer, 12> players{};
    std::array<int32_t, 30> options{};
    std::array<uint8_t, 9> teamLocations{}; // 1..8
    int32_t ownSide = -1;
    std::array<tmultiteam, 9> sides{}; // 1..8
    // Per lobby team 1..8: the number of sides, their start positions (1..8)
    // and their side colours (1..8).
    std::array<std::array<int32_t, 17>, 9> teams{};
    uint8_t ladder = 0;
};

} // namespace korv::multiplayer
