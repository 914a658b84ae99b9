#pragma once
// Proof of a datagram's sender, from libsodium. Each program makes a key
// pair for its session; two endpoints that know each other's public keys
// derive one key per direction (X25519 key exchange, then BLAKE2b over the
// shared secret and both endpoints, each a public key and a role byte, so
// that a datagram sent one way never checks the other way); a datagram
// carries a 16-byte tag over its bytes and a 64-bit counter (ChaCha20-
// Poly1305 with nothing to encrypt: the bytes are the authenticated data,
// the counter the nonce). A counter must never repeat under one key: the
// caller takes each from one counter per key pair.
//
// The key pair is an Ed25519 one: its public key is the program's public key
// everywhere, the X25519 keys of the exchange are derived from it, and the
// same pair signs what others must be able to check later, also as a third
// party (a player's commands, a server's ticks).
#include <array>
#include <cstddef>
#include <cstdint>

namespace korv::platform {

constexpr size_t kSealPublicKeyBytes = 32;
constexpr size_t kSealTagBytes = 16;
constexpr size_t kSignatureBytes = 64;

using SealPublicKey = std::array<uint8_t, kSealPublicKeyBytes>;

// A directional link key.
struct SealKey {
    std::array<uint8_t, 32> bytes{};
};

class SealKeyPair {
public:
    // A fresh key pair from the system's secure random source.
    SealKeyPair();
    // The secret key is wiped.
    ~SealKeyPair();
    SealKeyPair(const SealKeyPair&) = delete;
    SealKeyPair& operator=(const SealKeyPair&) = delete;

    const SealPublicKey& Public() const { return public_; }

    // The keys of the link between this key pair's endpoint (ownRole) and a
    // peer's (peer key, peerRole): `send` for datagrams from here, `receive`
    // for those from the peer. False for a peer key that yields no shared
    // secret (a point of small order); the keys are then zero.
    bool LinkKeys(uint8_t ownRole, const SealPublicKey& peer, uint8_t peerRole, SealKey& send,
                  SealKey& receive) const;

    // The Ed25519 signature (kSignatureBytes) of `length` bytes; any thread.
    void Sign(const uint8_t* data, size_t length, uint8_t* signature) const;

private:
    SealPublicKey public_{};
    std::array<uint8_t, 32> secret_{};     // X25519, for the exchange
    std::array<uint8_t, 64> signSecret_{}; // Ed25519
};

// Whether the signature is the signer's over the bytes; false for a public
// key that is no valid point.
bool SignatureValid(const SealPublicKey& signer, const uint8_t* data, size_t length, const uint8_t* signature);

// A join ties its link to itself: both ends mix the nonces of the join (the
// joiner's and the server's answer's) into the link's keys, so that nothing
// sealed for one join checks under another of the same key pairs.
constexpr size_t kSealBindingBytes = 32;
using SealBinding = std::array<uint8_t, kSealBindingBytes>;
// The key bound to a binding (BLAKE2b keyed with the key).
SealKey BindSealKey(const SealKey& key, const SealBinding& binding);
// `length` bytes from the system's secure random source.
void SealRandomBytes(uint8_t* out, size_t length);
// A 16-byte digest of `length` bytes under a secret (BLAKE2b keyed): what a
// server hands out and later recognises without keeping anything.
void SealDigest16(const SealKey& secret, const uint8_t* data, size_t length, uint8_t* out);

// The tag of `length` bytes under the key and counter.
void SealTag(const SealKey& key, uint64_t counter, const uint8_t* data, size_t length, uint8_t* tag);
// Whether the tag is that of the bytes under the key and counter (compared in
// constant time).
bool SealTagValid(const SealKey& key, uint64_t counter, const uint8_t* data, size_t length, const uint8_t* tag);

} // namespace korv::platform
