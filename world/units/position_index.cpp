#include "world/units/position_index.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "world/map/mapgrid.h"

namespace korv {

namespace {

// The slots are taken in blocks of 32 (two registers of 16-bit lanes with
// 256-bit registers, four with 128-bit ones).
constexpr int32_t kBlock = 32;
constexpr int32_t kSlots = (kMaxObjects + kBlock - 1) / kBlock * kBlock;
constexpr int32_t kBlocks = kSlots / kBlock;
// Places are kept in 16 bits, held to +-kLimit so that the difference of two
// differences still fits; an empty slot stands at the limit. A question
// about a hex farther than its reach inside the limit asks no distance.
constexpr int32_t kLimit = 8000;
constexpr int16_t kNoReachAsked = 32767;

int16_t Held(int32_t v) { return static_cast<int16_t>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v)); }

// Sides at or past kSides (and empty slots) are kept as this one, of no
// side a question names.
constexpr uint8_t kNoSide = 15;
static_assert(kSides <= kNoSide);
static_assert(kVisionSlots <= 16);

// What a block of slots (or the whole index) holds at most: the bounds of
// its places, and the union of its slots' sides, marks and job bits and, for
// each vision slot, of the sides of the objects it sees.
struct TBlockSummary {
    int16_t x0 = kLimit, x1 = -kLimit, y0 = kLimit, y1 = -kLimit;
    uint16_t sides = 0, marks = 0, jobs = 0;
    uint16_t seen_sides[kVisionSlots] = {};
    bool used = false;
};

// The blocks' summaries as lanes, one 16-bit array a field, so that a
// question tests 16 blocks at a time. The lanes run past the last block to a
// whole register; the blocks there hold nothing and meet no question.
// Groups of 32 blocks are summed up the same way, so that a question over a
// large table tests the blocks of the groups that may meet it only.
constexpr int32_t kBlockLanes = (kBlocks + 31) / 32 * 32;
constexpr int32_t kGroupBlocks = 32;
constexpr int32_t kGroups = (kBlocks + kGroupBlocks - 1) / kGroupBlocks;
constexpr int32_t kGroupLanes = (kGroups + 31) / 32 * 32;
static_assert(kGroupLanes == 32, "one register step tests every group");
template <int32_t N> struct TLanes {
    alignas(32) int16_t x0[N];
    alignas(32) int16_t x1[N];
    alignas(32) int16_t y0[N];
    alignas(32) int16_t y1[N];
    alignas(32) uint16_t sides[N];
    alignas(32) uint16_t marks[N];
    alignas(32) uint16_t jobs[N];
    alignas(32) uint16_t seen_sides[kVisionSlots][N];
};
using TBlockLanes = TLanes<kBlockLanes>;
using TGroupLanes = TLanes<kGroupLanes>;

template <int32_t N> void EmptyLanes(TLanes<N>& b) {
    std::fill(std::begin(b.x0), std::end(b.x0), int16_t{kLimit});
    std::fill(std::begin(b.x1), std::end(b.x1), int16_t{-kLimit});
    std::fill(std::begin(b.y0), std::end(b.y0), int16_t{kLimit});
    std::fill(std::begin(b.y1), std::end(b.y1), int16_t{-kLimit});
    std::fill(std::begin(b.sides), std::end(b.sides), uint16_t{0});
    std::fill(std::begin(b.marks), std::end(b.marks), uint16_t{0});
    std::fill(std::begin(b.jobs), std::end(b.jobs), uint16_t{0});
    for (auto& v : b.seen_sides) std::fill(std::begin(v), std::end(v), uint16_t{0});
}

// A block held in the lanes, as one summary (an unused block holds no side).
template <int32_t N> TBlockSummary SummaryOf(const TLanes<N>& b, int32_t k) {
    TBlockSummary s;
    s.x0 = b.x0[k];
    s.x1 = b.x1[k];
    s.y0 = b.y0[k];
    s.y1 = b.y1[k];
    s.sides = b.sides[k];
    s.marks = b.marks[k];
    s.jobs = b.jobs[k];
    for (int32_t v = 0; v < kVisionSlots; ++v) s.seen_sides[v] = b.seen_sides[v][k];
    s.used = s.sides != 0;
    return s;
}

// The slots stand in the arrays below in the order of their places, not of
// their numbers: by bands of kBandRows rows, in a band by column, empty slots
// last (each group in the order of the slot numbers), so that a block holds
// neighbours and its bounds are small wherever the objects were created. The
// order is made again at every full reread; an object that moves or comes
// between two keeps its position, and its block grows to hold it.
constexpr int32_t kBandRows = 8;
constexpr int32_t kBands = 64, kColumns = 1024; // past the largest map: the last band or column

