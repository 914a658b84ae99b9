/*
 * Turns multiplayer messages into packet bytes and back. On receipt, OpenDatagram checks the raw
 * bytes and yields a Frame pointing at the payload, which the Decode overload for that kind
 * parses; sending runs StartPacket and then a Writer that appends the fields. Nothing on the wire
 * names the fields, so an Encode and its Decode must agree on order and width, and fixed-size
 * kinds must also add up to FixedPayloadSize. A Decode overload fills the caller's struct before
 * its last checks, so the contents count only when it returns true. Recode chains both directions
 * to rebuild a packet from its parsed values.
 */
#include "multiplayer/messages.h"

#include "multiplayer/wire.h"

#include <algorithm>

namespace korv::multiplayer {

// Must stay in ascending order, because KnownKind searches it by bisection; a new kind added out
// of place could be missed. The gaps, such as 21, 23, 30 and 31, are kinds it reports as unknown.
const std::array<uint8_t, 38> kAllKinds = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 22, 24, 25, 26, 27, 28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};

bool KnownKind(uint8_t kind) { return std::binary_search(kAllKinds.begin(), kAllKinds.end(), kind); }

// Gives the exact payload length for a kind, or -1 when the length varies or the kind is not in
// use. Since no frame from OpenDatagram has a negative length, -1 can never match, so callers need
// no separate test for it. Changing a field's width in an Encode and Decode pair means changing
// the number here too, or the decoder will refuse every such packet.
int32_t FixedPayloadSize(uint8_t kind) {
    switch (kind) {
    case kLanQuery: case kNamesQuery: case kPlayersRequest: case kOptionsRequest: case kHostQuits: case kLeave:
    case kHostLost: case kLadderNamesRequest: case kPlayerSettingsRequest: case kInfoQuery: case kPlayerKeysRequest:
        return 0;
    // A Short(n) field takes n + 1 bytes whatever the text's length, so this is 4 + 1 + 1 + 21 + 4
    // + 1 + 1 + 21 + 11 = 65.
    case kServerInfo: case kInfoReply: return 65;
    case kKeepAlive: return 19;
    case kStatus: return 29;
    case kJoin: return 165;
    case kJoinResult: return 86;
    case kNames: return 256;
    // A 6-byte head and 48 bytes for each of 12 player slots: 16 for the address, 21 for the name,
    // 2 for the id and 9 single bytes. 6 + 12 * 48 = 582, so a change of kMaxPlayers has to be
    // carried into this and the other literal sizes that cover player slots.
    case kPlayers: return 582;
    case kOptions: return 187;
    case kTickResendRequest: case kMessageResendRequest: case kVote: return 4;
    case kServerMessage: return 144;
    case kStatusBroadcast: return 13;
    case kStart: case kDropUnresponsive: case kSpeedStep: case kPauseState: return 1;
    case kChat: return 132;
    case kCandidateReply: case kCandidateAnnounce: return 12;
    case kLadderNames: return 449;
    case kPlayerSettings: return 197;
    case kPlayerKeys: return 4 + 32 * kMaxPlayers;
    default: return -1; // 13, 22, 25 and the kinds not in use
    }
}

// Fills the frame only once the length bounds and CheckPacket have passed; on failure it is left
// as it was. The payload pointer refers into the caller's buffer, so that buffer must outlive the
// frame. The kind is not compared with the known ones here; an unexpected value is turned down
// later by the decoders.
bool OpenDatagram(const uint8_t* data, int32_t length, Frame& frame) {
    // The order matters: the null and length tests come first so that CheckPacket and the header
    // read below work on a buffer of plausible size, and the size_t cast never sees a negative
    // length.
    if (data == nullptr || length < kPacketHeaderSize || length > kMaxDatagram || !CheckPacket(data, size_t(length))) {
        return false;
    }
    frame.kind = data[7];
    frame.payload = data + kPacketHeaderSize;
    frame.length = length - kPacketHeaderSize;
    return true;
}

