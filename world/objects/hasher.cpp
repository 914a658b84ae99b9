#include "world/objects/hasher.h"

#include <xxhash.h>

#include <algorithm>

#include "world/objects/objects.h"

namespace korv {

namespace {
int32_t RefNumber(const tjednotka* o) { return o != nullptr ? o->number : 0; }
} // namespace

void TStateHasher::AddRef(const tjednotka* o) { Add(RefNumber(o)); }

TStateHasher::TPacker& TStateHasher::TPacker::Ref(const tjednotka* o) { return (*this)(RefNumber(o)); }

void TStateHasher::Flush() {
    value_ = XXH3_64bits_withSeed(buffer_, kBlock, value_);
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

uint64_t TStateHasher::value() const { return XXH3_64bits_withSeed(buffer_, used_, value_); }

bool HashedObject(const tjednotka* o) { return o != nullptr && o->dead_unit == 0; }

} // namespace korv
