#pragma once
// The datagrams of a network fuzz input, as records: a selector byte, the
// message kind, a little-endian 16-bit length and that many payload bytes.
// A record is sealed as its sender seals it (length, version and CRC of the
// frame, then, but for the kinds that travel open, the counter and the tag
// under the sender's key pair), so that a mutated payload passes the frame
// and tag checks and reaches the handler of its kind; a selector with bit 5
// set delivers the kind byte and the payload as the datagram as they stand,
// for the frame and tag checks themselves.
// The meaning of the selector's other bits is the target's. An input gives
// at most a number of records (kMaxRecords unless the target says), enough
// for every exchange the target plays; the bytes after them are left, so
// that the fuzzer gains nothing by longer inputs and an input's work stays
// bounded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "multiplayer/keyring.h"
#include "multiplayer/migration_address.h"
#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "multiplayer/signatures.h"
#include "multiplayer/sockthread.h"
#include "platform/net_address.h"

#include <array>
#include <memory>
#include <vector>

namespace korv::multiplayer::fuzz {

constexpr uint8_t kRawRecord = 0x20;
constexpr int kMaxRecords = 48;

// A port that sends nowhere but keeps the last datagram sent (the harness
// reads a join's answer from it). The targets hold the sockets to loopback
// (platform::SetLoopbackOnly), so that the servers a session starts in a
// host change cannot bind and nothing is sent.
class TNullPort final : public TNetPort {
public:
    void SendRaw(const NetAddress&, const uint8_t* data, int32_t length) override {
        last.assign(data, data + length);
    }
    void BroadcastRaw(const uint8_t*, int32_t) override {}
    void SetTimerInterval(int32_t ms) override { interval_ = ms; }
    int32_t TimerInterval() const override { return interval_; }
    std::vector<uint8_t> last;

private:
    int32_t interval_ = 150;
};

// The address of peer n on loopback; its migration server listens on the
// port after it.
inline NetAddress Peer(int n) { return platform::MakeIpAddress(0x7F000001, uint16_t(5000 + 2 * n)); }

// The key pairs of the peers (0..3) and of the session under test (4), made
// once for the process (a key pair and each key exchange would be most of a
// run); each input runs on fresh links of them (StartInput), so that no
// input sees counters or windows of another and no input costs a key
// exchange. Peer n's session and its servers seal with key pair n; the
// server under test is peer 0's, as a host's server shares its program's.
inline std::array<std::shared_ptr<TKeyring>, 5>& InputKeys() {
    static std::array<std::shared_ptr<TKeyring>, 5> keys;
    return keys;
}
// The bindings of the joins of an input: peer n's link to the server under
// test, and the session's link to its server (peer 0).
struct TBindings {
    std::array<platform::SealBinding, 4> toServer{};
    platform::SealBinding toSession{};
};
inline TBindings& Bindings() {
    static TBindings b;
    return b;
}
inline void StartInput() {
    static const std::array<std::shared_ptr<TKeyring>, 5> fixed = [] {
        std::array<std::shared_ptr<TKeyring>, 5> k;
        for (auto& r : k) r = std::make_shared<TKeyring>();
        return k;
    }();
    for (size_t i = 0; i < fixed.size(); ++i) InputKeys()[i] = fixed[i]->Fresh();
    Bindings() = {};
}
inline TKeyring& PeerKeys(int n) { return *InputKeys()[size_t(n & 3)]; }

// The session's hooks: its key pair is the fixed one of the input.
class TFuzzSessionHooks final : public SessionHooks {
public:
    std::shared_ptr<TKeyring> NewKeyring() override { return InputKeys()[4]; }
};
inline SessionHooks* FuzzSessionHooks() {
    static TFuzzSessionHooks hooks;
    return &hooks;
}

// A server whose host is peer 0, on peer 0's key pair.
inline ServerIdentity FuzzIdentity() {
    ServerIdentity id;
    id.keyring = InputKeys()[0];
    id.hostKey = PeerKeys(0).PublicKey();
    return id;
}

// The peer an address belongs to and whether it speaks as a server there:
// peer 0 is the server of the session targets, and a migration server
// speaks from the port after its player's.
inline int PeerOf(const NetAddress& from, bool& server) {
    for (int n = 0; n < 4; ++n) {
        if (from == Peer(n)) return server = n == 0, n;
        if (from == MigrationServerAddress(Peer(n))) return server = true, n;
    }
    return server = false, 3;
}

// Seals an encoded packet as its sender would and hands it to the handler as
// from the peer: open for the kinds that travel open (but the host's join),
// else sealed under the peer's key pair for the receiver's (a guest's link
// with its server bound to its join).
inline void DeliverPacket(TSockHandler& h, const NetAddress& from, tmultipacket& p) {
    bool asServer = false;
    const int n = PeerOf(from, asServer);
    const uint8_t kind = p.data[7];
    TPeerKey to;
    if (auto* server = dynamic_cast<TServer*>(&h)) {
        // To a server every peer speaks as a session, but from its migration server's address.
        asServer = from != Peer(n);
        to = {server->PublicKey(), kRoleServer, asServer ? platform::SealBinding{} : Bindings().toServer[size_t(n)]};
    } else if (auto* session = dynamic_cast<TMulti*>(&h)) {
        to = {session->Keyring()->PublicKey(), kRoleSession,
              from == Peer(0) ? Bindings().toSession : platform::SealBinding{}};
    }
    if ((OpenKind(kind) && !(kind == kJoin && n == 0)) || !to.Known()) {
        SealPacket(p);
        h.DoReceive(from, p.data, PacketWireSize(p));
        return;
    }
    // A server signs its tick batches: the input reaches the tick handling
    // behind the signature check (its last 64 payload bytes become the
    // signature).
    if (kind == kTickBatch && asServer) SignBatch(PeerKeys(n), p);
    uint8_t out[kMaxSealedDatagram];
    const int32_t length = PeerKeys(n).Seal(asServer ? kRoleServer : kRoleSession, to, p, out);
    h.DoReceive(from, out, length);
}

// Encodes a message with encode(packet) and delivers it sealed.
template <class Encode>
void Deliver(TSockHandler& h, const NetAddress& from, Encode encode) {
    tmultipacket p{};
    encode(p);
    DeliverPacket(h, from, p);
}

// The message of kind `kind` of the port's last datagram into m.
template <class M>
bool LastSent(const TNullPort& port, uint8_t kind, M& m) {
    const std::vector<uint8_t>& d = port.last;
    const bool sealed = ShapeOf(d.data(), int32_t(d.size())) == TDatagramShape::Sealed;
    Frame f;
    return d.size() > 7 && d[7] == kind &&
           OpenDatagram(d.data(), int32_t(d.size()) - (sealed ? kSealTrailerBytes : 0), f) && Decode(f, m);
}

// Peers 0 (the host), 1 and 2 join the server; each guest proves its key
// with a keep-alive under its join's link.
inline void JoinThreePlayers(TServer& server, TNullPort& port) {
    for (int i = 0; i < 3; ++i) {
        JoinRequest j;
        j.host = i == 0;
        j.key = PeerKeys(i).PublicKey();
        j.nonce[0] = uint8_t(i + 1);
        j.name = "P";
        Deliver(server, Peer(i), [&](tmultipacket& p) { Encode(p, j); });
        JoinResult answer;
        if (i > 0 && LastSent(port, kJoinResult, answer)) {
            Bindings().toServer[size_t(i)] = JoinBinding(j.nonce, answer.serverNonce);
            Deliver(server, Peer(i), [](tmultipacket& p) { Encode(p, KeepAlive{}); });
        }
    }
}

// The session under test joins peer 0's server: the answer to its request.
inline void AnswerSessionJoin(TMulti& session, TNullPort& sessionPort) {
    session.BeginJoin(Peer(0));
    session.JoinStep();
    JoinRequest sent;
    LastSent(sessionPort, kJoin, sent);
    JoinResult accepted;
    accepted.key = PeerKeys(0).PublicKey();
    accepted.joinerNonce = sent.nonce;
    accepted.serverNonce[0] = 1;
    Bindings().toSession = JoinBinding(accepted.joinerNonce, accepted.serverNonce);
    Deliver(session, Peer(0), [&](tmultipacket& p) { Encode(p, accepted); });
}

class TRecords {
public:
    TRecords(const uint8_t* data, size_t size, int maxRecords = kMaxRecords)
        : d_(data), n_(size), max_(maxRecords) {}
    // The next record; false at the end of the input. A length past the end
    // takes what is left.
    bool Next(uint8_t& selector) {
        if (at_ + 4 > n_ || read_ == max_) return false;
        ++read_;
        selector = d_[at_];
        kind_ = d_[at_ + 1];
        size_t len = size_t(d_[at_ + 2] | d_[at_ + 3] << 8);
        at_ += 4;
        if (len > n_ - at_) len = n_ - at_;
        payload_ = d_ + at_;
        length_ = len;
        raw_ = (selector & kRawRecord) != 0;
        at_ += len;
        return true;
    }
    // Delivers the record read last to the handler as from the peer.
    void DeliverTo(TSockHandler& h, const NetAddress& from) const {
        if (raw_) {
            h.DoReceive(from, payload_, int32_t(length_));
            return;
        }
        tmultipacket p{};
        StartPacket(p, kind_);
        PacketWrite(p, payload_, length_ > size_t(kPacketMaxPayload) ? size_t(kPacketMaxPayload) : length_);
        DeliverPacket(h, from, p);
    }
    uint8_t Kind() const { return kind_; }
    // The payload of the record read last.
    std::string Payload() const { return std::string(reinterpret_cast<const char*>(payload_), length_); }

private:
    const uint8_t* d_;
    size_t n_, at_ = 0;
    int max_ = kMaxRecords, read_ = 0;
    uint8_t kind_ = 0;
    const uint8_t* payload_ = nullptr;
    size_t length_ = 0;
    bool raw_ = false;
};

} // namespace korv::multiplayer::fuzz