namespace {

// A reader over a frame whose length is the kind's fixed size.
bool Fixed(const Frame& f, uint8_t kind, Reader& r) {
    // The reader is set even when the length is wrong, so callers must look at the result before
    // reading from it.
    r = Reader(f.payload, f.length);
    return f.length == FixedPayloadSize(kind);
}

// Requires both that no read ran past the end and that no bytes are left over, so a payload that
// is too long fails just like one that is too short.
bool Done(const Reader& r) { return r.Ok() && r.AtEnd(); }

void Address(Writer& w, const NetAddress& a) { w.Bytes(a.bytes, 16); }
NetAddress Address(Reader& r) {
    NetAddress a;
    r.Copy(a.bytes, 16);
    return a;
}

// The upper bound alone is not enough, because two codes below or at it are refused as well:
// kJoinNoAnswer and 9.
bool ValidJoinCode(uint8_t c) { return c <= kJoinBusy && c != kJoinNoAnswer && c != 9; }

} // namespace

// StartPacket has to come first in every encoder, since the Writer adds the payload to the packet
// it has begun. For these kinds nothing follows it.
void EncodeEmpty(tmultipacket& p, uint8_t kind) { StartPacket(p, kind); }

void EncodeInt32(tmultipacket& p, uint8_t kind, int32_t value) {
    StartPacket(p, kind);
    Writer(p).I32(value);
}

void EncodeByte(tmultipacket& p, uint8_t kind, uint8_t value) {
    StartPacket(p, kind);
    Writer(p).U8(value);
}

// Takes the kind as a parameter because kServerInfo and kInfoReply share one layout and the struct
// does not record which of them it came from.
void Encode(tmultipacket& p, uint8_t kind, const ServerInfo& m) {
    StartPacket(p, kind);
    Writer w(p);
    w.I32(m.protocol);
    w.U8(m.players);
    w.U8(m.capacity);
    w.Short(m.hostName, 20);
    w.I32(m.gameId);
    w.U8(m.hasPassword);
    w.U8(m.dedicated);
    w.Short(m.modName, 20);
    w.Short(m.modVersion, 10);
}

void Encode(tmultipacket& p, const JoinRequest& m) {
    StartPacket(p, kJoin);
    Writer w(p);
    w.I32(m.protocol);
    w.Short(m.name, 20);
    Address(w, m.server);
    w.U8(m.host);
    w.Short(m.modName, 20);
    w.F32(m.modVersion);
    w.I32(m.modChecksum);
    // Four filler bytes that keep the following fields in place; the decoder skips them without
    // looking at their value.
    w.I32(0);
    w.Short(m.password, 25);
    w.Bytes(m.key.data(), m.key.size());
    w.Bytes(m.nonce.data(), m.nonce.size());
    w.Bytes(m.cookie.data(), m.cookie.size());
}

void Encode(tmultipacket& p, const JoinResult& m) {
    StartPacket(p, kJoinResult);
    Writer w(p);
    w.U8(m.result);
    w.Short(m.modName, 20);
    w.Bytes(m.key.data(), m.key.size());
    w.Bytes(m.joinerNonce.data(), m.joinerNonce.size());
    w.Bytes(m.serverNonce.data(), m.serverNonce.size());
}

void Encode(tmultipacket& p, const PlayerKeys& m) {
    StartPacket(p, kPlayerKeys);
    Writer w(p);
    w.I32(m.version);
    // Keys go out for every slot, whether used or not, which keeps the payload at its fixed size
    // and lets the position alone tell whose key it is.
    for (const platform::SealPublicKey& k : m.keys) w.Bytes(k.data(), k.size());
}

void Encode(tmultipacket& p, const KeepAlive& m) {
    StartPacket(p, kKeepAlive);
    Writer w(p);
    w.I32(m.playersVersion);
    w.I32(m.optionsVersion);
    w.I32(m.shownPlayersVersion);
    w.U8(m.loaded);
    w.U8(m.ready);
    w.U8(m.hostChange);
    w.I32(m.backlog);
}