struct TPositionIndex {
    // By position: the slot standing there. By slot: its position.
    alignas(64) uint16_t slot_at[kSlots];
    alignas(64) uint16_t position_of[kSlots];
    // By position.
    alignas(64) int16_t x[kSlots];
    alignas(64) int16_t y[kSlots];
    alignas(64) uint16_t side_bit[kSlots]; // 1 << side
    alignas(64) uint16_t marks[kSlots];    // bit s: the object's attack mark for side s is set (>= 0)
    alignas(64) uint16_t seen[kSlots];     // bit v: vision slot v sees the object (its count is above 0)
    alignas(64) uint16_t jobs[kSlots];     // job bits
    TBlockLanes blocks;
    TGroupLanes groups;
    TBlockSummary all; // of every block
    uint16_t noted[kMaxObjects];
    bool is_noted[kMaxObjects] = {};
    int32_t noted_count = 0;
    int32_t known_count = 0;    // ObjectCount when the slots were read
    int32_t used_positions = 0; // past the last position of a slot below ObjectCount
    // Past the last position whose slot may differ from the position or
    // whose fields may be another's than an empty slot's: the positions from
    // here on hold their own slot, empty. A full reread orders the slots
    // below ObjectCount only and empties the positions up to here.
    int32_t touched_positions = kSlots;
    int32_t ages = 0;           // AgePositionIndex calls since the last full reread was asked
    bool stale = true;
};
TPositionIndex g_index;


uint16_t SideBitOf(const tjednotka* o) { return static_cast<uint16_t>(1u << (o->side < kSides ? o->side : kNoSide)); }

static_assert(kSides == 9 && kVisionSlots == 9, "the masks take eight entries in a register and the ninth alone");

uint16_t MarksOf(const tjednotka* o) {
#if defined(__SSE2__)
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o->unsuitable));
    const __m128i set = _mm_cmpgt_epi16(first, _mm_set1_epi16(-1));
    const auto m = static_cast<uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(set, _mm_setzero_si128())));
    return static_cast<uint16_t>(m | (o->unsuitable[8] >= 0 ? 1u << 8 : 0u));
#else
    uint16_t m = 0;
    for (int32_t s = 0; s < kSides; ++s)
        if (o->unsuitable[s] >= 0) m = static_cast<uint16_t>(m | 1u << s);
    return m;
#endif
}

uint16_t SeenOf(const tjednotka* o) {
#if defined(__SSE2__)
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o->seen_by));
    const __m128i unseen = _mm_cmpeq_epi16(first, _mm_setzero_si128());
    const auto m = static_cast<uint16_t>(~_mm_movemask_epi8(_mm_packs_epi16(unseen, _mm_setzero_si128())) & 0xFF);
    return static_cast<uint16_t>(m | (o->seen_by[8] > 0 ? 1u << 8 : 0u));
#else
    uint16_t m = 0;
    for (int32_t v = 0; v < kVisionSlots; ++v)
        if (o->seen_by[v] > 0) m = static_cast<uint16_t>(m | 1u << v);
    return m;
#endif
}

uint16_t JobsOf(const tjednotka* o) {
    uint16_t m = 0;
    if (o->kind == kKindBuilding) m |= kJobBuilding;
    if (o->activity == kConstructionActivity) m |= kJobUnderConstruction;
    if ((o->kind == kKindHuman || o->kind == kKindVehicle) && o->life >= 0 && o->life < o->max_life) m |= kJobHurt;
    return m;
}

// What the index keeps of one slot.
struct TSlotFields {
    int16_t x = kLimit, y = kLimit;
    uint16_t side_bit = uint16_t{1u << kNoSide}, marks = 0, seen = 0, jobs = 0;
    bool empty = true;
};

[[gnu::always_inline]] inline TSlotFields FieldsOf(int32_t i) {
    const tjednotka* o = i < ObjectCount ? ObjectTable[i] : nullptr;
    TSlotFields f;
    if (o == nullptr) return f;
    f.x = Held(o->x);
    f.y = Held(o->y);
    f.side_bit = SideBitOf(o);
    f.marks = MarksOf(o);
    f.seen = SeenOf(o);
    f.jobs = JobsOf(o);
    f.empty = false;
    return f;
}

// Lane k grows to hold a slot.
template <int32_t N>
void GrowLanes(TLanes<N>& b, int32_t k, int16_t x, int16_t y, uint16_t side, uint16_t marks, uint16_t jobs, uint16_t seen) {
    b.x0[k] = std::min(b.x0[k], x);
    b.x1[k] = std::max(b.x1[k], x);
    b.y0[k] = std::min(b.y0[k], y);
    b.y1[k] = std::max(b.y1[k], y);
    b.sides[k] |= side;
    b.marks[k] |= marks;
    b.jobs[k] |= jobs;
    for (uint32_t m = seen; m != 0; m &= m - 1) b.seen_sides[__builtin_ctz(m)][k] |= side;
}

// An empty lane k takes a block's summary.
template <int32_t N> void SetLanes(TLanes<N>& b, int32_t k, const TBlockSummary& s) {
    b.x0[k] = s.x0;
    b.x1[k] = s.x1;
    b.y0[k] = s.y0;
    b.y1[k] = s.y1;
    b.sides[k] = s.sides;
    b.marks[k] = s.marks;
    b.jobs[k] = s.jobs;
    for (int32_t v = 0; v < kVisionSlots; ++v) b.seen_sides[v][k] = s.seen_sides[v];
}

void StoreFields(int32_t p, const TSlotFields& f) {
    TPositionIndex& ix = g_index;
    ix.x[p] = f.x;
    ix.y[p] = f.y;
    ix.side_bit[p] = f.side_bit;
    ix.marks[p] = f.marks;
    ix.seen[p] = f.seen;
    ix.jobs[p] = f.jobs;
}

