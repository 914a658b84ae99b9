/*
 * Derives link keys from a session's key pair, tags and checks datagrams with them, and signs data
 * for third parties. A link starts with LinkKeys, whose two results may pass through BindSealKey;
 * the sender then calls SealTag and the receiver SealTagValid with the same key, counter and
 * bytes. The free functions keep no state, so counters stay with the caller.
 */
#include "platform/net_seal.h"

#include "platform/error.h"

#include <sodium.h>

#include <cstring>
#include <mutex>

namespace korv::platform {

namespace {

// If the start fails, the exception leaves the once flag unset, so the next call tries again. A
// positive result of sodium_init means it was already running and is no failure.
void Init() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) {
            throw Error("The cryptography library could not start");
        }
    });
}

// What the two directional keys are derived under: a name of this use, so a
// key of another use of the same key pair never equals one of these.
constexpr char kContext[] = "korvath datagram link 1";

// Hashes the sender before the receiver, so both ends must agree on who is `from`. Each field has
// a fixed length, so the fields need no separators; changing their order or sizes breaks links
// with programs that keep the old layout.
void DirectionKey(const uint8_t* shared, const SealPublicKey& from, uint8_t fromRole, const SealPublicKey& to,
                  uint8_t toRole, SealKey& out) {
    crypto_generichash_state h;
    crypto_generichash_init(&h, nullptr, 0, out.bytes.size());
    crypto_generichash_update(&h, reinterpret_cast<const uint8_t*>(kContext), sizeof kContext);
    crypto_generichash_update(&h, shared, crypto_scalarmult_BYTES);
    crypto_generichash_update(&h, from.data(), from.size());
    crypto_generichash_update(&h, &fromRole, 1);
    crypto_generichash_update(&h, to.data(), to.size());
    crypto_generichash_update(&h, &toRole, 1);
    crypto_generichash_final(&h, out.bytes.data(), out.bytes.size());
}

void Nonce(uint64_t counter, uint8_t* nonce) {
    static_assert(crypto_aead_chacha20poly1305_ietf_NPUBBYTES == 12);
    std::memset(nonce, 0, 12);
    // The first 4 bytes stay zero and the counter follows low byte first: 0x0102 gives nonce[4] =
    // 2 and nonce[5] = 1. Distinct counters therefore always give distinct nonces.
    for (int i = 0; i < 8; ++i) nonce[4 + i] = uint8_t(counter >> (8 * i));
}

} // namespace

SealKeyPair::SealKeyPair() {
    Init();
    static_assert(crypto_sign_PUBLICKEYBYTES == kSealPublicKeyBytes && crypto_sign_SECRETKEYBYTES == 64 &&
                  crypto_sign_BYTES == kSignatureBytes);
    crypto_sign_keypair(public_.data(), signSecret_.data());
    // The exchange secret comes from the signing secret, so a peer can work out the matching
    // X25519 public key from the Ed25519 one alone.
    if (crypto_sign_ed25519_sk_to_curve25519(secret_.data(), signSecret_.data()) != 0) {
        throw Error("The cryptography library could not make a key pair");
    }
}

SealKeyPair::~SealKeyPair() {
    sodium_memzero(secret_.data(), secret_.size());
    sodium_memzero(signSecret_.data(), signSecret_.size());
}

bool SealKeyPair::LinkKeys(uint8_t ownRole, const SealPublicKey& peer, uint8_t peerRole, SealKey& send,
                           SealKey& receive) const {
    send = SealKey{};
    receive = SealKey{};
    uint8_t peerX[crypto_scalarmult_BYTES];
    uint8_t shared[crypto_scalarmult_BYTES];
    if (crypto_sign_ed25519_pk_to_curve25519(peerX, peer.data()) != 0 ||
        crypto_scalarmult(shared, secret_.data(), peerX) != 0) {
        return false;
    }
    // One end's send key is the other's receive key: with A in role 1 and B in role 2, A's send
    // and B's receive both hash A, 1, B, 2.
    DirectionKey(shared, public_, ownRole, peer, peerRole, send);
    DirectionKey(shared, peer, peerRole, public_, ownRole, receive);
    sodium_memzero(shared, sizeof shared);
    return true;
}

void SealKeyPair::Sign(const uint8_t* data, size_t length, uint8_t* signature) const {
    crypto_sign_detached(signature, nullptr, data, length, signSecret_.data());
}

bool SignatureValid(const SealPublicKey& signer, const uint8_t* data, size_t length, const uint8_t* signature) {
    // A program may check signatures without ever making a key pair, so the library is started
    // here too.
    Init();
    return crypto_sign_verify_detached(signature, data, length, signer.data()) == 0;
}

SealKey BindSealKey(const SealKey& key, const SealBinding& binding) {
    SealKey out;
    crypto_generichash(out.bytes.data(), out.bytes.size(), binding.data(), binding.size(), key.bytes.data(),
                       key.bytes.size());
    return out;
}

void SealRandomBytes(uint8_t* out, size_t length) {
    Init();
    randombytes_buf(out, length);
}

void SealDigest16(const SealKey& secret, const uint8_t* data, size_t length, uint8_t* out) {
    crypto_generichash(out, 16, data, length, secret.bytes.data(), secret.bytes.size());
}

void SealTag(const SealKey& key, uint64_t counter, const uint8_t* data, size_t length, uint8_t* tag) {
    uint8_t nonce[12];
    Nonce(counter, nonce);
    unsigned long long tagLength = 0;
    // Nothing is encrypted; the library still wants a place for the cipher text.
    uint8_t none[1];
    // The bytes go in as additional data beside an empty message, so the tag covers them while
    // they travel unchanged.
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(none, tag, &tagLength, nullptr, 0, data, length, nullptr,
                                                       nonce, key.bytes.data());
}

bool SealTagValid(const SealKey& key, uint64_t counter, const uint8_t* data, size_t length, const uint8_t* tag) {
    uint8_t nonce[12];
    Nonce(counter, nonce);
    const uint8_t none[1] = {0};
    // With no place for a message the library only verifies. The nonce is rebuilt from the
    // counter, so a tag made for counter 5 fails under 6.
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(nullptr, nullptr, none, 0, tag, data, length, nonce,
                                                              key.bytes.data()) == 0;
}

} // namespace korv::platform
