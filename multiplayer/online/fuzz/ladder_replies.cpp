// The clan ladder's replies, and the master server's to a game announce,
// through the program's own clients: each request is answered by the next
// reply of the input.
//
// The input is records (multiplayer/fuzz/records.h): each payload is queued
// as a reply body (with bit 6 of the selector, as a failed request whose
// error text it is). Bit 7 then makes the request that bits 0-2 name: 0 the
// status check, 1 a login (two requests), 2 the start of a ladder game, 3
// its end (tried up to three times, the record's kind its result code), 4
// the end of a game gone invalid, 5 the game's announce, 6 and 7 its
// removal. A request with no reply left fails as a connection that broke;
// the replies a request leaves are dropped.
#include "multiplayer/fuzz/records.h"
#include "multiplayer/online/fuzz/queued_replies.h"
#include "multiplayer/online/ladder_client.h"

using namespace korv;
using namespace korv::multiplayer;
using namespace korv::multiplayer::fuzz;

namespace {

// Three players of a ladder game, each on a side of its own, on two teams.
tmultigame LadderGame() {
    tmultigame game;
    game.playerCount = 3;
    game.ownSlot = 1;
    game.map = "Skirmish";
    for (int i = 0; i < 3; ++i) {
        tmultiplayer& p = game.players[size_t(i)];
        p.name = "P" + std::to_string(i);
        p.ladderName = "sid" + std::to_string(i);
        p.ladderUser = 100 + i;
        p.team = 1 + i % 2;
        p.address = Peer(i);
        tmultiteam& side = game.sides[size_t(i + 1)];
        side.memberCount = 1;
        side.members[0] = i;
        side.startPosition = i + 1;
    }
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ManualMsClock clock;
    TQueuedReplies http;
    TLadderClient ladder(http, clock);
    LadderSettings settings;
    settings.url = "http://127.0.0.1/ladder";
    settings.modActive = settings.modOfficial = size % 2 == 1;
    settings.modFolder = settings.modName = "mod";
    ladder.SetSettings(settings);
    AnnounceSettings announce;
    announce.url = settings.url;
    announce.userName = "P1";
    const tmultigame game = LadderGame();
    TRecords records(data, size);
    uint8_t selector = 0;
    while (records.Next(selector)) {
        platform::HttpReply reply;
        if (selector & 0x40) {
            reply.failure = platform::HttpFailure::Status;
            reply.status = 500;
            reply.error = records.Payload();
        } else {
            reply.status = 200;
            reply.body = records.Payload();
        }
        http.replies.push_back(std::move(reply));
        if (!(selector & 0x80)) continue;
        std::string result, sessionId;
        uint32_t user = 0;
        switch (selector & 7) {
        case 0:
            ladder.LadderStatus();
            ladder.StatusByte();
            ladder.StatusText();
            break;
        case 1:
            ladder.LadderLogin("player", "secret", sessionId, result, user);
            ladder.Stats();
            break;
        case 2: ladder.LadderStartGame(game, result); break;
        case 3: ladder.LadderEndGameRetry(game, int32_t(records.Kind()), false, result, ""); break;
        case 4: ladder.LadderEndGame(game, 0, true, result, "sync lost"); break;
        case 5: AnnounceGame(http, announce, false, 'A', result); break;
        default: AnnounceGame(http, announce, true, 'A', result); break;
        }
        http.replies.clear();
    }
    return 0;
}