// The summary grows to hold a slot (not empty). Inline, so that a block's
// bounds and masks stay in registers while the reread sums them up.
[[gnu::always_inline]] inline void Hold(TBlockSummary& s, const TSlotFields& f) {
    s.used = true;
    s.x0 = std::min(s.x0, f.x);
    s.x1 = std::max(s.x1, f.x);
    s.y0 = std::min(s.y0, f.y);
    s.y1 = std::max(s.y1, f.y);
    s.sides |= f.side_bit;
    s.marks |= f.marks;
    s.jobs |= f.jobs;
    for (uint32_t m = f.seen; m != 0; m &= m - 1) s.seen_sides[__builtin_ctz(m)] |= f.side_bit;
}

// The summary grows to hold another (used) one.
void Hold(TBlockSummary& s, const TBlockSummary& b) {
    s.used = true;
    s.x0 = std::min(s.x0, b.x0);
    s.x1 = std::max(s.x1, b.x1);
    s.y0 = std::min(s.y0, b.y0);
    s.y1 = std::max(s.y1, b.y1);
    s.sides |= b.sides;
    s.marks |= b.marks;
    s.jobs |= b.jobs;
    for (int32_t v = 0; v < kVisionSlots; ++v) s.seen_sides[v] |= b.seen_sides[v];
}

// Stores the slot's fields at position p; its block, its group and the
// whole grow to hold it (they shrink only when every slot is read again).
void StoreAt(int32_t p, const TSlotFields& f) {
    TPositionIndex& ix = g_index;
    StoreFields(p, f);
    if (f.empty) return;
    Hold(ix.all, f);
    GrowLanes(ix.blocks, p / kBlock, f.x, f.y, f.side_bit, f.marks, f.jobs, f.seen);
    GrowLanes(ix.groups, p / (kBlock * kGroupBlocks), f.x, f.y, f.side_bit, f.marks, f.jobs, f.seen);
}

// Every group made again from its blocks.
void GroupsOfBlocks() {
    TPositionIndex& ix = g_index;
    TBlockLanes& b = ix.blocks;
    TGroupLanes& g = ix.groups;
    EmptyLanes(g);
    for (int32_t k = 0; k < kBlocks; ++k) {
        if (b.sides[k] == 0) continue;
        const int32_t j = k / kGroupBlocks;
        g.x0[j] = std::min(g.x0[j], b.x0[k]);
        g.x1[j] = std::max(g.x1[j], b.x1[k]);
        g.y0[j] = std::min(g.y0[j], b.y0[k]);
        g.y1[j] = std::max(g.y1[j], b.y1[k]);
        g.sides[j] |= b.sides[k];
        g.marks[j] |= b.marks[k];
        g.jobs[j] |= b.jobs[k];
        for (int32_t v = 0; v < kVisionSlots; ++v) g.seen_sides[v][j] |= b.seen_sides[v][k];
    }
}

void ReadSlot(int32_t i) {
    TPositionIndex& ix = g_index;
    const int32_t p = ix.position_of[i];
    const TSlotFields f = FieldsOf(i);
    // A slot noted but read as it stands (an object taken off the map and
    // put back on the same hex) changes nothing: its block holds it already.
    // An object of no side stores what an empty slot does, which no block
    // holds: it is stored again.
    const bool same = f.x == ix.x[p] && f.y == ix.y[p] && f.side_bit == ix.side_bit[p] && f.marks == ix.marks[p] &&
                      f.seen == ix.seen[p] && f.jobs == ix.jobs[p];
    if (!same || (!f.empty && f.side_bit == TSlotFields{}.side_bit)) StoreAt(p, f);
    ix.touched_positions = std::max(ix.touched_positions, p + 1);
    if (i < ObjectCount) ix.used_positions = std::max(ix.used_positions, p + 1);
}

// The slots' fields before the order is made (by slot), the keys of the
// order (the column and the band of the slot's place, past every place for
// an empty slot) and the counts of its two passes.
struct TReorder {
    TSlotFields fields[kSlots];
    uint16_t column[kSlots], band[kSlots];
    uint16_t by_column[kSlots];
    int32_t columns[kColumns + 1], bands[kBands + 1];
};
TReorder g_reorder;

