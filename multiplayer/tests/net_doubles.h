#pragma once
// Test doubles for the protocol logic: a port that records what is sent, and
// helpers that build and read datagrams.
#include "multiplayer/keyring.h"
#include "multiplayer/messages.h"
#include "multiplayer/sockthread.h"

#include <cstring>

#include <vector>

namespace korv::multiplayer::testing {

struct Sent {
    NetAddress to;
    std::vector<uint8_t> bytes;
    bool broadcast = false;
    uint8_t Kind() const { return bytes.size() > 7 ? bytes[7] : 0xFF; }
    // The frame of the datagram, open or sealed (a sealed one's tag is not
    // checked: the test reads what was sent).
    Frame Open() const {
        Frame f;
        const bool sealed = ShapeOf(bytes.data(), int32_t(bytes.size())) == TDatagramShape::Sealed;
        OpenDatagram(bytes.data(), int32_t(bytes.size()) - (sealed ? kSealTrailerBytes : 0), f);
        return f;
    }
    bool Sealed() const { return ShapeOf(bytes.data(), int32_t(bytes.size())) == TDatagramShape::Sealed; }
};

class RecordingPort final : public TNetPort {
public:
    void SendRaw(const NetAddress& to, const uint8_t* data, int32_t length) override {
        sent.push_back({to, std::vector<uint8_t>(data, data + length), false});
    }
    void BroadcastRaw(const uint8_t* data, int32_t length) override {
        sent.push_back({NetAddress{}, std::vector<uint8_t>(data, data + length), true});
    }
    void SetTimerInterval(int32_t ms) override { interval = ms; }
    int32_t TimerInterval() const override { return interval; }

    // The datagrams of one kind sent to one address, oldest first.
    std::vector<Sent> To(const NetAddress& a, uint8_t kind) const {
        std::vector<Sent> out;
        for (const Sent& s : sent) {
            if (s.to == a && s.Kind() == kind) {
                out.push_back(s);
            }
        }
        return out;
    }
    template <class M>
    bool Last(const NetAddress& a, uint8_t kind, M& m) const {
        std::vector<Sent> all = To(a, kind);
        return !all.empty() && Decode(all.back().Open(), m);
    }

    std::vector<Sent> sent;
    int32_t interval = 150;
};

inline NetAddress Peer(int n) { return platform::MakeIpAddress(0x7F000001, uint16_t(5000 + n)); }

// The wire bytes of an encoded message.
template <class Fn>
std::vector<uint8_t> Wire(Fn encode) {
    tmultipacket p{};
    encode(p);
    SealPacket(p);
    return std::vector<uint8_t>(p.data, p.data + PacketWireSize(p));
}

// Frame bytes (as Wire makes them) sealed from the ring's endpoint for the peer.
inline std::vector<uint8_t> SealWire(TKeyring& ring, uint8_t ownRole, const TPeerKey& peer,
                                     const std::vector<uint8_t>& frame) {
    tmultipacket p{};
    std::memcpy(p.data, frame.data(), frame.size());
    p.cursor = int32_t(frame.size());
    uint8_t out[kMaxSealedDatagram];
    const int32_t n = ring.Seal(ownRole, peer, p, out);
    return std::vector<uint8_t>(out, out + n);
}

} // namespace korv::multiplayer::testing
