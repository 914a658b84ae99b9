/*
 * Builds the exact byte string that a command or tick batch signature covers, then signs or checks
 * it. Signer and checker go through the same builder, CommandBytes or BatchBytes, so any change to
 * the layout must reach both ends at once. The bytes are put together in a stack buffer sized for
 * the longest input.
 */
#include "multiplayer/signatures.h"

#include "multiplayer/wire.h"

#include <cstring>

namespace korv::multiplayer {

namespace {

constexpr char kCommandContext[] = "korvath command 1";
constexpr char kBatchContext[] = "korvath ticks 1";

// The signed bytes of a command: context, id, time, text (at most 255).
size_t CommandBytes(int32_t id, int32_t time, std::string_view text, uint8_t* out) {
    size_t n = sizeof kCommandContext;
    std::memcpy(out, kCommandContext, n);
    // Least significant byte first, whatever the machine's own order: 258 becomes 02 01 00 00.
    for (int32_t v : {id, time}) {
        for (int i = 0; i < 4; ++i) out[n++] = uint8_t(uint32_t(v) >> (8 * i));
    }
    // The cut keeps the copy within kCommandBytesMax: 18 bytes of context with its zero, 8 of
    // numbers, 255 of text, 281 in all.
    const size_t length = std::min<size_t>(text.size(), 255);
    std::memcpy(out + n, text.data(), length);
    return n + length;
}

constexpr size_t kCommandBytesMax = sizeof kCommandContext + 8 + 255;
constexpr size_t kBatchBytesMax = sizeof kBatchContext + kPacketMaxPayload;

// Needs length to be at least kSignatureBytes, or the unsigned subtraction wraps to a huge copy;
// both callers test the length first.
size_t BatchBytes(const uint8_t* payload, int32_t length, uint8_t* out) {
    std::memcpy(out, kBatchContext, sizeof kBatchContext);
    const size_t signedLength = size_t(length) - platform::kSignatureBytes;
    std::memcpy(out + sizeof kBatchContext, payload, signedLength);
    return sizeof kBatchContext + signedLength;
}

} // namespace

TSignature SignCommand(const TKeyring& owner, int32_t id, int32_t time, std::string_view text) {
    uint8_t bytes[kCommandBytesMax];
    TSignature s{};
    owner.Sign(bytes, CommandBytes(id, time, text, bytes), s.data());
    return s;
}

bool CommandSigned(const SealPublicKey& owner, int32_t id, int32_t time, std::string_view text,
                   const TSignature& signature) {
    uint8_t bytes[kCommandBytesMax];
    return platform::SignatureValid(owner, bytes, CommandBytes(id, time, text, bytes), signature.data());
}

void SignBatch(const TKeyring& server, tmultipacket& packet) {
    const int32_t length = packet.cursor - kPacketHeaderSize;
    if (length < int32_t(platform::kSignatureBytes)) return;
    uint8_t bytes[kBatchBytesMax];
    const size_t n = BatchBytes(packet.data + kPacketHeaderSize, length, bytes);
    // The cursor stands at the end of the payload, so the signature fills its last bytes, which
    // BatchBytes left out.
    server.Sign(bytes, n, packet.data + packet.cursor - platform::kSignatureBytes);
}

bool BatchSigned(const SealPublicKey& signer, const Frame& frame) {
    // The length is tested before the copy: the upper bound is what keeps the payload inside the
    // buffer.
    if (frame.kind != kTickBatch || frame.length < kBatchSignatureBytes || frame.length > kPacketMaxPayload) {
        return false;
    }
    uint8_t bytes[kBatchBytesMax];
    const size_t n = BatchBytes(frame.payload, frame.length, bytes);
    return platform::SignatureValid(signer, bytes, n, frame.payload + frame.length - platform::kSignatureBytes);
}

} // namespace korv::multiplayer