// Every slot read again, in a new order of places: two stable counting
// passes, by column and then by band. Only the slots below ObjectCount are
// ordered: the empty ones go last in the order of their numbers, so a slot
// from ObjectCount on stands at its own position, as an empty one.
// Out of line: it runs once in kTicksPerReread ticks, not on the questions' path.
[[gnu::noinline]] void ReadAll() {
    TPositionIndex& ix = g_index;
    EmptyLanes(ix.blocks);
    ix.all = TBlockSummary{};
    TReorder& r = g_reorder;
    std::fill(std::begin(r.columns), std::end(r.columns), 0);
    std::fill(std::begin(r.bands), std::end(r.bands), 0);
    const int32_t slots = std::clamp(ObjectCount, 0, kSlots);
    for (int32_t i = 0; i < slots; ++i) {
        const TSlotFields f = FieldsOf(i);
        r.fields[i] = f;
        const int32_t column = f.empty ? kColumns : std::clamp(f.x + 16, 0, kColumns - 1);
        const int32_t band = f.empty ? kBands : std::clamp((f.y + kBandRows) / kBandRows, 0, kBands - 1);
        r.column[i] = static_cast<uint16_t>(column);
        r.band[i] = static_cast<uint16_t>(band);
        ++r.columns[column];
        ++r.bands[band];
    }
    for (int32_t c = 0, at = 0; c <= kColumns; ++c) at += std::exchange(r.columns[c], at);
    for (int32_t b = 0, at = 0; b <= kBands; ++b) at += std::exchange(r.bands[b], at);
    for (int32_t i = 0; i < slots; ++i) r.by_column[r.columns[r.column[i]]++] = static_cast<uint16_t>(i);
    for (int32_t k = 0; k < slots; ++k) {
        const int32_t i = r.by_column[k];
        const int32_t p = r.bands[r.band[i]]++;
        ix.slot_at[p] = static_cast<uint16_t>(i);
        ix.position_of[i] = static_cast<uint16_t>(p);
    }
    // The fields stored in the order of positions, each block summed up as
    // it is filled.
    for (int32_t base = 0; base < slots; base += kBlock) {
        TBlockSummary b;
        for (int32_t p = base; p < std::min(base + kBlock, slots); ++p) {
            const TSlotFields& f = r.fields[ix.slot_at[p]];
            StoreFields(p, f);
            if (!f.empty) Hold(b, f);
        }
        if (!b.used) continue;
        SetLanes(ix.blocks, base / kBlock, b);
        Hold(ix.all, b);
    }
    for (int32_t p = slots; p < ix.touched_positions; ++p) {
        ix.slot_at[p] = static_cast<uint16_t>(p);
        ix.position_of[p] = static_cast<uint16_t>(p);
        StoreFields(p, TSlotFields{});
    }
    ix.touched_positions = slots;
    GroupsOfBlocks();
    // Positions 0 .. slots - 1 hold the slots below ObjectCount.
    ix.used_positions = slots;
}