void Encode(tmultipacket& p, const Status& m) {
    StartPacket(p, kStatus);
    Writer w(p);
    w.U8(m.member);
    w.U8(m.state);
    w.I32(m.playersVersion);
    w.I32(m.optionsVersion);
    w.I32(m.msPerTick);
    w.U16(m.activeMask);
    w.I32(m.settingAck);
    w.I32(m.messagesQueued);
    w.I32(m.chatAccepted);
    w.U8(m.paused);
}

void Encode(tmultipacket& p, const Names& m) {
    StartPacket(p, kNames);
    Writer(p).Short(m.text, 255);
}

void Encode(tmultipacket& p, const PlayersList& m) {
    StartPacket(p, kPlayers);
    Writer w(p);
    w.I32(m.version);
    w.U8(m.count);
    w.U8(m.ownIndex);
    // All slots are written regardless of count, so the payload keeps its fixed size; count and
    // ownIndex tell the receiver how to read the list.
    for (const PlayerRecord& r : m.players) {
        Address(w, r.address);
        w.Short(r.name, 20);
        w.I16(r.id);
        // The order of these bytes is the wire order and must match the pointer list in the
        // PlayersList decoder. As all are single bytes, a swap in only one place would still pass
        // the length check and silently mix up the values.
        for (uint8_t b : {r.nation, r.team, r.position, r.sub2, r.sub5, r.sub6, r.rowLocked, r.sub8, r.computer}) {
            w.U8(b);
        }
    }
}

void Encode(tmultipacket& p, const Options& m) {
    StartPacket(p, kOptions);
    Writer w(p);
    w.I32(m.version);
    w.Short(m.map, 128);
    w.I32(m.gameId);
    w.I32(m.always1);
    w.I32(m.reserved);
    w.U8(m.locked);
    w.U8(0);
    // Options are signed but travel as raw bytes: -1 is written as 255, and the decoder's I8 turns
    // it back into -1. The other fields take 157 bytes, so the fixed size of 187 leaves room for
    // exactly 30 options.
    for (int8_t o : m.options) {
        w.U8(uint8_t(o));
    }
    w.U8(0);
    w.Bytes(m.teamLocations.data(), 8);
    w.U8(m.ladder);
}

void Encode(tmultipacket& p, const LadderNames& m) {
    StartPacket(p, kLadderNames);
    Writer w(p);
    w.I32(m.version);
    w.U8(0);
    for (int i = 0; i < kMaxPlayers; ++i) {
        w.Short(m.names[i], 32);
        w.I32(m.users[i]);
    }
}

void Encode(tmultipacket& p, const PlayerSettings& m) {
    StartPacket(p, kPlayerSettings);
    Writer w(p);
    w.I32(m.version);
    w.U8(0);
    for (const auto& s : m.slots) {
        w.Bytes(s.avatar.data(), 14);
        w.U8(s.sex);
        w.U8(s.spectator);
    }
}

void Encode(tmultipacket& p, const ServerMessage& m) {
    StartPacket(p, kServerMessage);
    Writer w(p);
    w.I32(m.index);
    w.U8(m.message.kind);
    // These three zeros and the four after the sender are filler that the decoder skips. They
    // count towards the size: 4 + 1 + 3 + 4 + 4 + 128 = 144.
    w.Zeros(3);
    w.I32(m.message.sender);
    w.I32(0);
    w.Short(m.message.text, 127);
}

void Encode(tmultipacket& p, const StatusBroadcast& m) {
    StartPacket(p, kStatusBroadcast);
    Writer w(p);
    w.U8(m.subKind);
    w.Bytes(m.flags.data(), kMaxPlayers);
}

