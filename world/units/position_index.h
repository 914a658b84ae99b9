#pragma once
// Where the objects of the table stand, by slot, in two dense arrays: a
// question for every object near a hex reads 16 KB that stay in the cache,
// not one record apiece scattered over the heap.
//
// An object's place changes only around its removal from the map and its
// placement on it (see placement.h), and placement notes the object here;
// the noted slots are read again before the next question. Every slot is
// read again after InvalidatePositionIndex (the unit pass calls it each
// tick) and when the table grows or shrinks. The answer is a superset:
// whoever asks tests each object it gets with its record as before.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The object's place may have changed: its slot is read again before the
// next question. Objects outside the table are ignored.
void NoteObjectPlacement(const tjednotka* o);

// Every slot is read again before the next question.
void InvalidatePositionIndex();

// Writes the table slots (0-based, ascending) of the objects whose place
// lies within `reach` hexes of (x, y) to `slots` (room for kMaxObjects) and
// gives their count. Empty slots are never given.
int32_t ObjectSlotsWithinReach(int32_t x, int32_t y, int32_t reach, uint16_t* slots);

} // namespace korv
