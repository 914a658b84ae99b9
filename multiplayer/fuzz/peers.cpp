// Datagrams from several peers fed to a running server and a joined session.
// The input is a list of records: byte selector (bit 7: to the session, else
// the server; bit 6: run the timer first; bits 0-1: the sending peer), uint16
// little-endian length, that many bytes.
#include "multiplayer/server.h"
#include "multiplayer/session.h"

using namespace korv;
using namespace korv::multiplayer;

namespace {

class NullPort final : public TNetPort {
public:
    void SendRaw(const NetAddress&, const uint8_t*, int32_t) override {}
    void BroadcastRaw(const uint8_t*, int32_t) override {}
    void SetTimerInterval(int32_t ms) override { interval = ms; }
    int32_t TimerInterval() const override { return interval; }
    int32_t interval = 150;
};

NetAddress Peer(int n) { return platform::MakeIpAddress(0x7F000001, uint16_t(5000 + n)); }

template <class Fn>
void Deliver(TSockHandler& h, int peer, Fn encode) {
    tmultipacket p{};
    encode(p);
    SealPacket(p);
    h.DoReceive(Peer(peer), p.data, PacketWireSize(p));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ManualMsClock clock;
    NullPort serverPort, sessionPort;
    TServer server(serverPort, clock, ServerIdentity{});
    server.DoStart();
    for (int i = 0; i < 3; ++i) {
        JoinRequest j;
        j.host = i == 0;
        j.name = "P";
        Deliver(server, i, [&](tmultipacket& p) { Encode(p, j); });
    }
    if (size > 0 && (data[0] & 1)) { // odd first bytes play in a running game
        for (int i = 0; i < 3; ++i) {
            KeepAlive k;
            k.playersVersion = k.shownPlayersVersion = server.PlayersVersion();
            k.optionsVersion = server.OptionsVersion();
            Deliver(server, i, [&](tmultipacket& p) { Encode(p, k); });
        }
        Deliver(server, 0, [](tmultipacket& p) { EncodeByte(p, kStart, 1); });
    }
    TMulti session(clock, NetSettings{});
    session.OpenNetworkOn(sessionPort);
    session.BeginJoin(Peer(0));
    session.JoinStep();
    Deliver(session, 0, [](tmultipacket& p) { Encode(p, JoinResult{}); });
    size_t at = 1;
    while (at + 3 <= size) {
        uint8_t selector = data[at];
        size_t len = size_t(data[at + 1] | data[at + 2] << 8);
        at += 3;
        if (len > size - at) {
            len = size - at;
        }
        TSockHandler& target = (selector & 0x80) ? static_cast<TSockHandler&>(session) : server;
        if (selector & 0x40) {
            clock.Advance(100);
            target.DoTimer();
        }
        target.DoReceive(Peer(selector & 3), data + at, int32_t(len));
        at += len;
    }
    session.CloseNetwork();
    server.DoStop();
    return 0;
}