// Writes a variable-length batch: a 2-byte count, the first tick's number, the entries, then the
// signer's slot and signature. Entries carry no tick number of their own, so their order in the
// vector is what places them after firstTick.
void Encode(tmultipacket& p, const TickBatch& m) {
    StartPacket(p, kTickBatch);
    Writer w(p);
    w.I16(int16_t(m.ticks.size()));
    w.I32(m.firstTick);
    for (const TickEntry& e : m.ticks) {
        // An empty tick is a single zero byte in the place of the text length. A non-empty entry
        // must therefore have text, because the decoder takes a zero length to mean that nothing
        // more belongs to this entry.
        if (e.empty) {
            w.U8(0);
        } else {
            w.FreeShort(e.text);
            w.I32(e.id);
            w.I32(e.time);
            // Capped at the number the decoder accepts; one signature more would make it refuse
            // the whole batch. The written count and the loop both use the capped value, so they
            // stay in step.
            const size_t n = std::min(e.signatures.size(), size_t(kMaxEntrySignatures));
            w.U8(uint8_t(n));
            for (size_t i = 0; i < n; ++i) w.Bytes(e.signatures[i].data(), e.signatures[i].size());
        }
    }
    w.U8(m.signer);
    w.Bytes(m.signature.data(), m.signature.size());
}

void Encode(tmultipacket& p, const Command& m) {
    StartPacket(p, kCommand);
    Writer w(p);
    w.I32(m.id);
    w.I32(m.time);
    // The text carries its own length byte and takes only the room it needs, which is why this
    // kind has no fixed size.
    w.FreeShort(m.text);
    w.Bytes(m.signature.data(), m.signature.size());
}

void Encode(tmultipacket& p, const SettingChange& m) {
    StartPacket(p, kSettingChange);
    Writer w(p);
    w.U8(m.subKind);
    w.I32(m.sequence);
    w.I32(m.a);
    w.I32(m.b);
    w.I32(m.target);
    w.FreeShort(m.text);
}

void Encode(tmultipacket& p, const Chat& m) {
    StartPacket(p, kChat);
    Writer w(p);
    w.I32(m.sequence);
    w.Short(m.text, 127);
}

void Encode(tmultipacket& p, const CandidateAnnounce& m) {
    StartPacket(p, kCandidateAnnounce);
    Writer w(p);
    w.I32(m.slot);
    w.I32(m.answered);
    w.I32(m.nextTick);
}

void Encode(tmultipacket& p, const CandidateReply& m) {
    StartPacket(p, kCandidateReply);
    Writer w(p);
    w.I32(m.lastTick);
    w.I32(m.chatAcknowledged);
    w.I32(m.messagesReceived);
}

// Needs both tests: the first makes sure the kind is one defined to have no payload, the second
// that this frame really has none. Unlisted kinds give -1 and fail.
bool DecodeEmpty(const Frame& f) { return FixedPayloadSize(f.kind) == 0 && f.length == 0; }

// Serves the kinds whose whole payload is one 32-bit value. Testing the kind's defined size as
// well as the frame's length keeps out a 4-byte frame of some other kind.
bool DecodeInt32(const Frame& f, int32_t& value) {
    if (FixedPayloadSize(f.kind) != 4 || f.length != 4) {
        return false;
    }
    Reader r(f.payload, f.length);
    value = r.I32();
    return Done(r);
}

bool DecodeByte(const Frame& f, uint8_t& value) {
    if (FixedPayloadSize(f.kind) != 1 || f.length != 1) {
        return false;
    }
    // Reading directly is fine here because the length was just found to be exactly 1.
    value = f.payload[0];
    return true;
}

