#include "world/units/position_index.h"

#include <algorithm>
#include <cassert>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korv {

namespace {

// The slots are taken 16 at a time (two registers of 16-bit lanes), or 32
// with 256-bit registers.
constexpr int32_t kSlots = (kMaxObjects + 31) / 32 * 32;
// Places are kept in 16 bits, held to +-kLimit so that the difference of two
// differences still fits; an empty slot stands at the limit. A question
// about a hex farther than its reach inside the limit gets every slot.
constexpr int32_t kLimit = 8000;

int16_t Held(int32_t v) { return static_cast<int16_t>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v)); }

// Sides at or past kSides (and empty slots) are kept as this one, hostile
// to nobody.
constexpr uint8_t kNoSide = 15;
static_assert(kSides <= kNoSide);

struct TPositionIndex {
    alignas(64) int16_t x[kSlots];
    alignas(64) int16_t y[kSlots];
    alignas(64) uint16_t side_bit[kSlots]; // 1 << side
    alignas(64) uint16_t marks[kSlots];    // bit s: the object's attack mark for side s is set (>= 0)
    uint16_t noted[kMaxObjects];
    bool is_noted[kMaxObjects] = {};
    int32_t noted_count = 0;
    int32_t known_count = 0; // ObjectCount when the slots were read
    bool stale = true;
};
TPositionIndex g_index;

uint16_t SideBitOf(const tjednotka* o) { return static_cast<uint16_t>(1u << (o->side < kSides ? o->side : kNoSide)); }

uint16_t MarksOf(const tjednotka* o) {
    uint16_t m = 0;
    for (int32_t s = 0; s < kSides; ++s)
        if (o->unsuitable[s] >= 0) m = static_cast<uint16_t>(m | 1u << s);
    return m;
}

void ReadSlot(int32_t i) {
    const tjednotka* o = i < ObjectCount ? ObjectTable[i] : nullptr;
    g_index.x[i] = Held(o != nullptr ? o->x : kLimit);
    g_index.y[i] = Held(o != nullptr ? o->y : kLimit);
    g_index.side_bit[i] = o != nullptr ? SideBitOf(o) : uint16_t{1u << kNoSide};
    g_index.marks[i] = o != nullptr ? MarksOf(o) : 0;
}

void Refresh() {
    TPositionIndex& ix = g_index;
    if (ix.stale || ObjectCount < ix.known_count) {
        for (int32_t i = 0; i < kSlots; ++i) ReadSlot(i);
        for (int32_t k = 0; k < ix.noted_count; ++k) ix.is_noted[ix.noted[k]] = false;
        ix.noted_count = 0;
        ix.known_count = ObjectCount;
        ix.stale = false;
        return;
    }
    for (int32_t k = 0; k < ix.noted_count; ++k) {
        ReadSlot(ix.noted[k]);
        ix.is_noted[ix.noted[k]] = false;
    }
    ix.noted_count = 0;
    for (int32_t i = ix.known_count; i < ObjectCount; ++i) ReadSlot(i);
    ix.known_count = ObjectCount;
}

#ifndef NDEBUG
// Every object that can stand near a hex (placed, on the map, not inside
// another) stands where its slot says.
void CheckAgainstRecords() {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0 || o->x < 0) continue;
        if (const tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) continue;
        assert(g_index.x[i] == Held(o->x) && g_index.y[i] == Held(o->y) && "an object moved without being placed");
        assert(g_index.side_bit[i] == SideBitOf(o) && g_index.marks[i] == MarksOf(o) &&
               "an object's side or attack marks changed without NoteObjectChange");
    }
}
#endif

} // namespace

void NoteObjectChange(const tjednotka* o) {
    if (o == nullptr || o->number < 1 || o->number > kMaxObjects) return;
    const int32_t slot = o->number - 1;
    if (ObjectTable[slot] != o || g_index.is_noted[slot]) return;
    g_index.is_noted[slot] = true;
    g_index.noted[g_index.noted_count++] = static_cast<uint16_t>(slot);
}

void InvalidatePositionIndex() { g_index.stale = true; }

namespace {

#if defined(__x86_64__)
// The question's scan with 256-bit registers, where the processor has them:
// the same answer as the 128-bit one, 32 slots a step.
struct TScanQuestion {
    int16_t x, y, reach;
    uint16_t side_mask, mark_mask;
};

template <typename T> [[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load256(const T* lanes, int32_t at) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes + at));
}

// The 16 slots from `at` that the question leaves out: too far, or of no
// side or mark it asks for (a lane of ones each).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LeftOut256(const TPositionIndex& ix, int32_t at,
                                                                      const TScanQuestion& q) {
    const __m256i dx = _mm256_sub_epi16(Load256(ix.x, at), _mm256_set1_epi16(q.x));
    const __m256i dy = _mm256_sub_epi16(Load256(ix.y, at), _mm256_set1_epi16(q.y));
    const __m256i dd = _mm256_sub_epi16(dx, dy);
    const __m256i d =
        _mm256_max_epi16(_mm256_max_epi16(_mm256_abs_epi16(dx), _mm256_abs_epi16(dy)), _mm256_abs_epi16(dd));
    const __m256i far = _mm256_cmpgt_epi16(d, _mm256_set1_epi16(q.reach));
    const __m256i sides = _mm256_and_si256(Load256(ix.side_bit, at), _mm256_set1_epi16(static_cast<int16_t>(q.side_mask)));
    const __m256i marks = _mm256_and_si256(Load256(ix.marks, at), _mm256_set1_epi16(static_cast<int16_t>(q.mark_mask)));
    return _mm256_or_si256(far, _mm256_cmpeq_epi16(_mm256_or_si256(sides, marks), _mm256_setzero_si256()));
}

