/*
 * Stores an object's side or attack marks and, once the new value is in the object, reports the
 * object through NoteObjectChange.
 */
#include "world/units/allegiance.h"

#include "world/units/position_index.h"

namespace korv {

void SetObjectSide(tjednotka* o, int32_t side) {
    o->side = static_cast<uint8_t>(side);
    NoteObjectChange(o);
}

void SetAttackMark(tjednotka* o, int32_t side, int16_t mark) {
    o->unsuitable[side] = mark;
    NoteObjectChange(o);
}

void ClearAttackMarks(tjednotka* o) {
    for (int16_t& m : o->unsuitable) m = -1;
    NoteObjectChange(o);
}

} // namespace korv