bool Decode(const Frame& f, ServerInfo& m) {
    // A placeholder that Fixed replaces with a reader over the payload. The kind is tested before
    // Fixed runs, and the same opening is used by the other fixed-size decoders.
    Reader r(nullptr, 0);
    if ((f.kind != kServerInfo && f.kind != kInfoReply) || !Fixed(f, f.kind, r)) {
        return false;
    }
    m.protocol = r.I32();
    m.players = r.U8();
    m.capacity = r.U8();
    m.hostName = r.Short(20);
    m.gameId = r.I32();
    m.hasPassword = r.U8();
    m.dedicated = r.U8();
    m.modName = r.Short(20);
    m.modVersion = r.Short(10);
    // Both numbers may equal kMaxPlayers, as they are counts and not slot indexes. They are not
    // compared with each other.
    return Done(r) && m.players <= kMaxPlayers && m.capacity <= kMaxPlayers;
}

bool Decode(const Frame& f, JoinRequest& m) {
    Reader r(nullptr, 0);
    if (f.kind != kJoin || !Fixed(f, kJoin, r)) {
        return false;
    }
    m.protocol = r.I32();
    m.name = r.Short(20);
    m.server = Address(r);
    m.host = r.U8();
    m.modName = r.Short(20);
    m.modVersion = r.F32();
    m.modChecksum = r.I32();
    // Steps over the filler the encoder writes as zero. Without it the password and everything
    // after it would be read four bytes early.
    r.Skip(4);
    m.password = r.Short(25);
    r.Copy(m.key.data(), m.key.size());
    r.Copy(m.nonce.data(), m.nonce.size());
    r.Copy(m.cookie.data(), m.cookie.size());
    return Done(r) && m.host <= 1;
}

bool Decode(const Frame& f, JoinResult& m) {
    Reader r(nullptr, 0);
    if (f.kind != kJoinResult || !Fixed(f, kJoinResult, r)) {
        return false;
    }
    m.result = r.U8();
    m.modName = r.Short(20);
    r.Copy(m.key.data(), m.key.size());
    r.Copy(m.joinerNonce.data(), m.joinerNonce.size());
    r.Copy(m.serverNonce.data(), m.serverNonce.size());
    return Done(r) && ValidJoinCode(m.result);
}

bool Decode(const Frame& f, PlayerKeys& m) {
    Reader r(nullptr, 0);
    if (f.kind != kPlayerKeys || !Fixed(f, kPlayerKeys, r)) {
        return false;
    }
    m.version = r.I32();
    for (platform::SealPublicKey& k : m.keys) r.Copy(k.data(), k.size());
    return Done(r);
}

bool Decode(const Frame& f, KeepAlive& m) {
    Reader r(nullptr, 0);
    if (f.kind != kKeepAlive || !Fixed(f, kKeepAlive, r)) {
        return false;
    }
    m.playersVersion = r.I32();
    m.optionsVersion = r.I32();
    m.shownPlayersVersion = r.I32();
    m.loaded = r.U8();
    m.ready = r.U8();
    m.hostChange = r.U8();
    m.backlog = r.I32();
    return Done(r);
}

bool Decode(const Frame& f, Status& m) {
    Reader r(nullptr, 0);
    if (f.kind != kStatus || !Fixed(f, kStatus, r)) {
        return false;
    }
    m.member = r.U8();
    m.state = r.U8();
    m.playersVersion = r.I32();
    m.optionsVersion = r.I32();
    m.msPerTick = r.I32();
    m.activeMask = r.U16();
    m.settingAck = r.I32();
    m.messagesQueued = r.I32();
    m.chatAccepted = r.I32();
    m.paused = r.U8();
    // The mask has 16 bits but there are 12 slots, so bits 12 to 15 must be clear: 0x0FFF passes,
    // while 0x1000 shifted right by 12 leaves 1 and fails.
    return Done(r) && m.state <= 6 && (m.activeMask >> kMaxPlayers) == 0;
}

bool Decode(const Frame& f, Names& m) {
    Reader r(nullptr, 0);
    if (f.kind != kNames || !Fixed(f, kNames, r)) {
        return false;
    }
    m.text = r.Short(255);
    return Done(r);
}

