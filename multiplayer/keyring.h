#pragma once
// Every datagram after the join proves its sender. A program's session makes
// a key pair for each join (the host's for the server it starts, whose
// servers use the same); public keys travel in the join, its answer and the
// player keys message. A datagram between two endpoints is then sealed:
//   the frame (8 + length bytes, core/packet.h), unchanged
//   8  counter  little-endian, one counter per key pair, never repeated
//   16 tag      over the frame and the counter, under the link's key for
//               this direction (platform/net_seal.h)
// The receiver knows which peer an address belongs to, checks the tag with
// that peer's key and takes each counter once (a window of the latest
// counters, so datagrams that arrive out of order still count). A datagram
// that fails is refused whatever its source address. Only the kinds that
// carry no authority travel open (OpenKind).
#include "multiplayer/messages.h"
#include "multiplayer/sockthread.h"
#include "platform/net_seal.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace korv::multiplayer {

using platform::SealPublicKey;

// A program's two kinds of endpoint: its session's socket and a server it runs.
enum TEndpointRole : uint8_t { kRoleSession = 1, kRoleServer = 2 };

constexpr int32_t kSealTrailerBytes = 8 + int32_t(platform::kSealTagBytes);
constexpr int32_t kMaxSealedDatagram = kPacketHeaderSize + kPacketMaxPayload + kSealTrailerBytes;

// A peer endpoint: its public key and its role. No key: all zero.
struct TPeerKey {
    SealPublicKey key{};
    uint8_t role = 0;
    bool Known() const;
};

// Whether a kind travels open: the LAN query and its answer, the names query
// and its answer, the master list's query and its answer, and a guest's join
// request (the server answers it sealed).
bool OpenKind(uint8_t kind);

enum class TDatagramShape { Bad, Open, Sealed };
// An open frame of 8 + length bytes, a sealed one of 8 + length + 24 bytes
// whose frame passes the frame check, or neither.
TDatagramShape ShapeOf(const uint8_t* data, int32_t length);

class TKeyring {
public:
    // Links kept at once; past it the one used least recently is forgotten.
    static constexpr size_t kMaxLinks = 256;
    // Counters this far below the highest seen from a peer are still taken once.
    static constexpr uint64_t kReplayWindow = 64;

    TKeyring() = default;
    const SealPublicKey& PublicKey() const { return pair_.Public(); }
    // The key pair's signature over `length` bytes (platform::kSignatureBytes); any thread.
    void Sign(const uint8_t* data, size_t length, uint8_t* signature) const { pair_.Sign(data, length, signature); }

    // Seals the packet for the peer into out (kMaxSealedDatagram bytes) and
    // returns the bytes to send; 0 when the peer's key gives no link.
    int32_t Seal(uint8_t ownRole, const TPeerKey& peer, tmultipacket& packet, uint8_t* out);
    // Checks a datagram from the peer: a sealed shape, its tag under the
    // link's key, a counter not taken before; then `frame` is its frame.
    bool Open(uint8_t ownRole, const TPeerKey& peer, const uint8_t* data, int32_t length, Frame& frame);
    // Derives the link's keys now, so that its first datagram waits for no
    // key exchange.
    void Prepare(uint8_t ownRole, const TPeerKey& peer) {
        std::lock_guard<std::mutex> l(lock_);
        LinkOf(ownRole, peer);
    }

private:
    struct LinkId {
        uint8_t ownRole, peerRole;
        SealPublicKey peer;
        auto operator<=>(const LinkId&) const = default;
    };
    struct Link {
        bool usable = false;
        platform::SealKey send, receive;
        uint64_t highest = 0; // the highest counter taken from the peer
        uint64_t seen = 0;    // bit i: counter highest - i was taken
        uint64_t used = 0;    // when the link was last used, for forgetting
    };
    Link& LinkOf(uint8_t ownRole, const TPeerKey& peer);

    platform::SealKeyPair pair_;
    std::atomic<uint64_t> counter_{0};
    std::mutex lock_;
    std::map<LinkId, Link> links_;
    uint64_t uses_ = 0;
};

// Seals the packet for the peer and sends it; nothing goes out for a peer
// without a usable key.
void SendSealed(TNetPort& port, const NetAddress& to, TKeyring& ring, uint8_t ownRole, const TPeerKey& peer,
                tmultipacket& packet);

} // namespace korv::multiplayer