void Refresh() {
    TPositionIndex& ix = g_index;
    if (ix.stale || ObjectCount < ix.known_count) {
        ReadAll();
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
// Every object that can stand near a hex (placed, not inside another)
// stands where its slot says, with the side, marks and seen slots it says;
// its job bits and its block hold what it merits.
void CheckAgainstRecords() {
    const TPositionIndex& ix = g_index;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0) continue;
        if (const tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) continue;
        assert(ix.slot_at[ix.position_of[i]] == i && "the order lost a slot");
        assert(ix.position_of[i] < ix.used_positions && "a slot stands past the positions a question reads");
        const int32_t p = ix.position_of[i];
        assert(ix.x[p] == Held(o->x) && ix.y[p] == Held(o->y) && "an object moved without being placed");
        assert(ix.side_bit[p] == SideBitOf(o) && ix.marks[p] == MarksOf(o) &&
               "an object's side or attack marks changed without NoteObjectChange");
        assert(ix.seen[p] == SeenOf(o) && "an object's seen counts passed 0 without NoteObjectChange");
        assert((JobsOf(o) & ~ix.jobs[p]) == 0 && "an object started a construction or lost life without NoteObjectChange");
        const TBlockSummary block = SummaryOf(ix.blocks, p / kBlock);
        const TBlockSummary group = SummaryOf(ix.groups, p / (kBlock * kGroupBlocks));
        for (const TBlockSummary* b : {&block, &group, &ix.all}) {
            assert(b->used && b->x0 <= ix.x[p] && ix.x[p] <= b->x1 && b->y0 <= ix.y[p] && ix.y[p] <= b->y1);
            assert((ix.side_bit[p] & ~b->sides) == 0 && (ix.marks[p] & ~b->marks) == 0 && (ix.jobs[p] & ~b->jobs) == 0);
            for (int32_t v = 0; v < kVisionSlots; ++v)
                assert((ix.seen[p] >> v & 1u) == 0 || (b->seen_sides[v] & ix.side_bit[p]) != 0);
        }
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

void InvalidatePositionIndex() {
    g_index.stale = true;
    g_index.ages = 0;
}

void AgePositionIndex() {
    if (++g_index.ages >= kTicksPerReread) InvalidatePositionIndex();
}

namespace {

// A clause as the scans take it: the hex and reach in 16 bits (kNoReachAsked
// asks no distance), a "not asked" mask of ones for each test left out.
struct TLaneClause {
    int16_t x, y, reach;
    uint16_t sides, marked, kinds, seen, seen_free, jobs, jobs_free;
};

TLaneClause LaneClause(int32_t x, int32_t y, const TSlotClause& c) {
    TLaneClause q{};
    const int32_t reach = std::max(c.reach, -1);
    const int32_t inner = kLimit - reach - 1;
    const bool distance = x >= -inner && x <= inner && y >= -inner && y <= inner;
    q.x = distance ? static_cast<int16_t>(x) : 0;
    q.y = distance ? static_cast<int16_t>(y) : 0;
    q.reach = distance ? static_cast<int16_t>(reach) : kNoReachAsked;
    q.sides = c.sides;
    q.marked = c.marked;
    q.kinds = c.kinds;
    q.seen = c.seen;
    q.seen_free = c.seen == 0 ? 0xFFFF : 0;
    q.jobs = c.jobs;
    q.jobs_free = c.jobs == 0 ? 0xFFFF : 0;
    return q;
}

// The distance from 0 to the nearest point of [a, b].
int32_t FromZero(int32_t a, int32_t b) { return a > 0 ? a : (b < 0 ? -b : 0); }

// Whether a slot of the block may meet the clause: the cheap tests of
// what it holds first (the masks, of a lane clause or a clause as asked),
// then its bounds.
template <typename Q> bool MasksMayMeet(const TBlockSummary& b, const Q& q) {
    if (!b.used) return false;
    if (q.jobs != 0 && (b.jobs & q.jobs) == 0) return false;
    if (q.seen == 0) {
        if (((b.sides & q.sides) | (b.marks & q.marked) | (b.jobs & q.kinds)) == 0) return false;
    } else {
        uint16_t seen_sides = 0;
        for (uint32_t m = q.seen; m != 0; m &= m - 1) seen_sides |= b.seen_sides[__builtin_ctz(m)];
        if ((seen_sides & q.sides) == 0 && (seen_sides == 0 || ((b.marks & q.marked) | (b.jobs & q.kinds)) == 0))
            return false;
    }
    return true;
}

// Whether the block's bounds may hold a place within the clause's reach.
bool BoundsMayMeet(const TBlockSummary& b, const TLaneClause& q) {
    if (q.reach == kNoReachAsked) return true;
    // The hex distance is the largest of |dx|, |dy| and |dx - dy|; over the
    // block's bounds each is at least its value nearest 0.
    const int32_t dx0 = b.x0 - q.x, dx1 = b.x1 - q.x, dy0 = b.y0 - q.y, dy1 = b.y1 - q.y;
    return std::max({FromZero(dx0, dx1), FromZero(dy0, dy1), FromZero(dx0 - dy1, dx1 - dy0)}) <= q.reach;
}

[[maybe_unused]] bool BlockMayMeet(const TBlockSummary& b, const TLaneClause& q) {
    return MasksMayMeet(b, q) && BoundsMayMeet(b, q);
}

// The same test of 32 blocks from `at` in the lanes, one bit a block.
template <int32_t N> [[maybe_unused]] uint32_t BlocksPlain(const TLanes<N>& b, int32_t at, const TLaneClause& q) {
    uint32_t met = 0;
    for (int32_t k = 0; k < 32; ++k)
        if (BlockMayMeet(SummaryOf(b, at + k), q)) met |= 1u << k;
    return met;
}

bool SlotMeets(const TPositionIndex& ix, int32_t i, const TLaneClause& q) {
    const auto dx = static_cast<int16_t>(ix.x[i] - q.x), dy = static_cast<int16_t>(ix.y[i] - q.y);
    const auto dd = static_cast<int16_t>(dx - dy);
    const int32_t d = std::max({dx < 0 ? -dx : dx, dy < 0 ? -dy : dy, dd < 0 ? -dd : dd});
    if (d > q.reach) return false;
    if (((ix.side_bit[i] & q.sides) | (ix.marks[i] & q.marked) | (ix.jobs[i] & q.kinds)) == 0) return false;
    if (((ix.seen[i] & q.seen) | q.seen_free) == 0) return false;
    return ((ix.jobs[i] & q.jobs) | q.jobs_free) != 0;
}

#if defined(__x86_64__)
template <typename T> [[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load256(const T* lanes, int32_t at) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes + at));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Lanes256(uint16_t v) {
    return _mm256_set1_epi16(static_cast<int16_t>(v));
}

// The 16 slots from `at` that the clause leaves out (a lane of ones each).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LeftOut256(const TPositionIndex& ix, int32_t at,
                                                                      const TLaneClause& q) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dx = _mm256_sub_epi16(Load256(ix.x, at), _mm256_set1_epi16(q.x));
    const __m256i dy = _mm256_sub_epi16(Load256(ix.y, at), _mm256_set1_epi16(q.y));
    const __m256i dd = _mm256_sub_epi16(dx, dy);
    const __m256i d =
        _mm256_max_epi16(_mm256_max_epi16(_mm256_abs_epi16(dx), _mm256_abs_epi16(dy)), _mm256_abs_epi16(dd));
    const __m256i far = _mm256_cmpgt_epi16(d, _mm256_set1_epi16(q.reach));
    const __m256i jobs = Load256(ix.jobs, at);
    const __m256i admitted = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(Load256(ix.side_bit, at), Lanes256(q.sides)),
                        _mm256_and_si256(Load256(ix.marks, at), Lanes256(q.marked))),
        _mm256_and_si256(jobs, Lanes256(q.kinds)));
    const __m256i seen = _mm256_or_si256(_mm256_and_si256(Load256(ix.seen, at), Lanes256(q.seen)), Lanes256(q.seen_free));
    const __m256i wanted = _mm256_or_si256(_mm256_and_si256(jobs, Lanes256(q.jobs)), Lanes256(q.jobs_free));
    const __m256i unmet = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(admitted, zero), _mm256_cmpeq_epi16(seen, zero)),
                                          _mm256_cmpeq_epi16(wanted, zero));
    return _mm256_or_si256(far, unmet);
}

