#include "world/objects/hasher.h"

#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxhash.h>
#if defined(__x86_64__)
#include <xxh_x86dispatch.h>
#endif

#include <algorithm>

namespace korv {

namespace {
// XXH3 in the widest form the processor runs (SSE2, AVX2, AVX-512), chosen
// once at the first call; every form gives the same value.
uint64_t Xxh3(const void* data, size_t size, uint64_t seed) {
#if defined(__x86_64__)
    return XXH3_64bits_withSeed_dispatch(data, size, seed);
#else
    return XXH3_64bits_withSeed(data, size, seed);
#endif
}
} // namespace

void TStateHasher::Flush() {
    value_ = Xxh3(buffer_, kBlock, value_);
    flushed_ += kBlock;
    used_ -= kBlock;
    std::memmove(buffer_, buffer_ + kBlock, used_);
}

void TStateHasher::BytesLong(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const size_t n = std::min(size, kBlock - used_);
        std::memcpy(buffer_ + used_, p, n);
        Wrote(used_, n);
        p += n;
        size -= n;
    }
}

uint64_t TStateHasher::value() const { return Xxh3(buffer_, used_, value_); }

} // namespace korv