bool Decode(const Frame& f, PlayersList& m) {
    Reader r(nullptr, 0);
    if (f.kind != kPlayers || !Fixed(f, kPlayers, r)) {
        return false;
    }
    m.version = r.I32();
    m.count = r.U8();
    m.ownIndex = r.U8();
    for (PlayerRecord& p : m.players) {
        p.address = Address(r);
        p.name = r.Short(20);
        p.id = r.I16();
        for (uint8_t* b : {&p.nation, &p.team, &p.position, &p.sub2, &p.sub5, &p.sub6, &p.rowLocked, &p.sub8,
                           &p.computer}) {
            *b = r.U8();
        }
    }
    // The count may reach kMaxPlayers when the list is full, but ownIndex is a position in it and
    // must stay below, so 12 is a valid count and an invalid index.
    return Done(r) && m.count <= kMaxPlayers && m.ownIndex < kMaxPlayers;
}

bool Decode(const Frame& f, Options& m) {
    Reader r(nullptr, 0);
    if (f.kind != kOptions || !Fixed(f, kOptions, r)) {
        return false;
    }
    m.version = r.I32();
    m.map = r.Short(128);
    m.gameId = r.I32();
    m.always1 = r.I32();
    m.reserved = r.I32();
    m.locked = r.U8();
    r.Skip(1);
    for (int8_t& o : m.options) {
        o = r.I8();
    }
    r.Skip(1);
    r.Copy(m.teamLocations.data(), 8);
    m.ladder = r.U8();
    return Done(r);
}

bool Decode(const Frame& f, LadderNames& m) {
    Reader r(nullptr, 0);
    if (f.kind != kLadderNames || !Fixed(f, kLadderNames, r)) {
        return false;
    }
    m.version = r.I32();
    r.Skip(1);
    for (int i = 0; i < kMaxPlayers; ++i) {
        m.names[i] = r.Short(32);
        m.users[i] = r.I32();
    }
    return Done(r);
}

bool Decode(const Frame& f, PlayerSettings& m) {
    Reader r(nullptr, 0);
    if (f.kind != kPlayerSettings || !Fixed(f, kPlayerSettings, r)) {
        return false;
    }
    m.version = r.I32();
    r.Skip(1);
    for (auto& s : m.slots) {
        r.Copy(s.avatar.data(), 14);
        s.sex = r.U8();
        s.spectator = r.U8();
    }
    return Done(r);
}

bool Decode(const Frame& f, ServerMessage& m) {
    Reader r(nullptr, 0);
    if (f.kind != kServerMessage || !Fixed(f, kServerMessage, r)) {
        return false;
    }
    m.index = r.I32();
    m.message.kind = r.U8();
    r.Skip(3);
    m.message.sender = r.I32();
    r.Skip(4);
    m.message.text = r.Short(127);
    // The sender is a player slot, so it must lie in 0 to kMaxPlayers - 1. It is signed on the
    // wire, hence the test for negative values.
    return Done(r) && m.index >= 0 && m.message.kind <= kMsgNewHost && m.message.sender >= 0 &&
           m.message.sender < kMaxPlayers;
}

bool Decode(const Frame& f, StatusBroadcast& m) {
    Reader r(nullptr, 0);
    if (f.kind != kStatusBroadcast || !Fixed(f, kStatusBroadcast, r)) {
        return false;
    }
    m.subKind = r.U8();
    r.Copy(m.flags.data(), kMaxPlayers);
    return Done(r) && m.subKind >= 2 && m.subKind <= 4;
}

