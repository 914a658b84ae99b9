#pragma once
// The messages of the game protocol: one record per message kind with an
// explicit little-endian encoder and a checked decoder. Every decoder takes
// the payload and its length from a frame that passed the frame check, checks
// the length against the kind's size first and each field against its cap,
// and returns false for anything else (the receiver then drops the datagram).
#include "core/packet.h"
#include "platform/net_address.h"
#include "platform/net_seal.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korv::multiplayer {

using platform::NetAddress;

constexpr int32_t kProtocolVersion = 39;
constexpr int32_t kMaxDatagram = 613;
constexpr int32_t kMaxPlayers = 12;
constexpr int32_t kBatchEntryBytes = 350;

enum Kind : uint8_t {
    kLanQuery = 0, kServerInfo = 1, kKeepAlive = 2, kStatus = 3, kJoin = 4, kJoinResult = 5,
    kNamesQuery = 6, kNames = 7, kPlayersRequest = 8, kPlayers = 9, kOptionsRequest = 10, kOptions = 11,
    kTickResendRequest = 12, kTickBatch = 13, kMessageResendRequest = 14, kServerMessage = 15,
    kStatusBroadcast = 16, kHostQuits = 17, kLeave = 18, kStart = 19, kDropUnresponsive = 20,
    kSettingChange = 22, kChat = 24, kCommand = 25, kSpeedStep = 26, kCandidateReply = 27,
    kCandidateAnnounce = 28, kVote = 29, kHostLost = 32, kPauseState = 33, kLadderNames = 34,
    kLadderNamesRequest = 35, kPlayerSettings = 36, kPlayerSettingsRequest = 37, kInfoQuery = 38,
    kInfoReply = 39, kPlayerKeys = 40, kPlayerKeysRequest = 41,
};
// The 38 kinds in use, ascending.
extern const std::array<uint8_t, 38> kAllKinds;
// Whether a kind is in use.
bool KnownKind(uint8_t kind);
// The fixed payload size of a kind, or -1 for the three of variable size
// (tick batch, command, setting change).
int32_t FixedPayloadSize(uint8_t kind);

// A received datagram that passed the frame check.
struct Frame {
    uint8_t kind = 0;
    const uint8_t* payload = nullptr;
    int32_t length = 0;
};
// Checks a received open datagram: at most 613 bytes and a whole frame
// (length, version 1, CRC). False for anything else, a sealed datagram too
// (keyring.h opens those).
bool OpenDatagram(const uint8_t* data, int32_t length, Frame& frame);

