#pragma once
// Time-lapse fields: an object armed with weapon 49 adds a strength to the
// hexes within its weapon's range (falling with the square of the
// distance), and each tick an object standing on a strong enough hex, or
// near a time-shift impact, may lose its turn. Every object keeps a time
// accumulator: it acts while the accumulator is at least 1.
#include <cstdint>

namespace korv {

struct tjednotka;

// Rings 2..radius around (x, y) gain (lose) Round(strength x 73960 / f^2),
// f the pixel distance of the hex.
void AddTimeLapseField(int32_t x, int32_t y, int32_t radius, int32_t strength);
void RemoveTimeLapseField(int32_t x, int32_t y, int32_t radius, int32_t strength);
// The field follows a ready, manned (and, for a building, powered) object
// to its anchor.
void MoveTimeLapseField(tjednotka* o);
void DropTimeLapseField(tjednotka* o);
void RefreshTimeLapseField(tjednotka* o);
// Every hex loses its field strength and every field is laid again.
void ClearTimeLapseField();
bool TimeLapseFieldOn(const tjednotka* o);
// Whether o acts this tick; with advance the accumulator moves on.
bool AdvanceObjectTime(tjednotka* o, bool advance);

// Whatever writes a hex's field strength or time-shift count says so first
// (the fields and areas here do): until something has, no hex of the map
// can slow an object, and an object's time runs on without reading its hex.
void NoteTimeFieldsOnMap();
// Whether a hex of the current map may slow an object's time: a field or an
// area has reached the map, or the rules' threshold lets a hex without
// either slow it.
bool HexesMaySlowTime();

} // namespace korv