// The block's slots some active clause meets, one bit a slot.
[[gnu::target("avx2")]] uint32_t Block256(const TPositionIndex& ix, int32_t base, const TLaneClause* q, int32_t n) {
    __m256i lo = LeftOut256(ix, base, q[0]), hi = LeftOut256(ix, base + 16, q[0]);
    for (int32_t c = 1; c < n; ++c) {
        lo = _mm256_and_si256(lo, LeftOut256(ix, base, q[c]));
        hi = _mm256_and_si256(hi, LeftOut256(ix, base + 16, q[c]));
    }
    // The packing works within each 128-bit half; the permutation puts the
    // 32 slots back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(lo, hi), 0xD8);
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if defined(__SSE2__)
// The same with 128-bit registers, 8 slots at a time.
inline __m128i LeftOut128(const TPositionIndex& ix, int32_t at, const TLaneClause& q) {
    const auto load = [at](const auto* a) { return _mm_load_si128(reinterpret_cast<const __m128i*>(a + at)); };
    const auto lanes = [](uint16_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i dx = _mm_sub_epi16(load(ix.x), _mm_set1_epi16(q.x)), dy = _mm_sub_epi16(load(ix.y), _mm_set1_epi16(q.y));
    const __m128i dd = _mm_sub_epi16(dx, dy);
    const __m128i ax = _mm_max_epi16(dx, _mm_sub_epi16(zero, dx));
    const __m128i ay = _mm_max_epi16(dy, _mm_sub_epi16(zero, dy));
    const __m128i ad = _mm_max_epi16(dd, _mm_sub_epi16(zero, dd));
    const __m128i far = _mm_cmpgt_epi16(_mm_max_epi16(_mm_max_epi16(ax, ay), ad), _mm_set1_epi16(q.reach));
    const __m128i jobs = load(ix.jobs);
    const __m128i admitted = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(load(ix.side_bit), lanes(q.sides)), _mm_and_si128(load(ix.marks), lanes(q.marked))),
        _mm_and_si128(jobs, lanes(q.kinds)));
    const __m128i seen = _mm_or_si128(_mm_and_si128(load(ix.seen), lanes(q.seen)), lanes(q.seen_free));
    const __m128i wanted = _mm_or_si128(_mm_and_si128(jobs, lanes(q.jobs)), lanes(q.jobs_free));
    const __m128i unmet =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(admitted, zero), _mm_cmpeq_epi16(seen, zero)), _mm_cmpeq_epi16(wanted, zero));
    return _mm_or_si128(far, unmet);
}

uint32_t Block128(const TPositionIndex& ix, int32_t base, const TLaneClause* q, int32_t n) {
    uint32_t kept = 0;
    for (int32_t half = 0; half < 2; ++half) {
        const int32_t at = base + 16 * half;
        __m128i lo = LeftOut128(ix, at, q[0]), hi = LeftOut128(ix, at + 8, q[0]);
        for (int32_t c = 1; c < n; ++c) {
            lo = _mm_and_si128(lo, LeftOut128(ix, at, q[c]));
            hi = _mm_and_si128(hi, LeftOut128(ix, at + 8, q[c]));
        }
        kept |= (~static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))) & 0xFFFFu) << (16 * half);
    }
    return kept;
}
#endif

#if defined(__x86_64__)
// Which of 16 blocks from `at` may meet the clause (a lane of ones each):
// the test of BlockMayMeet, lane by lane. The differences stay within 16
// bits as the slots' do (kLimit); the nearest-to-0 value of [a, b] is
// max(a, -b, 0).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Nearest256(__m256i lo, __m256i hi) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_max_epi16(_mm256_max_epi16(lo, _mm256_sub_epi16(zero, hi)), zero);
}

template <int32_t N>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i BlocksMeet256(const TLanes<N>& b, int32_t at, const TLaneClause& q) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i jobs = Load256(b.jobs, at), marks = Load256(b.marks, at);
    const __m256i wanted = _mm256_or_si256(_mm256_and_si256(jobs, Lanes256(q.jobs)), Lanes256(q.jobs_free));
    const __m256i others = _mm256_or_si256(_mm256_and_si256(marks, Lanes256(q.marked)), _mm256_and_si256(jobs, Lanes256(q.kinds)));
    __m256i unmet;
    if (q.seen == 0) {
        const __m256i admitted = _mm256_or_si256(_mm256_and_si256(Load256(b.sides, at), Lanes256(q.sides)), others);
        unmet = _mm256_cmpeq_epi16(admitted, zero);
    } else {
        __m256i seen_sides = zero;
        for (uint32_t m = q.seen; m != 0; m &= m - 1) seen_sides = _mm256_or_si256(seen_sides, Load256(b.seen_sides[__builtin_ctz(m)], at));
        const __m256i no_side = _mm256_cmpeq_epi16(_mm256_and_si256(seen_sides, Lanes256(q.sides)), zero);
        const __m256i no_other =
            _mm256_or_si256(_mm256_cmpeq_epi16(seen_sides, zero), _mm256_cmpeq_epi16(others, zero));
        unmet = _mm256_and_si256(no_side, no_other);
    }
    unmet = _mm256_or_si256(unmet, _mm256_cmpeq_epi16(wanted, zero));
    const __m256i qx = _mm256_set1_epi16(q.x), qy = _mm256_set1_epi16(q.y);
    const __m256i dx0 = _mm256_sub_epi16(Load256(b.x0, at), qx), dx1 = _mm256_sub_epi16(Load256(b.x1, at), qx);
    const __m256i dy0 = _mm256_sub_epi16(Load256(b.y0, at), qy), dy1 = _mm256_sub_epi16(Load256(b.y1, at), qy);
    const __m256i d = _mm256_max_epi16(_mm256_max_epi16(Nearest256(dx0, dx1), Nearest256(dy0, dy1)),
                                       Nearest256(_mm256_sub_epi16(dx0, dy1), _mm256_sub_epi16(dx1, dy0)));
    return _mm256_andnot_si256(_mm256_or_si256(unmet, _mm256_cmpgt_epi16(d, _mm256_set1_epi16(q.reach))),
                               _mm256_set1_epi16(-1));
}

