#pragma once
// Every datagram after the join proves its sender. A program's session makes
// a key pair for each join (the host's for the server it starts, whose
// servers use the same); public keys travel in the join, its answer and the
// player keys message. A datagram between two endpoints is then sealed:
//   the frame (8 + length bytes, core/packet.h), unchanged
//   8  counter  little-endian, one counter per link, never repeated
//   16 tag      over the frame and the counter, under the link's key for
//               this direction (platform/net_seal.h)
// The receiver knows which peer an address belongs to, checks the tag with
// that peer's key and takes each counter once (a window of the latest
// counters, so datagrams that arrive out of order still count). A datagram
// that fails is refused whatever its source address. Only the kinds that
// carry no authority travel open (OpenKind). A guest's link with its server
// is bound to its join (both nonces of it), so nothing sealed for one join
// checks under another join of the same key pairs.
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

// A peer endpoint: its public key and its role, and for the link of a
// guest's join with its server the join's binding (both nonces of the join,
// platform/net_seal.h). No key: all zero.
struct TPeerKey {
    SealPublicKey key{};
    uint8_t role = 0;
    platform::SealBinding binding{};
    bool Known() const;
    bool Bound() const;
};

// The binding of a join: the joiner's nonce, then the server's.
platform::SealBinding JoinBinding(const std::array<uint8_t, 16>& joinerNonce,
                                  const std::array<uint8_t, 16>& serverNonce);

// Whether a kind travels open: the LAN query and its answer, the names query
// and its answer, the master list's query and its answer, and a guest's join
// request (the server answers it sealed, or open with "busy").
bool OpenKind(uint8_t kind);

enum class TDatagramShape { Bad, Open, Sealed };
// An open frame of 8 + length bytes, a sealed one of 8 + length + 24 bytes
// whose frame passes the frame check, or neither.
TDatagramShape ShapeOf(const uint8_t* data, int32_t length);

class TKeyring {
public:
    // Links kept at once; past it the one used least recently is forgotten.
    // Only members and pending joiners (server.h bounds both) have links, so
    // strangers never push a member's out.
    static constexpr size_t kMaxLinks = 256;
    // Counters this far below the highest seen on a link are still taken once.
    static constexpr uint64_t kReplayWindow = 64;

    TKeyring();
    // A keyring of the same key pair, whose links start anew (counters and
    // windows empty) but whose link keys need no key exchange again: the
    // fuzz targets run each input on fresh ones.
    std::shared_ptr<TKeyring> Fresh() const;
    const SealPublicKey& PublicKey() const { return pair_->Public(); }
    // The key pair's signature over `length` bytes (platform::kSignatureBytes); any thread.
    void Sign(const uint8_t* data, size_t length, uint8_t* signature) const { pair_->Sign(data, length, signature); }

    // Seals the packet for the peer into out (kMaxSealedDatagram bytes) and
    // returns the bytes to send; 0 when the peer's key gives no link. Each
    // link counts its own datagrams.
    int32_t Seal(uint8_t ownRole, const TPeerKey& peer, tmultipacket& packet, uint8_t* out);
    // Checks a datagram from the peer: a sealed shape, its tag under the
    // link's key, a counter not taken before on the link; then `frame` is its frame.
    bool Open(uint8_t ownRole, const TPeerKey& peer, const uint8_t* data, int32_t length, Frame& frame);
    // The same for a single datagram of a link that is not kept (a join's
    // answer and a refusal of it, whose binding is used once): nothing is
    // stored, so a stranger leaves no trace in the keyring.
    int32_t SealOnce(uint8_t ownRole, const TPeerKey& peer, tmultipacket& packet, uint8_t* out);
    bool OpenOnce(uint8_t ownRole, const TPeerKey& peer, const uint8_t* data, int32_t length, Frame& frame);
    // Derives the link's keys now, so that its first datagram waits for no
    // key exchange.
    void Prepare(uint8_t ownRole, const TPeerKey& peer) {
        std::lock_guard<std::mutex> l(lock_);
        LinkOf(ownRole, peer);
    }
    // Forgets a link (a pending join that went).
    void Forget(uint8_t ownRole, const TPeerKey& peer);
    size_t LinkCount() {
        std::lock_guard<std::mutex> l(lock_);
        return links_.size();
    }

private:
    struct LinkId {
        uint8_t ownRole, peerRole;
        SealPublicKey peer;
        platform::SealBinding binding;
        auto operator<=>(const LinkId&) const = default;
    };
    struct LinkKeys {
        bool usable = false;
        platform::SealKey send, receive;
    };
    struct Link {
        LinkKeys keys;
        uint64_t sent = 0;    // the last counter sealed on the link
        uint64_t highest = 0; // the highest counter taken from the peer
        uint64_t seen = 0;    // bit i: counter highest - i was taken
        uint64_t used = 0;    // when the link was last used, for forgetting
    };
    // The link keys of the key pairs, shared by the fresh copies of a keyring.
    struct KeyCache {
        std::mutex lock;
        std::map<LinkId, LinkKeys> keys;
    };
    TKeyring(std::shared_ptr<const platform::SealKeyPair> pair, std::shared_ptr<KeyCache> cache)
        : pair_(std::move(pair)), cache_(std::move(cache)) {}
    LinkKeys Derive(uint8_t ownRole, const TPeerKey& peer, bool keep) const;
    Link& LinkOf(uint8_t ownRole, const TPeerKey& peer);

    std::shared_ptr<const platform::SealKeyPair> pair_;
    std::shared_ptr<KeyCache> cache_;
    std::mutex lock_;
    std::map<LinkId, Link> links_;
    uint64_t uses_ = 0;
    // Links made so far: a link's counters start at its number shifted left
    // by 40, so that a link forgotten and made again never repeats a counter
    // under its key.
    uint64_t made_ = 0;
};

// Seals the packet for the peer and sends it; nothing goes out for a peer
// without a usable key.
void SendSealed(TNetPort& port, const NetAddress& to, TKeyring& ring, uint8_t ownRole, const TPeerKey& peer,
                tmultipacket& packet);

} // namespace korv::multiplayer
