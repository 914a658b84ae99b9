// A host change seen from either side: a server standing as a candidate, or
// a session that elects one. Three players; slot 0 was the host.
//
// The first byte picks the side. Bit 0 set: the session, in a running game,
// holding ticks, electing after its host quit; its own migration server
// cannot bind (the sockets are held to loopback), so it follows the
// candidates. Bit 0 clear: the server, by bit 1 either the running server
// of a host whom the players declared lost, or a migration server seeded as
// a session seeds it (its tick history up to the tick of bits 2-7 and its
// players, the lost host dropped). The rest is records (records.h) to that
// side, sealed unless bit 5 of the selector says otherwise: bit 6 runs the
// receiver's timer first; bit 4 tells the server that the election chose
// it; bits 0-1 name the sending peer, and bit 3 sends from that peer's
// migration server instead (where a candidate of its slot speaks from).
#include "multiplayer/fuzz/running_game.h"
#include "multiplayer/migration_address.h"
#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "platform/net_socket.h"

#include <memory>

using namespace korv;
using namespace korv::multiplayer;
using namespace korv::multiplayer::fuzz;

namespace {

// The records of an input: a host change is a few exchanges of each peer
// (an announce or a reply, a vote, the ticks handed over, the take-over),
// and every record more makes each run longer, the fuzzer's bookkeeping of
// the run's features with it.
constexpr int kHostChangeRecords = 16;

TickBatch Ticks(int32_t first, int32_t count) {
    TickBatch b;
    b.firstTick = first;
    for (int32_t t = 0; t < count; ++t) {
        TickEntry e;
        if (t % 2 == 0) {
            e.empty = false;
            e.text = "MOVE 1 2";
            e.id = int32_t(uint32_t(t % kGamePlayers + 1) << 28 | uint32_t(t + 1));
            e.time = 100 * t;
        }
        b.ticks.push_back(e);
    }
    return b;
}

void SeedServer(TServer& server, uint8_t lastTick) {
    TServer::TMigrationSeed seed;
    seed.lastTick = lastTick;
    for (int32_t t = 0; t <= lastTick && t < 8; ++t) {
        ttickentry e{};
        e.tick = lastTick - t;
        seed.history.insert(seed.history.begin(), e);
    }
    for (int i = 0; i < kGamePlayers; ++i) {
        TClientInfo c;
        c.address = Peer(i);
        c.key = PeerKeys(i).PublicKey();
        c.name = "P" + std::to_string(i);
        c.id = int16_t(i + 1);
        c.dropped = i == 0 ? 1 : 0;
        seed.clients.push_back(c);
    }
    seed.ownSlot = 1;
    seed.oldHostSlot = 0;
    seed.oldHostQuit = (lastTick & 1) != 0;
    server.SeedMigration(seed);
}

void StartRunningServer(TServer& server, TNullPort& port) {
    JoinThreePlayers(server, port);
    for (int i = 0; i < kGamePlayers; ++i) {
        KeepAlive k;
        k.playersVersion = k.shownPlayersVersion = server.PlayersVersion();
        k.optionsVersion = server.OptionsVersion();
        Deliver(server, Peer(i), [&](tmultipacket& p) { Encode(p, k); });
    }
    Deliver(server, Peer(0), [](tmultipacket& p) { EncodeByte(p, kStart, 1); });
    server.DoTimer();
    server.RequestHostChange(1);
}

// Joined as slot 1 of the running game, ticks 0..9 held; then the host quits.
void StartElectingSession(TMulti& session, TNullPort& port) {
    JoinRunningGame(session, port);
    const TickBatch held = Ticks(0, 10);
    Deliver(session, Peer(0), [&](tmultipacket& p) { Encode(p, held); });
    Deliver(session, Peer(0), [](tmultipacket& p) { EncodeEmpty(p, kHostQuits); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    platform::SetLoopbackOnly(true);
    StartInput();
    platform::ManualMsClock clock;
    TNullPort port;
    std::unique_ptr<TServer> server;
    std::unique_ptr<TMulti> session;
    TSockHandler* target = nullptr;
    if (data[0] & 1) {
        session = std::make_unique<TMulti>(clock, NetSettings{}, FuzzSessionHooks());
        session->OpenNetworkOn(port);
        StartElectingSession(*session, port);
        target = session.get();
    } else {
        server = std::make_unique<TServer>(port, clock, FuzzIdentity());
        server->DoStart();
        if (data[0] & 2) {
            StartRunningServer(*server, port);
        } else {
            SeedServer(*server, data[0] >> 2);
        }
        target = server.get();
    }
    TRecords records(data + 1, size - 1, kHostChangeRecords);
    uint8_t selector = 0;
    while (records.Next(selector)) {
        if ((selector & 0x10) && server) server->TakeOver();
        if (selector & 0x40) {
            clock.Advance(100);
            target->DoTimer();
        }
        const NetAddress from = Peer(selector & 3);
        records.DeliverTo(*target, (selector & 0x08) ? MigrationServerAddress(from) : from);
    }
    if (session) session->CloseNetwork();
    if (server) server->DoStop();
    return 0;
}
