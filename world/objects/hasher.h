#pragma once
// The hasher that every part of the world feeds its state into, and which
// objects count in it. The walk over the whole world that forms the check
// value lives in state/statehash.h.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "world/objects/objects.h"

namespace korv {

// The values fed to the hasher, each at its own width, are packed one after
// the other into a buffer; every full block of it is hashed with XXH3 seeded
// by the value so far. The value depends on the bytes fed only, not on how
// they were handed over. The packing costs a few instructions per value, the
// hashing runs at memory speed.
class TStateHasher {
public:
    void Bytes(const void* data, size_t size) {
        if (size == 0) return; // an empty block (its data may be null) adds nothing
        if (size <= kSlack) {
            const size_t u = used_;
            std::memcpy(buffer_ + u, data, size);
            Wrote(u, size);
        } else {
            BytesLong(data, size);
        }
    }
    template <typename T> void Add(T v) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kSlack);
        const size_t u = used_;
        std::memcpy(buffer_ + u, &v, sizeof v);
        Wrote(u, sizeof v);
    }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    // Arrays of plain numbers go in as one block: the same bytes as element
    // by element, since such arrays have no padding.
    template <typename T, size_t N> void AddArray(const T (&a)[N]) {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            Bytes(a, sizeof a);
        } else {
            for (const T& v : a) Add(v);
        }
    }
    // A reference inside the simulation counts by the object's number, never
    // by its address (0 for none).
    static int32_t RefNumber(const tjednotka* o) { return o != nullptr ? o->number : 0; }
    void AddRef(const tjednotka* o) { Add(RefNumber(o)); }
    // Marks where one part's values begin, so that state moving from one
    // part to the next changes the value.
    void Section(uint32_t tag) { Add(tag); }
    uint64_t value() const;
    // How many bytes were fed so far.
    uint64_t fed() const { return flushed_ + used_; }

    // Writes values straight into the buffer through a cursor held in a
    // register, without a room check per value: for the hot loops over
    // records of many small fields. The caller reserves an upper bound of the
    // bytes it writes.
    class TPacker {
    public:
        template <typename T> TPacker& operator()(T v) {
            static_assert(std::is_trivially_copyable_v<T>);
            std::memcpy(p_, &v, sizeof v);
            p_ += sizeof v;
            return *this;
        }
        template <typename T, size_t N> TPacker& Array(const T (&a)[N]) {
            static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
            std::memcpy(p_, a, sizeof a);
            p_ += sizeof a;
            return *this;
        }
        TPacker& Ref(const tjednotka* o) { return (*this)(RefNumber(o)); }
        // n bytes as they lie in memory: a run of fields whose bytes are
        // already what goes in (no padding between them).
        TPacker& Raw(const void* data, size_t n) {
            std::memcpy(p_, data, n);
            p_ += n;
            return *this;
        }
        // Plain fields (numbers or arrays of them) of one record, in order:
        // one copy when each lies right after the one before, else field
        // by field. Either gives the same bytes; the test of the layout
        // folds away when compiled.
        template <class First, class... Rest> TPacker& Run(const First& first, const Rest&... rest) {
            static_assert(Plain<First> && (Plain<Rest> && ...));
            const auto* start = reinterpret_cast<const uint8_t*>(&first);
            const uint8_t* end = start + sizeof first;
            const bool adjacent =
                ((reinterpret_cast<const uint8_t*>(&rest) == end ? (end += sizeof rest, true) : false) && ...);
            if (adjacent) return Raw(start, static_cast<size_t>(end - start));
            Raw(&first, sizeof first);
            (Raw(&rest, sizeof rest), ...);
            return *this;
        }

    private:
        template <class T>
        static constexpr bool Plain =
            std::is_arithmetic_v<std::remove_all_extents_t<T>> || std::is_enum_v<std::remove_all_extents_t<T>>;
        friend class TStateHasher;
        explicit TPacker(uint8_t* p) : p_(p) {}
        uint8_t* p_;
    };
    template <size_t MaxBytes, class F> void Pack(F&& fill) {
        static_assert(MaxBytes <= kSlack);
        const size_t u = used_;
        TPacker c(buffer_ + u);
        fill(c);
        const size_t n = static_cast<size_t>(c.p_ - (buffer_ + u));
        assert(n <= MaxBytes);
        Wrote(u, n);
    }
    // Packs records 0..count-1 by fill(packer, i), as many to a group as the
    // slack holds, when no record writes more than RecordBytes.
    template <size_t RecordBytes, class F> void PackEach(size_t count, F&& fill) {
        static_assert(RecordBytes > 0 && RecordBytes <= kSlack);
        constexpr size_t kGroup = kSlack / RecordBytes;
        size_t i = 0;
        while (i < count) {
            const size_t end = i + kGroup < count ? i + kGroup : count;
            Pack<kGroup * RecordBytes>([&](TPacker& p) {
                for (; i < end; ++i) fill(p, i);
            });
        }
    }

private:
    // Blocks of kBlock bytes are hashed; up to kSlack bytes may be written
    // past a block's end before it is, which is what lets a value or a
    // packer write without a room check. Between calls used_ < kBlock.
    static constexpr size_t kBlock = 16384;
    static constexpr size_t kSlack = 4096;
    // used was used_ before the write. Passing it on keeps used_ from being
    // read again after the write into the buffer, which may alias it.
    void Wrote(size_t used, size_t n) {
        used_ = used + n;
        if (used + n >= kBlock) Flush();
    }
    void Flush();
    void BytesLong(const void* data, size_t size);

    uint64_t value_ = 0;
    uint64_t flushed_ = 0;
    size_t used_ = 0;
    alignas(64) uint8_t buffer_[kBlock + kSlack];
};

// Whether a slot of the object table counts in the check value. A dead-unit
// copy lives only on the machine of the fallen human's side (the others leave
// its number empty): it counts as an empty slot, in every section.
inline bool HashedObject(const tjednotka* o) { return o != nullptr && o->dead_unit == 0; }

} // namespace korv