struct ServerInfo { // kinds 1 and 39
    int32_t protocol = kProtocolVersion;
    uint8_t players = 0, capacity = 0;
    std::string hostName;  // 20
    int32_t gameId = 0;
    uint8_t hasPassword = 0;
    uint8_t dedicated = 0;  // servers send 0
    std::string modName;    // 20
    std::string modVersion; // 10
};
struct JoinRequest { // kind 4
    int32_t protocol = kProtocolVersion;
    std::string name; // 20
    NetAddress server;
    uint8_t host = 0;
    std::string modName; // 20
    float modVersion = 0;
    int32_t modChecksum = 0;
    std::string password; // 25
    platform::SealPublicKey key{}; // the joiner's public key
    // The joiner's nonce of this join (the same in each try), and the
    // server's cookie from a "busy" answer (zero without one).
    std::array<uint8_t, 16> nonce{}, cookie{};
};
struct JoinResult { // kind 5
    uint8_t result = 0;
    std::string modName; // 20, only with result 6
    platform::SealPublicKey key{}; // the server's public key (zero in "busy")
    // The joiner's nonce of the join answered, and the server's nonce of the
    // answer (in "busy": the cookie for the next try).
    std::array<uint8_t, 16> joinerNonce{}, serverNonce{};
};
enum JoinCode : uint8_t {
    kJoinAccepted = 0, kJoinFull = 1, kJoinLocked = 2, kJoinNotInLobby = 3, kJoinNoAnswer = 4,
    kJoinProtocol = 5, kJoinOtherMod = 6, kJoinModVersion = 7, kJoinModChecksum = 8, kJoinPassword = 10,
    // Sent open: the server takes no more joins from here for now; the
    // joiner tries again later with the cookie of the answer.
    kJoinBusy = 11,
};
struct KeepAlive { // kind 2
    int32_t playersVersion = 0, optionsVersion = 0, shownPlayersVersion = 0;
    uint8_t loaded = 0, ready = 0, hostChange = 0;
    int32_t backlog = 0;
};
struct Status { // kind 3
    uint8_t member = 0, state = 0;
    int32_t playersVersion = 0, optionsVersion = 0, msPerTick = 0;
    uint16_t activeMask = 0; // 12 bits
    int32_t settingAck = 0, messagesQueued = 0, chatAccepted = 0;
    uint8_t paused = 0;
};
struct Names { // kind 7
    std::string text; // 255
};
struct PlayerRecord {
    NetAddress address;
    std::string name; // 20
    int16_t id = 0;
    uint8_t nation = 0, team = 0, position = 0, sub2 = 0, sub5 = 0, sub6 = 0, rowLocked = 0, sub8 = 0, computer = 0;
};
struct PlayersList { // kind 9
    int32_t version = 0;
    uint8_t count = 0, ownIndex = 0;
    std::array<PlayerRecord, kMaxPlayers> players{};
};
struct Options { // kind 11
    int32_t version = 0;
    std::string map; // 128
    int32_t gameId = 0, always1 = 1, reserved = 0;
    uint8_t locked = 0;
    std::array<int8_t, 30> options{};
    std::array<uint8_t, 8> teamLocations{}; // teams 1..8
    uint8_t ladder = 0;
};
struct LadderNames { // kind 34
    int32_t version = 0;
    std::array<std::string, kMaxPlayers> names; // 32 each
    std::array<int32_t, kMaxPlayers> users{};
};
struct PlayerSettings { // kind 36
    int32_t version = 0;
    struct Slot {
        std::array<uint8_t, 14> avatar{};
        uint8_t sex = 0, spectator = 0;
    };
    std::array<Slot, kMaxPlayers> slots{};
};
struct PlayerKeys { // kind 40
    int32_t version = 0; // the players version
    std::array<platform::SealPublicKey, kMaxPlayers> keys{}; // zero for computer players
};
struct MessageRecord { // tmultimessage, 140 bytes
    uint8_t kind = 0; // 0 chat .. 6 new host
    int32_t sender = 0;
    std::string text; // 127
};
enum MessageKind : uint8_t {
    kMsgChat = 0, kMsgJoined = 1, kMsgLeft = 2, kMsgRemoved = 3, kMsgTimedOut = 4, kMsgDropped = 5, kMsgNewHost = 6,
};
struct ServerMessage { // kind 15
    int32_t index = 0;
    MessageRecord message;
};
struct StatusBroadcast { // kind 16
    uint8_t subKind = 0; // 2 ready, 3 loaded, 4 lagging
    std::array<uint8_t, kMaxPlayers> flags{};
};
// An Ed25519 signature (platform/net_seal.h).
using TSignature = std::array<uint8_t, platform::kSignatureBytes>;
// A tick entry carries at most this many signatures.
constexpr int32_t kMaxEntrySignatures = 4;
struct TickEntry {
    TickEntry() = default;
    TickEntry(bool isEmpty, std::string entryText, int32_t entryId, int32_t entryTime,
              std::vector<TSignature> entrySignatures = {})
        : empty(isEmpty), text(std::move(entryText)), id(entryId), time(entryTime),
          signatures(std::move(entrySignatures)) {}
    bool empty = true;
    // The tick text: first command, then 0x01 id time text ...; a command
    // whose id has slot part 0 is a line of the server (server_lines.h).
    std::string text;
    int32_t id = 0, time = 0;
    // The owners' signatures of the players' commands of the tick, in their
    // order (the server's own lines have none).
    std::vector<TSignature> signatures;
};
struct TickBatch { // kind 13
    int32_t firstTick = 0;
    std::vector<TickEntry> ticks;
    // The slot of the player whose machine runs the server that sent the
    // batch, and that server's signature over everything before it.
    uint8_t signer = 0;
    TSignature signature{};
};
// Bytes an entry takes in a batch.
inline int32_t TickEntryBytes(const TickEntry& e) {
    return e.empty ? 1 : 10 + int32_t(e.text.size()) + int32_t(platform::kSignatureBytes * e.signatures.size());
}
// Bytes after the entries of a batch: the signer's slot and its signature.
constexpr int32_t kBatchSignatureBytes = 1 + int32_t(platform::kSignatureBytes);
struct Command { // kind 25
    int32_t id = 0; // bits 28-31 slot + 1, bits 0-27 number
    int32_t time = 0;
    std::string text; // at most 255
    TSignature signature{}; // the owner's, over id, time and text
};
struct SettingChange { // kind 22
    uint8_t subKind = 0; // 0..18
    int32_t sequence = 0, a = 0, b = 0, target = 0;
    std::string text; // at most 255
};
struct Chat { // kind 24
    int32_t sequence = 0;
    std::string text; // 127
};
struct CandidateAnnounce { // kind 28
    int32_t slot = 0, answered = 0, nextTick = 0;
};
struct CandidateReply { // kind 27
    int32_t lastTick = 0, chatAcknowledged = 0, messagesReceived = 0;
};

