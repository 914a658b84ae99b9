// The description parser over arbitrary bytes, and the start check over
// whatever it accepts: a format error may raise korv::Error, nothing else
// may go wrong.
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/lobby/start_check.h"
#include "platform/error.h"

using namespace korv;
using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    tmultidesc desc;
    try {
        ParseMultiDescBytes({data, size}, "fuzz.wri", desc);
    } catch (const Error&) {
        return 0;
    }
    // Four players: two lobby teams, random choices, the last a spectator.
    tmultigame game;
    game.gameId = static_cast<int64_t>(size);
    game.playerCount = 4;
    for (int32_t i = 0; i < 4; ++i) {
        tmultiplayer& p = game.players[static_cast<size_t>(i)];
        p.name.assign(1, 'p');
        p.team = 1 + i % 2;
        p.position = i / 2;
        p.sub8 = 1;
        p.spectator = i == 3;
    }
    StartCheck(game, desc);
    game.teamLocations = {0, 1, 2};
    StartCheck(game, desc);
    return 0;
}