// Parses the payload in two parts, entries and signature tail, each with its own reader that must
// end exactly at its boundary. The signature is only copied out here, not verified.
bool Decode(const Frame& f, TickBatch& m) {
    // The 6 is the 2-byte count plus the 4-byte first tick, so the shortest batch accepted holds
    // no entries at all.
    if (f.kind != kTickBatch || f.length < 6 + kBatchSignatureBytes ||
        f.length > 6 + kBatchEntryBytes + kBatchSignatureBytes) {
        return false;
    }
    // The entries end where the signer's slot and signature begin.
    Reader r(f.payload, f.length - kBatchSignatureBytes);
    int16_t count = r.I16();
    m.firstTick = r.I32();
    if (count < 0 || m.firstTick < 0) {
        return false;
    }
    // The caller may pass in a batch that was used before, and old ticks must not stay in front of
    // the new ones. The reservation is bounded, as a 16-bit count cannot exceed 32767.
    m.ticks.clear();
    m.ticks.reserve(size_t(count));
    // The count comes from the packet and may promise more entries than there are bytes; the loop
    // stops once a read fails, and Done then rejects the batch.
    for (int i = 0; i < count && r.Ok(); ++i) {
        TickEntry e;
        uint8_t len = r.U8();
        // The 9 covers what must follow the text: 4 bytes of id, 4 of time and 1 for the signature
        // count. Checking it first keeps the direct copy below inside the entries.
        if (len != 0 && r.Left() >= size_t(len) + 9) {
            e.empty = false;
            // The text is taken straight from the payload at the reader's position, found as the
            // length of the entries part minus what is left. With one entry of 3 characters and no
            // signatures that part is 6 + 1 + 3 + 9 = 19 bytes; after the length byte 12 are left,
            // so the text starts at offset 7.
            e.text.assign(reinterpret_cast<const char*>(f.payload + (f.length - kBatchSignatureBytes - int32_t(r.Left()))),
                          len);
            // The copy above did not move the reader, so it has to be stepped past the text before
            // the id is read.
            r.Skip(len);
            e.id = r.I32();
            e.time = r.I32();
            const uint8_t n = r.U8();
            // Checked before the resize, so a count from the packet cannot make the vector larger
            // than the limit.
            if (n > kMaxEntrySignatures) {
                return false;
            }
            e.signatures.resize(n);
            for (TSignature& sig : e.signatures) r.Copy(sig.data(), sig.size());
        } else if (len != 0) {
            return false;
        }
        m.ticks.push_back(std::move(e));
    }
    if (!Done(r)) {
        return false;
    }
    // The tail lies at a fixed distance from the end, so it is found without regard to how many
    // entries came before it.
    Reader tail(f.payload + f.length - kBatchSignatureBytes, kBatchSignatureBytes);
    m.signer = tail.U8();
    tail.Copy(m.signature.data(), m.signature.size());
    return Done(tail) && m.signer < kMaxPlayers;
}

bool Decode(const Frame& f, Command& m) {
    // The 9 is id, time and the text's length byte, so the shortest command has empty text. Done
    // later makes sure that text and signature together fill the rest exactly.
    if (f.kind != kCommand || f.length < 9 + int32_t(platform::kSignatureBytes)) {
        return false;
    }
    Reader r(f.payload, f.length);
    m.id = r.I32();
    m.time = r.I32();
    m.text = r.FreeShort();
    r.Copy(m.signature.data(), m.signature.size());
    return Done(r);
}

bool Decode(const Frame& f, SettingChange& m) {
    // One byte of subKind, four 32-bit fields and the text's length byte make 1 + 16 + 1 = 18, the
    // size with empty text.
    if (f.kind != kSettingChange || f.length < 18) {
        return false;
    }
    Reader r(f.payload, f.length);
    m.subKind = r.U8();
    m.sequence = r.I32();
    m.a = r.I32();
    m.b = r.I32();
    m.target = r.I32();
    m.text = r.FreeShort();
    return Done(r) && m.subKind <= 18;
}

bool Decode(const Frame& f, Chat& m) {
    Reader r(nullptr, 0);
    if (f.kind != kChat || !Fixed(f, kChat, r)) {
        return false;
    }
    m.sequence = r.I32();
    m.text = r.Short(127);
    return Done(r) && m.sequence >= 0;
}