// Encoders: start the packet with the kind and write the payload; the packet
// is then ready for sealing and sending.
void EncodeEmpty(tmultipacket& p, uint8_t kind);
void EncodeInt32(tmultipacket& p, uint8_t kind, int32_t value);  // 12, 14, 29
void EncodeByte(tmultipacket& p, uint8_t kind, uint8_t value);   // 19, 20, 26, 33
void Encode(tmultipacket& p, uint8_t kind, const ServerInfo& m); // 1, 39
void Encode(tmultipacket& p, const JoinRequest& m);
void Encode(tmultipacket& p, const JoinResult& m);
void Encode(tmultipacket& p, const KeepAlive& m);
void Encode(tmultipacket& p, const Status& m);
void Encode(tmultipacket& p, const Names& m);
void Encode(tmultipacket& p, const PlayersList& m);
void Encode(tmultipacket& p, const Options& m);
void Encode(tmultipacket& p, const LadderNames& m);
void Encode(tmultipacket& p, const PlayerSettings& m);
void Encode(tmultipacket& p, const PlayerKeys& m);
void Encode(tmultipacket& p, const ServerMessage& m);
void Encode(tmultipacket& p, const StatusBroadcast& m);
// Writes the ticks of the batch; the caller keeps the entries within 350 bytes.
void Encode(tmultipacket& p, const TickBatch& m);
void Encode(tmultipacket& p, const Command& m);
void Encode(tmultipacket& p, const SettingChange& m);
void Encode(tmultipacket& p, const Chat& m);
void Encode(tmultipacket& p, const CandidateAnnounce& m);
void Encode(tmultipacket& p, const CandidateReply& m);

// Decoders over a frame of the matching kind.
bool DecodeEmpty(const Frame& f);
bool DecodeInt32(const Frame& f, int32_t& value);
bool DecodeByte(const Frame& f, uint8_t& value);
bool Decode(const Frame& f, ServerInfo& m);
bool Decode(const Frame& f, JoinRequest& m);
bool Decode(const Frame& f, JoinResult& m);
bool Decode(const Frame& f, KeepAlive& m);
bool Decode(const Frame& f, Status& m);
bool Decode(const Frame& f, Names& m);
bool Decode(const Frame& f, PlayersList& m);
bool Decode(const Frame& f, Options& m);
bool Decode(const Frame& f, LadderNames& m);
bool Decode(const Frame& f, PlayerSettings& m);
bool Decode(const Frame& f, PlayerKeys& m);
bool Decode(const Frame& f, ServerMessage& m);
bool Decode(const Frame& f, StatusBroadcast& m);
bool Decode(const Frame& f, TickBatch& m);
bool Decode(const Frame& f, Command& m);
bool Decode(const Frame& f, SettingChange& m);
bool Decode(const Frame& f, Chat& m);
bool Decode(const Frame& f, CandidateAnnounce& m);
bool Decode(const Frame& f, CandidateReply& m);

// Decodes and re-encodes the payload of any known kind; false when the
// decoder refuses it. Used by the fixture tests and the fuzz target.
bool Recode(const Frame& f, tmultipacket& out);

} // namespace korv::multiplayer
