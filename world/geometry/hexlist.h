#pragma once
// Hex lists ("shapes"): footprints, entrances, beam lines and rings, as
// column/row offsets from an anchor hex.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korv {

// The most pairs one hex list may hold.
constexpr int32_t MaxHexListCount = 1000;
constexpr int32_t kMaxHexListCount = MaxHexListCount;

struct thexoffset {
    int16_t x = 0; // column offset
    int16_t y = 0; // row offset
};
using thexentry = thexoffset;

// As one 32-bit key: row offset in the high half, column offset in the low.
inline int32_t PackHexEntry(int16_t x, int16_t y) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                static_cast<uint16_t>(x));
}
inline int32_t PackHexEntry(const thexoffset& e) { return PackHexEntry(e.x, e.y); }

struct thexlist {
    int32_t count = 0;
    std::vector<thexoffset> hexes; // count pairs

    thexoffset& operator[](int32_t i) { return hexes[static_cast<size_t>(i)]; }
    const thexoffset& operator[](int32_t i) const { return hexes[static_cast<size_t>(i)]; }
};

// A new list of n entries, all (0, 0); n below 0 gives an empty list.
thexlist* NewShape(int32_t n);
// A new list with the same count; the entries are (0, 0) until set.
thexlist* NewShapeLike(const thexlist* list);
// Frees the list and sets the reference to nil; nil is ignored.
void FreeShape(thexlist*& list);
// A new list with every entry turned by d steps clockwise (16-bit arithmetic).
thexlist* RotateShape(const thexlist* list, int32_t d);
// A new list with (x, y) added to every entry.
thexlist* TranslateShape(const thexlist* list, int32_t x, int32_t y);
// The entries of a in order, then those of b not yet present, in b's order.
thexlist* UnionShapes(const thexlist* a, const thexlist* b);
// The hexes next to some entry that are not entries themselves, each once,
// entry by entry, direction 0..5.
thexlist* ShapeOutline(const thexlist* list);
// Whether the packed offset is one of the entries. A count outside 1..1000
// (or nil) raises "Shape error (in_shape)".
bool in_shape(int32_t packed, const thexlist* list);

} // namespace korv