template <int32_t N> [[gnu::target("avx2")]] uint32_t Blocks256(const TLanes<N>& b, int32_t at, const TLaneClause& q) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(BlocksMeet256(b, at, q), BlocksMeet256(b, at + 16, q)), 0xD8);
    return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}
#endif

#if defined(__SSE2__)
// The same with 128-bit registers, 8 blocks at a time.
template <int32_t N> inline __m128i BlocksMeet128(const TLanes<N>& b, int32_t at, const TLaneClause& q) {
    const auto load = [at](const auto* a) { return _mm_load_si128(reinterpret_cast<const __m128i*>(a + at)); };
    const auto lanes = [](uint16_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i jobs = load(b.jobs), marks = load(b.marks);
    const __m128i wanted = _mm_or_si128(_mm_and_si128(jobs, lanes(q.jobs)), lanes(q.jobs_free));
    const __m128i others = _mm_or_si128(_mm_and_si128(marks, lanes(q.marked)), _mm_and_si128(jobs, lanes(q.kinds)));
    __m128i unmet;
    if (q.seen == 0) {
        unmet = _mm_cmpeq_epi16(_mm_or_si128(_mm_and_si128(load(b.sides), lanes(q.sides)), others), zero);
    } else {
        __m128i seen_sides = zero;
        for (uint32_t m = q.seen; m != 0; m &= m - 1) seen_sides = _mm_or_si128(seen_sides, load(b.seen_sides[__builtin_ctz(m)]));
        const __m128i no_side = _mm_cmpeq_epi16(_mm_and_si128(seen_sides, lanes(q.sides)), zero);
        const __m128i no_other = _mm_or_si128(_mm_cmpeq_epi16(seen_sides, zero), _mm_cmpeq_epi16(others, zero));
        unmet = _mm_and_si128(no_side, no_other);
    }
    unmet = _mm_or_si128(unmet, _mm_cmpeq_epi16(wanted, zero));
    const __m128i qx = _mm_set1_epi16(q.x), qy = _mm_set1_epi16(q.y);
    const __m128i dx0 = _mm_sub_epi16(load(b.x0), qx), dx1 = _mm_sub_epi16(load(b.x1), qx);
    const __m128i dy0 = _mm_sub_epi16(load(b.y0), qy), dy1 = _mm_sub_epi16(load(b.y1), qy);
    const auto near = [zero](__m128i lo, __m128i hi) { return _mm_max_epi16(_mm_max_epi16(lo, _mm_sub_epi16(zero, hi)), zero); };
    const __m128i d =
        _mm_max_epi16(_mm_max_epi16(near(dx0, dx1), near(dy0, dy1)), near(_mm_sub_epi16(dx0, dy1), _mm_sub_epi16(dx1, dy0)));
    return _mm_andnot_si128(_mm_or_si128(unmet, _mm_cmpgt_epi16(d, _mm_set1_epi16(q.reach))), _mm_set1_epi16(-1));
}

template <int32_t N> uint32_t Blocks128(const TLanes<N>& b, int32_t at, const TLaneClause& q) {
    uint32_t met = 0;
    for (int32_t half = 0; half < 2; ++half) {
        const int32_t from = at + 16 * half;
        const __m128i packed = _mm_packs_epi16(BlocksMeet128(b, from, q), BlocksMeet128(b, from + 8, q));
        met |= static_cast<uint32_t>(_mm_movemask_epi8(packed)) << (16 * half);
    }
    return met;
}
#endif

// Which of the 32 blocks (or groups) from `at` may meet the clause, one bit a
// block.
template <int32_t N> uint32_t BlocksMeeting(const TLanes<N>& b, int32_t at, const TLaneClause& q) {
    uint32_t met;
#if defined(__x86_64__)
    if (HasAvx2()) met = Blocks256(b, at, q);
    else
#endif
#if defined(__SSE2__)
        met = Blocks128(b, at, q);
#else
        met = BlocksPlain(b, at, q);
#endif
    assert(met == BlocksPlain(b, at, q) && "the block test's registers disagree with the plain test");
    return met;
}

[[maybe_unused]] uint32_t BlockPlain(const TPositionIndex& ix, int32_t base, const TLaneClause* q, int32_t n) {
    uint32_t kept = 0;
    for (int32_t k = 0; k < kBlock; ++k)
        for (int32_t c = 0; c < n; ++c)
            if (SlotMeets(ix, base + k, q[c])) {
                kept |= 1u << k;
                break;
            }
    return kept;
}

// The block's slots some of the `n` clauses meets, one bit a slot.
uint32_t SlotsMeeting(const TPositionIndex& ix, int32_t base, const TLaneClause* q, int32_t n) {
    uint32_t kept;
#if defined(__x86_64__)
    if (HasAvx2()) kept = Block256(ix, base, q, n);
    else
#endif
#if defined(__SSE2__)
        kept = Block128(ix, base, q, n);
#else
        kept = BlockPlain(ix, base, q, n);
#endif
    assert(kept == BlockPlain(ix, base, q, n) && "the scan's registers disagree with the plain test");
    return kept;
}

} // namespace

