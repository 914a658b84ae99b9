/*
 * Turns packets into sealed datagrams and checks those that arrive, keeping keys, a send counter
 * and a replay window for each link. Seal and Open both reach a link through LinkOf, which makes
 * it and derives its keys on first use. SealOnce and OpenOnce bypass the link table and derive
 * keys for one datagram. lock_ guards the links, while the key cache shared between Fresh copies
 * has a lock of its own, taken inside lock_ when a link is made; the reverse order could deadlock.
 */
#include "multiplayer/keyring.h"

#include <algorithm>
#include <cstring>

namespace korv::multiplayer {

bool TPeerKey::Known() const {
    return role != 0 && std::any_of(key.begin(), key.end(), [](uint8_t b) { return b != 0; });
}

bool TPeerKey::Bound() const {
    return std::any_of(binding.begin(), binding.end(), [](uint8_t b) { return b != 0; });
}

platform::SealBinding JoinBinding(const std::array<uint8_t, 16>& joinerNonce,
                                  const std::array<uint8_t, 16>& serverNonce) {
    // The joiner's nonce fills bytes 0 to 15 and the server's follow from 16. Both ends must pass
    // them in this order, or their bound keys differ and the tags fail.
    platform::SealBinding b{};
    std::copy(joinerNonce.begin(), joinerNonce.end(), b.begin());
    std::copy(serverNonce.begin(), serverNonce.end(), b.begin() + 16);
    return b;
}

bool OpenKind(uint8_t kind) {
    switch (kind) {
    case kLanQuery: case kServerInfo: case kJoin: case kNamesQuery: case kNames: case kInfoQuery: case kInfoReply:
        return true;
    default: return false;
    }
}

TDatagramShape ShapeOf(const uint8_t* data, int32_t length) {
    if (data == nullptr || length < kPacketHeaderSize) {
        return TDatagramShape::Bad;
    }
    // The length is a signed little-endian 16-bit field: bytes 2C 01 give 300, while FF FF gives
    // -1 and is refused.
    const int32_t frameLength = int16_t(uint16_t(data[4] | data[5] << 8));
    if (frameLength < 0 || frameLength > kPacketMaxPayload) {
        return TDatagramShape::Bad;
    }
    // The total size tells the shapes apart: for a payload of 100 bytes, 108 is open, 132 is
    // sealed and anything else is bad. Sealed describes the shape; the tag is still unchecked.
    const int32_t frame = kPacketHeaderSize + frameLength;
    if (length == frame) {
        return CheckPacket(data, size_t(frame)) ? TDatagramShape::Open : TDatagramShape::Bad;
    }
    if (length == frame + kSealTrailerBytes) {
        return CheckPacket(data, size_t(frame)) ? TDatagramShape::Sealed : TDatagramShape::Bad;
    }
    return TDatagramShape::Bad;
}

TKeyring::TKeyring()
    : pair_(std::make_shared<platform::SealKeyPair>()), cache_(std::make_shared<KeyCache>()) {}

std::shared_ptr<TKeyring> TKeyring::Fresh() const {
    // The constructor taking a pair and a cache is private, so std::make_shared could not call it.
    return std::shared_ptr<TKeyring>(new TKeyring(pair_, cache_));
}

TKeyring::LinkKeys TKeyring::Derive(uint8_t ownRole, const TPeerKey& peer, bool keep) const {
    // The binding is left empty in the cache id, so one key exchange serves every join between the
    // same key pairs. The binding is mixed into the copy at the end.
    const LinkId base{ownRole, peer.role, peer.key, {}};
    LinkKeys k;
    bool found = false;
    {
        std::lock_guard<std::mutex> l(cache_->lock);
        if (auto it = cache_->keys.find(base); it != cache_->keys.end()) k = it->second, found = true;
    }
    if (!found) {
        k.usable = peer.Known() && pair_->LinkKeys(ownRole, peer.key, peer.role, k.send, k.receive);
        // Unusable results are cached too, which saves repeating a failed exchange. The cache lock
        // is free during the exchange, so two threads may derive the same keys; emplace keeps the
        // first.
        if (keep) {
            std::lock_guard<std::mutex> l(cache_->lock);
            // Only the keys of kept links come here, which are bounded; the
            // cache is emptied all the same should it ever grow past them.
            if (cache_->keys.size() >= 4 * kMaxLinks) cache_->keys.clear();
            cache_->keys.emplace(base, k);
        }
    }
    if (k.usable && peer.Bound()) {
        k.send = platform::BindSealKey(k.send, peer.binding);
        k.receive = platform::BindSealKey(k.receive, peer.binding);
    }
    return k;
}

// The caller must hold lock_, and keep it while using the returned reference, since a later call
// may erase that link.
TKeyring::Link& TKeyring::LinkOf(uint8_t ownRole, const TPeerKey& peer) {
    const LinkId id{ownRole, peer.role, peer.key, peer.binding};
    auto it = links_.find(id);
    if (it == links_.end()) {
        if (links_.size() >= kMaxLinks) {
            links_.erase(std::min_element(links_.begin(), links_.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            }));
        }
        it = links_.emplace(id, Link{}).first;
        Link& l = it->second;
        l.keys = Derive(ownRole, peer, true);
        // The first link starts at 1 << 40 and the second at 2 << 40. A link made again thus
        // counts from higher up, and a peer that kept its window still takes its datagrams.
        l.sent = ++made_ << 40;
    }
    it->second.used = ++uses_;
    return it->second;
}

