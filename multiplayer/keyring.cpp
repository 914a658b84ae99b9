#include "multiplayer/keyring.h"

#include <algorithm>
#include <cstring>

namespace korv::multiplayer {

bool TPeerKey::Known() const {
    return role != 0 && std::any_of(key.begin(), key.end(), [](uint8_t b) { return b != 0; });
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
    const int32_t frameLength = int16_t(uint16_t(data[4] | data[5] << 8));
    if (frameLength < 0 || frameLength > kPacketMaxPayload) {
        return TDatagramShape::Bad;
    }
    const int32_t frame = kPacketHeaderSize + frameLength;
    if (length == frame) {
        return CheckPacket(data, size_t(frame)) ? TDatagramShape::Open : TDatagramShape::Bad;
    }
    if (length == frame + kSealTrailerBytes) {
        return CheckPacket(data, size_t(frame)) ? TDatagramShape::Sealed : TDatagramShape::Bad;
    }
    return TDatagramShape::Bad;
}

TKeyring::Link& TKeyring::LinkOf(uint8_t ownRole, const TPeerKey& peer) {
    const LinkId id{ownRole, peer.role, peer.key};
    auto it = links_.find(id);
    if (it == links_.end()) {
        if (links_.size() >= kMaxLinks) {
            links_.erase(std::min_element(links_.begin(), links_.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            }));
        }
        it = links_.emplace(id, Link{}).first;
        Link& l = it->second;
        l.usable = peer.Known() && pair_.LinkKeys(ownRole, peer.key, peer.role, l.send, l.receive);
    }
    it->second.used = ++uses_;
    return it->second;
}

int32_t TKeyring::Seal(uint8_t ownRole, const TPeerKey& peer, tmultipacket& packet, uint8_t* out) {
    SealPacket(packet);
    const int32_t frame = PacketWireSize(packet);
    platform::SealKey key;
    {
        std::lock_guard<std::mutex> l(lock_);
        Link& link = LinkOf(ownRole, peer);
        if (!link.usable) {
            return 0;
        }
        key = link.send;
    }
    const uint64_t counter = ++counter_;
    std::memcpy(out, packet.data, size_t(frame));
    for (int i = 0; i < 8; ++i) out[frame + i] = uint8_t(counter >> (8 * i));
    platform::SealTag(key, counter, out, size_t(frame) + 8, out + frame + 8);
    return frame + kSealTrailerBytes;
}

bool TKeyring::Open(uint8_t ownRole, const TPeerKey& peer, const uint8_t* data, int32_t length, Frame& frame) {
    if (ShapeOf(data, length) != TDatagramShape::Sealed || !peer.Known()) {
        return false;
    }
    const int32_t frameBytes = length - kSealTrailerBytes;
    uint64_t counter = 0;
    for (int i = 0; i < 8; ++i) counter |= uint64_t(data[frameBytes + i]) << (8 * i);
    std::lock_guard<std::mutex> l(lock_);
    Link& link = LinkOf(ownRole, peer);
    if (!link.usable || counter == 0) {
        return false;
    }
    // The counter is looked at before the tag (a counter taken already needs
    // no check) but taken only after it: a forged datagram moves nothing.
    if (counter <= link.highest && (link.highest - counter >= kReplayWindow || (link.seen >> (link.highest - counter)) & 1)) {
        return false;
    }
    if (!platform::SealTagValid(link.receive, counter, data, size_t(frameBytes) + 8, data + frameBytes + 8)) {
        return false;
    }
    if (counter > link.highest) {
        const uint64_t shift = counter - link.highest;
        link.seen = shift >= 64 ? 0 : link.seen << shift;
        link.seen |= 1;
        link.highest = counter;
    } else {
        link.seen |= uint64_t(1) << (link.highest - counter);
    }
    frame.kind = data[7];
    frame.payload = data + kPacketHeaderSize;
    frame.length = frameBytes - kPacketHeaderSize;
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