int32_t SlotsMatching(int32_t x, int32_t y, const TSlotClause* clauses, int32_t count, uint16_t* slots) {
    assert(count >= 1 && count <= 2);
    Refresh();
#ifndef NDEBUG
    CheckAgainstRecords();
#endif
    const TPositionIndex& ix = g_index;
    // Only the clauses some slot of the whole may meet are asked.
    TLaneClause all[2];
    int32_t kept_clauses = 0;
    for (int32_t c = 0; c < count; ++c) {
        if (!MasksMayMeet(ix.all, clauses[c])) continue;
        const TLaneClause q = LaneClause(x, y, clauses[c]);
        if (BoundsMayMeet(ix.all, q)) all[kept_clauses++] = q;
    }
    if (kept_clauses == 0) return 0;
    const int32_t n = ObjectCount;
    const int32_t used_blocks = n > 0 ? (ix.used_positions + kBlock - 1) / kBlock : 0;
    // With more than one group, only the groups some clause may meet.
    uint32_t groups_met[2] = {~0u, ~0u};
    if (used_blocks > kGroupBlocks)
        for (int32_t c = 0; c < kept_clauses; ++c) groups_met[c] = BlocksMeeting(ix.groups, 0, all[c]);
    // The groups in use that some clause may meet, in order: a question
    // costs what stands near it, not a step over every group of the table.
    const int32_t used_groups = (used_blocks + kGroupBlocks - 1) / kGroupBlocks;
    uint32_t groups = 0;
    for (int32_t c = 0; c < kept_clauses; ++c) groups |= groups_met[c];
    if (used_groups < 32) groups &= (1u << used_groups) - 1;
    int32_t found = 0;
    for (; groups != 0; groups &= groups - 1) {
        const int32_t group = __builtin_ctz(groups);
        const int32_t at = group * kGroupBlocks;
        uint32_t met[2] = {};
        for (int32_t c = 0; c < kept_clauses; ++c)
            if ((groups_met[c] >> group & 1u) != 0) met[c] = BlocksMeeting(ix.blocks, at, all[c]);
        const uint32_t below = used_blocks - at >= 32 ? ~0u : (1u << (used_blocks - at)) - 1;
        for (uint32_t any = (met[0] | met[1]) & below; any != 0; any &= any - 1) {
            const int32_t block = at + __builtin_ctz(any);
            // Only the clauses the block may meet are asked of its slots.
            TLaneClause asked[2];
            int32_t m = 0;
            for (int32_t c = 0; c < kept_clauses; ++c)
                if ((met[c] >> (block - at) & 1u) != 0) asked[m++] = all[c];
            const int32_t base = block * kBlock;
            uint32_t kept = SlotsMeeting(ix, base, asked, m);
            while (kept != 0) {
                const int32_t i = ix.slot_at[base + __builtin_ctz(kept)];
                kept &= kept - 1;
                if (i < n && ObjectTable[i] != nullptr) slots[found++] = static_cast<uint16_t>(i);
            }
        }
    }
    // Found in the order of places; given in the order of slots.
    std::sort(slots, slots + found);
    return found;
}

int32_t SlotsMatching(int32_t x, int32_t y, const TSlotClause& clause, TSlotAnswer* answers) {
    uint16_t slots[kMaxObjects];
    const int32_t n = SlotsMatching(x, y, &clause, 1, slots);
    const TPositionIndex& ix = g_index;
    const int32_t qx = Held(x), qy = Held(y);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = ix.position_of[slots[k]];
        const int32_t dx = ix.x[i] - qx, dy = ix.y[i] - qy;
        answers[k].slot = slots[k];
        answers[k].distance = static_cast<uint16_t>(std::max({std::abs(dx), std::abs(dy), std::abs(dx - dy)}));
        answers[k].marked = (ix.marks[i] & clause.marked) != 0;
    }
    return n;
}

int32_t ObjectSlotsWithinReach(int32_t x, int32_t y, int32_t reach, uint16_t* slots) {
    TSlotClause c;
    c.reach = reach;
    c.sides = 0xFFFF;
    return SlotsMatching(x, y, &c, 1, slots);
}

int32_t TargetSlotsWithinReach(int32_t x, int32_t y, int32_t reach, int32_t side, uint16_t hostile_sides,
                               uint16_t* slots) {
    TSlotClause c;
    c.reach = reach;
    c.sides = static_cast<uint16_t>(hostile_sides & ((1u << kSides) - 1));
    c.marked = side >= 0 && side < kSides ? static_cast<uint16_t>(1u << side) : 0;
    return SlotsMatching(x, y, &c, 1, slots);
}

} // namespace korv