bool Decode(const Frame& f, CandidateAnnounce& m) {
    Reader r(nullptr, 0);
    if (f.kind != kCandidateAnnounce || !Fixed(f, kCandidateAnnounce, r)) {
        return false;
    }
    m.slot = r.I32();
    m.answered = r.I32();
    m.nextTick = r.I32();
    return Done(r) && m.slot >= 0 && m.slot < kMaxPlayers;
}

bool Decode(const Frame& f, CandidateReply& m) {
    Reader r(nullptr, 0);
    if (f.kind != kCandidateReply || !Fixed(f, kCandidateReply, r)) {
        return false;
    }
    m.lastTick = r.I32();
    m.chatAcknowledged = r.I32();
    m.messagesReceived = r.I32();
    return Done(r);
}

namespace {

// Works for message types whose Encode needs no kind argument. The output packet is not touched
// unless decoding succeeded.
template <class M>
bool RecodeAs(const Frame& f, tmultipacket& out) {
    M m;
    if (!Decode(f, m)) {
        return false;
    }
    Encode(out, m);
    return true;
}

} // namespace

// Rebuilds a packet from its decoded fields instead of copying bytes, so it accepts only what the
// decoders accept, and filler bytes come out as zero whatever they held before. A new message kind
// with its own struct needs a case here, or it is refused.
bool Recode(const Frame& f, tmultipacket& out) {
    switch (f.kind) {
    // Handled apart from the template because the kind has to be passed on; otherwise an info
    // reply could not be told from a server info.
    case kServerInfo: case kInfoReply: {
        ServerInfo m;
        if (!Decode(f, m)) {
            return false;
        }
        Encode(out, f.kind, m);
        return true;
    }
    case kJoin: return RecodeAs<JoinRequest>(f, out);
    case kJoinResult: return RecodeAs<JoinResult>(f, out);
    case kKeepAlive: return RecodeAs<KeepAlive>(f, out);
    case kStatus: return RecodeAs<Status>(f, out);
    case kNames: return RecodeAs<Names>(f, out);
    case kPlayers: return RecodeAs<PlayersList>(f, out);
    case kOptions: return RecodeAs<Options>(f, out);
    case kLadderNames: return RecodeAs<LadderNames>(f, out);
    case kPlayerSettings: return RecodeAs<PlayerSettings>(f, out);
    case kPlayerKeys: return RecodeAs<PlayerKeys>(f, out);
    case kServerMessage: return RecodeAs<ServerMessage>(f, out);
    case kStatusBroadcast: return RecodeAs<StatusBroadcast>(f, out);
    case kTickBatch: return RecodeAs<TickBatch>(f, out);
    case kCommand: return RecodeAs<Command>(f, out);
    case kSettingChange: return RecodeAs<SettingChange>(f, out);
    case kChat: return RecodeAs<Chat>(f, out);
    case kCandidateAnnounce: return RecodeAs<CandidateAnnounce>(f, out);
    case kCandidateReply: return RecodeAs<CandidateReply>(f, out);
    default: break;
    }
    // Kinds without a struct are sorted by payload size alone: none, one byte or one 32-bit value.
    // A vote, for example, has size 4 and passes through DecodeInt32 and EncodeInt32, while unused
    // kinds give -1 and fall to the default.
    switch (FixedPayloadSize(f.kind)) {
    case 0:
        if (!DecodeEmpty(f)) {
            return false;
        }
        EncodeEmpty(out, f.kind);
        return true;
    case 1: {
        uint8_t v = 0;
        if (!DecodeByte(f, v)) {
            return false;
        }
        EncodeByte(out, f.kind, v);
        return true;
    }
    case 4: {
        int32_t v = 0;
        if (!DecodeInt32(f, v)) {
            return false;
        }
        EncodeInt32(out, f.kind, v);
        return true;
    }
    default: return false;
    }
}

} // namespace korv::multiplayer
