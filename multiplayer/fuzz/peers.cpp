// Datagrams from several peers fed to a server with three joined players
// and to a session joined to it. The first byte picks the stage: odd plays
// in a running game, even stays in the lobby. The rest is records
// (records.h), sealed unless bit 5 of the selector says otherwise; the
// selector's bit 7 sends the record to the session, else the server; bit 6
// runs the receiver's timer first; bits 0-1 name the sending peer.
#include "multiplayer/fuzz/records.h"
#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "platform/net_socket.h"

using namespace korv;
using namespace korv::multiplayer;
using namespace korv::multiplayer::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No socket binds: a host change's migration server fails to start.
    platform::SetLoopbackOnly(true);
    StartInput();
    platform::ManualMsClock clock;
    TNullPort serverPort, sessionPort;
    TServer server(serverPort, clock, FuzzIdentity());
    server.DoStart();
    JoinThreePlayers(server, serverPort);
    if (size > 0 && (data[0] & 1)) {
        for (int i = 0; i < 3; ++i) {
            KeepAlive k;
            k.playersVersion = k.shownPlayersVersion = server.PlayersVersion();
            k.optionsVersion = server.OptionsVersion();
            Deliver(server, Peer(i), [&](tmultipacket& p) { Encode(p, k); });
        }
        Deliver(server, Peer(0), [](tmultipacket& p) { EncodeByte(p, kStart, 1); });
    }
    TMulti session(clock, NetSettings{}, FuzzSessionHooks());
    session.OpenNetworkOn(sessionPort);
    AnswerSessionJoin(session, sessionPort);
    TRecords records(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    uint8_t selector = 0;
    while (records.Next(selector)) {
        TSockHandler& target = (selector & 0x80) ? static_cast<TSockHandler&>(session) : server;
        if (selector & 0x40) {
            clock.Advance(100);
            target.DoTimer();
        }
        records.DeliverTo(target, Peer(selector & 3));
    }
    session.CloseNetwork();
    server.DoStop();
    return 0;
}
