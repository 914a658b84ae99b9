#pragma once
// The one check value of the world's state: the object table, the map
// cells, the sides and the simulation's random streams, in a fixed order.
// A fixed scenario run twice gives the same value at every tick; two
// machines of a multiplayer game give the same value at the same tick.
// Parts that add state of their own add one call to ComputeStateHash.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korv {

struct tjednotka;

// 64-bit FNV-1a over the values fed to it, each at its own width.
class TStateHasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 1099511628211ull;
        }
    }
    template <typename T> void Add(T v) { Bytes(&v, sizeof v); }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    template <typename T, size_t N> void AddArray(const T (&a)[N]) {
        for (const T& v : a) Add(v);
    }
    // A reference inside the simulation counts by the object's number, never
    // by its address (0 for none).
    void AddRef(const tjednotka* o);
    // Marks where one part's values begin, so that state moving from one
    // part to the next changes the value.
    void Section(uint32_t tag) { Add(tag); }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

// Whether a slot of the object table counts in the check value. A dead-unit
// copy lives only on the machine of the fallen human's side (the others leave
// its number empty): it counts as an empty slot, in every section.
bool HashedObject(const tjednotka* o);

void HashObjectTable(TStateHasher& h);
void HashMapCells(TStateHasher& h);
void HashSides(TStateHasher& h);
// The streams that the simulation draws from. The streams of the view
// alone (2, 5, 8, 9, 10, 19, 21) and the shared working state, which every
// draw of any stream leaves behind, are not part of the check.
void HashRandomStreams(TStateHasher& h);

uint64_t ComputeStateHash();

// Libraries above the world model add their state through extensions: each
// registers once at start-up under a section tag of its own, and
// ComputeStateHash runs them in ascending tag order after the world's parts.
// Registering a tag again replaces its function; null removes it.
using TStateHashExtension = void (*)(TStateHasher&);
void RegisterStateHashExtension(uint32_t section, TStateHashExtension hash);
void HashStateExtensions(TStateHasher& h);

} // namespace korv
