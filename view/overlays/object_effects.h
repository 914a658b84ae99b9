#pragma once
// The object effects of a frame: what hangs over the objects on the hexes
// around the view (a wider range than the bars, so that smoke drifting in
// from outside is drawn): over placed, seen vehicles the flames of those
// that burn and their smoke rings, from the newest puff to the oldest.
#include <cstdint>

namespace korv {

struct tjednotka;

// Calls f for the object counted on each hex of the object-effect range.
void VisitObjectEffectObjects(void (*f)(const tjednotka*, void*), void* data);
void DrawObjectEffects();

} // namespace korv
