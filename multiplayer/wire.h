#pragma once
// Little-endian field writers and checked readers for the protocol messages.
// A short string of capacity N is a length byte and N bytes (unused zero); a
// free short string is a length byte and exactly that many bytes.
#include "core/packet.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korv::multiplayer {

// Appends fields to a packet's payload at its write cursor.
class Writer {
public:
    explicit Writer(tmultipacket& packet) : p_(packet) {}
    void U8(uint8_t v) { Bytes(&v, 1); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U16(uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void U32(uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4);
    }
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    // A short string of the given capacity; longer texts are cut.
    void Short(std::string_view s, size_t capacity);
    // A free short string (at most 255 bytes; longer texts are cut).
    void FreeShort(std::string_view s) { Short(s, s.size() > 255 ? 255 : s.size()); }
    void Zeros(size_t n);
    void Bytes(const void* b, size_t n);

private:
    tmultipacket& p_;
};

// Reads fields of a received payload. Any read past the end marks the reader
// failed; a failed reader yields zeros and decoders drop the message.
class Reader {
public:
    Reader(const uint8_t* data, int32_t length) : d_(data), n_(length < 0 ? 0 : size_t(length)), ok_(length >= 0) {}
    bool Ok() const { return ok_; }
    size_t Left() const { return n_ - at_; }
    bool AtEnd() const { return at_ == n_; }
    void Fail() { ok_ = false; }
    uint8_t U8() {
        const uint8_t* b = Take(1);
        return b ? b[0] : 0;
    }
    int8_t I8() { return int8_t(U8()); }
    uint16_t U16() {
        const uint8_t* b = Take(2);
        return b ? uint16_t(b[0] | b[1] << 8) : 0;
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        const uint8_t* b = Take(4);
        return b ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24 : 0;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // A short string of the given capacity; a length byte above it fails.
    std::string Short(size_t capacity);
    // A free short string: its length byte must fit what is left.
    std::string FreeShort();
    void Skip(size_t n) { Take(n); }
    void Copy(void* out, size_t n) {
        const uint8_t* b = Take(n);
        if (b) {
            std::memcpy(out, b, n);
        } else {
            std::memset(out, 0, n);
        }
    }

private:
    const uint8_t* Take(size_t n) {
        if (!ok_ || n > n_ - at_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* b = d_ + at_;
        at_ += n;
        return b;
    }

    const uint8_t* d_;
    size_t n_;
    size_t at_ = 0;
    bool ok_;
};

} // namespace korv::multiplayer
