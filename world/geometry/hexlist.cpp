/*
 * Builds and queries hex lists on the heap. The operations that make a shape read their inputs
 * through UsedCount, collect entries in a vector and hand it to FromEntries, so inputs stay
 * unchanged and the caller owns the result until FreeShape. They take null or an empty list as no
 * entries, while in_shape throws for both.
 */
#include "world/geometry/hexlist.h"

#include "platform/error.h"
#include "world/geometry/hex.h"

namespace korv {

namespace {

thexlist* FromEntries(std::vector<thexentry> hexes) {
    auto* list = new thexlist;
    // The count is read before the move, which may leave the source vector empty.
    list->count = static_cast<int32_t>(hexes.size());
    list->hexes = std::move(hexes);
    return list;
}

// The entries that are actually there: never more than the vector holds.
int32_t UsedCount(const thexlist* list) {
    if (list == nullptr || list->count <= 0) return 0;
    // Count and vector size are separate fields, so the smaller one bounds the loops.
    const auto held = static_cast<int32_t>(list->hexes.size());
    return list->count < held ? list->count : held;
}

bool Contains(const std::vector<thexentry>& hexes, int32_t key) {
    for (const auto& e : hexes)
        if (PackHexEntry(e) == key) return true;
    return false;
}

} // namespace

thexlist* NewShape(int32_t n) {
    return FromEntries(std::vector<thexentry>(static_cast<size_t>(n > 0 ? n : 0)));
}

thexlist* NewShapeLike(const thexlist* list) { return NewShape(UsedCount(list)); }

void FreeShape(thexlist*& list) {
    delete list;
    list = nullptr;
}

thexlist* RotateShape(const thexlist* list, int32_t d) {
    // The remainder of a negative number is negative in C++, so 6 is added before the second one:
    // d = -1 becomes 5, one step anticlockwise.
    d = ((d % 6) + 6) % 6;
    const int32_t n = UsedCount(list);
    std::vector<thexentry> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int16_t x = (*list)[i].x;
        const int16_t y = (*list)[i].y;
        // Both results need the old x and y. With d = 1, (0, -1) becomes (1, 0), which is the step
        // of direction 1.
        out[i].x = static_cast<int16_t>(x * RotA[d][0] + y * RotA[d][1]);
        out[i].y = static_cast<int16_t>(x * RotB[d][0] + y * RotB[d][1]);
    }
    return FromEntries(std::move(out));
}

thexlist* TranslateShape(const thexlist* list, int32_t x, int32_t y) {
    const int32_t n = UsedCount(list);
    std::vector<thexentry> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        out[i].x = static_cast<int16_t>((*list)[i].x + x);
        out[i].y = static_cast<int16_t>((*list)[i].y + y);
    }
    return FromEntries(std::move(out));
}

thexlist* UnionShapes(const thexlist* a, const thexlist* b) {
    std::vector<thexentry> out;
    for (int32_t i = 0; i < UsedCount(a); ++i) out.push_back((*a)[i]);
    const size_t from_a = out.size();
    for (int32_t i = 0; i < UsedCount(b); ++i) {
        const int32_t key = PackHexEntry((*b)[i]);
        bool present = false;
        // The two scans together cover all of out, so a repeat within b is dropped as well.
        // Repeats within a stay, because its entries are copied unchecked.
        for (size_t k = 0; k < from_a && !present; ++k) present = PackHexEntry(out[k]) == key;
        for (size_t k = from_a; k < out.size() && !present; ++k) present = PackHexEntry(out[k]) == key;
        if (!present) out.push_back((*b)[i]);
    }
    return FromEntries(std::move(out));
}

thexlist* ShapeOutline(const thexlist* list) {
    const int32_t n = UsedCount(list);
    std::vector<thexentry> own;
    // Copying just the used entries keeps any vector elements beyond count from hiding an outline
    // hex.
    if (n > 0) own.assign(list->hexes.begin(), list->hexes.begin() + n);
    std::vector<thexentry> out;
    for (int32_t i = 0; i < n; ++i) {
        for (int d = 0; d < 6; ++d) {
            thexentry e;
            e.x = static_cast<int16_t>(own[i].x + HexDirX[d]);
            e.y = static_cast<int16_t>(own[i].y + HexDirY[d]);
            const int32_t key = PackHexEntry(e);
            // The first test drops neighbours inside the shape, the second those already found
            // from another entry. A single hex yields six results; two adjacent hexes yield eight.
            if (Contains(own, key) || Contains(out, key)) continue;
            out.push_back(e);
        }
    }
    return FromEntries(std::move(out));
}

bool in_shape(int32_t packed, const thexlist* list) {
    // A count larger than the vector is also an error here, which keeps the indexing below within
    // bounds.
    if (list == nullptr || list->count < 1 || list->count > kMaxHexListCount ||
        list->count > static_cast<int32_t>(list->hexes.size()))
        throw Error("Shape error (in_shape)");
    for (int32_t i = 0; i < list->count; ++i)
        if (PackHexEntry((*list)[i]) == packed) return true;
    return false;
}

} // namespace korv