void TKeyring::Forget(uint8_t ownRole, const TPeerKey& peer) {
    std::lock_guard<std::mutex> l(lock_);
    links_.erase(LinkId{ownRole, peer.role, peer.key, peer.binding});
}

namespace {

int32_t SealUnder(const platform::SealKey& key, uint64_t counter, tmultipacket& packet, uint8_t* out) {
    const int32_t frame = PacketWireSize(packet);
    std::memcpy(out, packet.data, size_t(frame));
    // The counter is written before the tag is made because the tag covers it. With a 108-byte
    // frame it takes bytes 108 to 115 and the tag 116 to 131.
    for (int i = 0; i < 8; ++i) out[frame + i] = uint8_t(counter >> (8 * i));
    platform::SealTag(key, counter, out, size_t(frame) + 8, out + frame + 8);
    return frame + kSealTrailerBytes;
}

uint64_t CounterOf(const uint8_t* data, int32_t frameBytes) {
    uint64_t counter = 0;
    for (int i = 0; i < 8; ++i) counter |= uint64_t(data[frameBytes + i]) << (8 * i);
    return counter;
}

void FrameOf(const uint8_t* data, int32_t frameBytes, Frame& frame) {
    frame.kind = data[7];
    // The payload points into the received datagram, so the frame is valid only as long as that
    // buffer.
    frame.payload = data + kPacketHeaderSize;
    frame.length = frameBytes - kPacketHeaderSize;
}

} // namespace

int32_t TKeyring::Seal(uint8_t ownRole, const TPeerKey& peer, tmultipacket& packet, uint8_t* out) {
    SealPacket(packet);
    platform::SealKey key;
    uint64_t counter = 0;
    {
        std::lock_guard<std::mutex> l(lock_);
        Link& link = LinkOf(ownRole, peer);
        if (!link.keys.usable) {
            return 0;
        }
        // Key and counter are copied under the lock so that the tag can be computed outside it;
        // concurrent callers still get different counters.
        key = link.keys.send;
        counter = ++link.sent;
    }
    return SealUnder(key, counter, packet, out);
}

int32_t TKeyring::SealOnce(uint8_t ownRole, const TPeerKey& peer, tmultipacket& packet, uint8_t* out) {
    SealPacket(packet);
    // A binding used once: its key seals this datagram alone.
    const LinkKeys k = Derive(ownRole, peer, false);
    // The counter is fixed at 1, so an unbound peer is refused: its datagrams would all share one
    // key and counter.
    return k.usable && peer.Bound() ? SealUnder(k.send, 1, packet, out) : 0;
}

bool TKeyring::OpenOnce(uint8_t ownRole, const TPeerKey& peer, const uint8_t* data, int32_t length, Frame& frame) {
    if (ShapeOf(data, length) != TDatagramShape::Sealed || !peer.Known()) {
        return false;
    }
    const int32_t frameBytes = length - kSealTrailerBytes;
    const uint64_t counter = CounterOf(data, frameBytes);
    const LinkKeys k = Derive(ownRole, peer, false);
    if (!k.usable || counter == 0 ||
        !platform::SealTagValid(k.receive, counter, data, size_t(frameBytes) + 8, data + frameBytes + 8)) {
        return false;
    }
    FrameOf(data, frameBytes, frame);
    return true;
}

bool TKeyring::Open(uint8_t ownRole, const TPeerKey& peer, const uint8_t* data, int32_t length, Frame& frame) {
    // Checked before LinkOf, so that a malformed datagram or a peer without a key neither makes a
    // link nor pushes one out.
    if (ShapeOf(data, length) != TDatagramShape::Sealed || !peer.Known()) {
        return false;
    }
    const int32_t frameBytes = length - kSealTrailerBytes;
    const uint64_t counter = CounterOf(data, frameBytes);
    std::lock_guard<std::mutex> l(lock_);
    Link& link = LinkOf(ownRole, peer);
    if (!link.keys.usable || counter == 0) {
        return false;
    }
    // The counter is looked at before the tag (a counter taken already needs
    // no check) but taken only after it: a forged datagram moves nothing.
    if (counter <= link.highest && (link.highest - counter >= kReplayWindow || (link.seen >> (link.highest - counter)) & 1)) {
        // With highest at 100, counter 36 is 64 behind and refused outright, while 37 is refused
        // if bit 63 is set. Testing the distance first also keeps the shift below 64.
        return false;
    }
    if (!platform::SealTagValid(link.keys.receive, counter, data, size_t(frameBytes) + 8, data + frameBytes + 8)) {
        return false;
    }
    if (counter > link.highest) {
        const uint64_t shift = counter - link.highest;
        // Going from 100 to 103 moves the bit of 100 to position 3, and bit 0 then stands for 103.
        // Shifting a 64-bit value by 64 or more is undefined, so a larger jump clears the window.
        link.seen = shift >= 64 ? 0 : link.seen << shift;
        link.seen |= 1;
        link.highest = counter;
    } else {
        // A late datagram fills its own gap: counter 98 under a highest of 100 sets bit 2.
        link.seen |= uint64_t(1) << (link.highest - counter);
    }
    FrameOf(data, frameBytes, frame);
    return true;
}

void SendSealed(TNetPort& port, const NetAddress& to, TKeyring& ring, uint8_t ownRole, const TPeerKey& peer,
                tmultipacket& packet) {
    uint8_t out[kMaxSealedDatagram];
    if (const int32_t n = ring.Seal(ownRole, peer, packet, out); n > 0) {
        port.SendRaw(to, out, n);
    }
}

} // namespace korv::multiplayer
