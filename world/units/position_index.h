#pragma once
// Where the objects of the table stand, by slot, in dense arrays: a
// question for every object near a hex reads a few KB that stay in the
// cache, not one record apiece scattered over the heap.
//
// Beside the place each slot keeps what the target and job choices ask
// first: the object's side, which sides have set an attack mark on it, which
// vision slots see it, and its job bits (below). An object's place changes
// only around its removal from the map and its placement on it (see
// placement.h), its side and marks where the rules change them, its seen
// counts where the sight passes them through zero, its job bits where the
// rules start a construction or take life; each of those notes the object
// here, and the noted slots are read again before the next question. Every
// slot is read again after InvalidatePositionIndex (a world's reset, a loaded
// game), every 16th tick (AgePositionIndex, from the unit pass) and when the
// table shrinks.
//
// The answer is a superset: whoever asks tests each object it gets with its
// record as before. A slot's job bits may stay set after the record stopped
// meriting them (until it is read again), never the other way round.
//
// The slots are kept in the order of their places, in blocks of 32 with what
// the block holds at most (the places' bounds, the sides, marks, job bits and
// which sides each vision slot sees there), so that a question skips the
// blocks that cannot answer: the blocks hold neighbours, whatever order the
// objects were created in, and a question reads about as many as stand near
// its hex.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// Job bits.
constexpr uint16_t kJobBuilding = 1;          // a building
constexpr uint16_t kJobUnderConstruction = 2; // in activity 18, being built
constexpr uint16_t kJobHurt = 4;              // a human or vehicle below its full life (life not below 0)

// The activity of a building under construction.
constexpr int32_t kConstructionActivity = 18;

// The object's place, side, attack marks, seen counts or job bits may have
// changed: its slot is read again before the next question. Objects outside
// the table are ignored.
void NoteObjectChange(const tjednotka* o);

// The object's activity was set: a construction's start is noted.
inline void NoteActivitySet(const tjednotka* o) {
    if (o->activity == kConstructionActivity) NoteObjectChange(o);
}

// Every slot is read again before the next question.
void InvalidatePositionIndex();

// A tick passed: every kTicksPerReread-th call reads every slot again before
// the next question (the blocks' bounds shrink to the places, the job bits to
// what the records merit, the order of places is made again); in between
// the noted slots are read as they come.
constexpr int32_t kTicksPerReread = 16;
void AgePositionIndex();

// One clause of a question: the objects whose place lies within `reach`
// hexes, admitted by their side (a bit of `sides`, bit s for side s; sides
// at or past kSides are of none), by an attack mark of a side in `marked`,
// or by a job bit in `kinds` whatever their side; of those, when `seen` is
// not 0 only the ones a vision slot of `seen` sees, and when `jobs` is not
// 0 only the ones with a job bit of `jobs`.
struct TSlotClause {
    int32_t reach = 0;
    uint16_t sides = 0;
    uint16_t marked = 0;
    uint16_t kinds = 0;
    uint16_t seen = 0;
    uint16_t jobs = 0;
};

// Writes the table slots (0-based, ascending) of the objects that one of
// the `count` clauses (at most 2) takes, asked from (x, y), to `slots`
// (room for kMaxObjects) and gives their count. Empty slots are never given.
int32_t SlotsMatching(int32_t x, int32_t y, const TSlotClause* clauses, int32_t count, uint16_t* slots);

// A slot of an answer with what the index keeps of it: the hex distance of
// its place from the question's hex (a place past the kept limit counts
// from the limit: from a hex within the limit the distance is never more
// than the true one), and whether an attack mark of a side in the clause's
// `marked` admits it.
struct TSlotAnswer {
    uint16_t slot;
    uint16_t distance;
    bool marked;
};
int32_t SlotsMatching(int32_t x, int32_t y, const TSlotClause& clause, TSlotAnswer* answers);

// The objects whose place lies within `reach` hexes of (x, y).
int32_t ObjectSlotsWithinReach(int32_t x, int32_t y, int32_t reach, uint16_t* slots);

// Only the objects a shooter of `side` may take for a target: those of a
// side whose bit is set in `hostile_sides` and those whose attack mark for
// `side` is set.
int32_t TargetSlotsWithinReach(int32_t x, int32_t y, int32_t reach, int32_t side, uint16_t hostile_sides,
                               uint16_t* slots);

} // namespace korv
