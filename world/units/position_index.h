#pragma once
// Where the objects of the table stand, by slot, in two dense arrays: a
// question for every object near a hex reads 16 KB that stay in the cache,
// not one record apiece scattered over the heap.
//
// Beside the place each slot keeps the object's side and which sides have
// set an attack mark on it, for the target choice. An object's place changes
// only around its removal from the map and its placement on it (see
// placement.h), its side and marks where the rules change them; each of
// those notes the object here, and the noted slots are read again before the
// next question. Every slot is
// read again after InvalidatePositionIndex (the unit pass calls it each
// tick) and when the table grows or shrinks. The answer is a superset:
// whoever asks tests each object it gets with its record as before.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The object's place, side or attack marks may have changed: its slot is
// read again before the next question. Objects outside the table are ignored.
void NoteObjectChange(const tjednotka* o);

// Every slot is read again before the next question.
void InvalidatePositionIndex();

// Writes the table slots (0-based, ascending) of the objects whose place
// lies within `reach` hexes of (x, y) to `slots` (room for kMaxObjects) and
// gives their count. Empty slots are never given.
int32_t ObjectSlotsWithinReach(int32_t x, int32_t y, int32_t reach, uint16_t* slots);

// The same, of only the objects a shooter of `side` may take for a target:
// those of a side whose bit is set in `hostile_sides` and those whose attack
// mark for `side` is set. Also a superset: the asker tests each one.
int32_t TargetSlotsWithinReach(int32_t x, int32_t y, int32_t reach, int32_t side, uint16_t hostile_sides,
                               uint16_t* slots);

} // namespace korv