[[gnu::target("avx2")]] int32_t Scan256(const TPositionIndex& ix, int32_t n, const TScanQuestion& q, uint16_t* slots) {
    int32_t count = 0;
    for (int32_t base = 0; base < n; base += 32) {
        // The packing works within each 128-bit half; the permutation puts
        // the 32 slots back in order.
        const __m256i packed = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(LeftOut256(ix, base, q), LeftOut256(ix, base + 16, q)), 0xD8);
        auto near = ~static_cast<uint32_t>(_mm256_movemask_epi8(packed));
        while (near != 0) {
            const int32_t i = base + __builtin_ctz(near);
            near &= near - 1;
            if (i < n && ObjectTable[i] != nullptr) slots[count++] = static_cast<uint16_t>(i);
        }
    }
    return count;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The slots within reach whose side bit meets `side_mask` or whose marks meet
// `mark_mask`, in table order.
int32_t SlotsWithinReach(int32_t x, int32_t y, int32_t reach, uint16_t side_mask, uint16_t mark_mask,
                         uint16_t* slots) {
    Refresh();
#ifndef NDEBUG
    CheckAgainstRecords();
#endif
    const TPositionIndex& ix = g_index;
    const auto kept = [&](int32_t i) { return ((ix.side_bit[i] & side_mask) | (ix.marks[i] & mark_mask)) != 0; };
    int32_t count = 0;
    const int32_t inner = kLimit - reach - 1;
    if (x < -inner || x > inner || y < -inner || y > inner) {
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (ObjectTable[i] != nullptr && kept(i)) slots[count++] = static_cast<uint16_t>(i);
        return count;
    }
    // The hex distance without a branch, in 16-bit lanes: the largest of
    // |dx|, |dy| and |dx - dy| (offsets of one sign cost the larger, of
    // opposite signs the sum).
    const auto qx = static_cast<int16_t>(x), qy = static_cast<int16_t>(y), r = static_cast<int16_t>(reach);
    const int32_t n = ObjectCount;
#if defined(__x86_64__)
    if (HasAvx2()) return Scan256(ix, n, {qx, qy, r, side_mask, mark_mask}, slots);
#endif
#if defined(__SSE2__)
    // Sixteen slots to a bit mask, the set bits taken in order.
    const __m128i vx = _mm_set1_epi16(qx), vy = _mm_set1_epi16(qy), vr = _mm_set1_epi16(r);
    const __m128i vs = _mm_set1_epi16(static_cast<int16_t>(side_mask));
    const __m128i vm = _mm_set1_epi16(static_cast<int16_t>(mark_mask));
    const __m128i zero = _mm_setzero_si128();
    const auto left_out = [&](int32_t at) {
        const auto load = [at](const auto* a) { return _mm_load_si128(reinterpret_cast<const __m128i*>(a + at)); };
        const __m128i dx = _mm_sub_epi16(load(ix.x), vx), dy = _mm_sub_epi16(load(ix.y), vy);
        const __m128i dd = _mm_sub_epi16(dx, dy);
        const __m128i ax = _mm_max_epi16(dx, _mm_sub_epi16(zero, dx));
        const __m128i ay = _mm_max_epi16(dy, _mm_sub_epi16(zero, dy));
        const __m128i ad = _mm_max_epi16(dd, _mm_sub_epi16(zero, dd));
        const __m128i far = _mm_cmpgt_epi16(_mm_max_epi16(_mm_max_epi16(ax, ay), ad), vr);
        const __m128i met = _mm_or_si128(_mm_and_si128(load(ix.side_bit), vs), _mm_and_si128(load(ix.marks), vm));
        return _mm_or_si128(far, _mm_cmpeq_epi16(met, zero));
    };
    for (int32_t base = 0; base < n; base += 16) {
        auto near =
            ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(left_out(base), left_out(base + 8)))) & 0xFFFFu;
        while (near != 0) {
            const int32_t i = base + __builtin_ctz(near);
            near &= near - 1;
            if (i < n && ObjectTable[i] != nullptr) slots[count++] = static_cast<uint16_t>(i);
        }
    }
#else
    alignas(64) uint8_t near[kSlots];
    for (int32_t i = 0; i < kSlots; ++i) {
        const auto dx = static_cast<int16_t>(ix.x[i] - qx), dy = static_cast<int16_t>(ix.y[i] - qy);
        const auto dd = static_cast<int16_t>(dx - dy);
        const int16_t ax = dx < 0 ? static_cast<int16_t>(-dx) : dx, ay = dy < 0 ? static_cast<int16_t>(-dy) : dy;
        const int16_t ad = dd < 0 ? static_cast<int16_t>(-dd) : dd;
        near[i] = std::max(std::max(ax, ay), ad) <= r && kept(i) ? 1 : 0;
    }
    for (int32_t i = 0; i < n; ++i)
        if (near[i] != 0 && ObjectTable[i] != nullptr) slots[count++] = static_cast<uint16_t>(i);
#endif
    return count;
}

} // namespace

int32_t ObjectSlotsWithinReach(int32_t x, int32_t y, int32_t reach, uint16_t* slots) {
    return SlotsWithinReach(x, y, reach, 0xFFFF, 0, slots);
}

int32_t TargetSlotsWithinReach(int32_t x, int32_t y, int32_t reach, int32_t side, uint16_t hostile_sides,
                               uint16_t* slots) {
    const uint16_t mark = side >= 0 && side < kSides ? static_cast<uint16_t>(1u << side) : 0;
    return SlotsWithinReach(x, y, reach, static_cast<uint16_t>(hostile_sides & ((1u << kSides) - 1)), mark, slots);
}

} // namespace korv
