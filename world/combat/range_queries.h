#pragma once
// Small geometric questions about one object and one target: is a hex
// inside a weapon's range band, is the line of sight from a viewer to a
// target clear over the terrain, can the object's current activity reach a
// hex or the object on it. Distances are in map pixels (86 per hex of
// range); a shooter gains 24 pixels for every level it stands above the
// target hex, and every band has 30 pixels of slack. Only the close reach
// of a class-14 human changes anything: it may step back.
#include <cstdint>

namespace korv {

struct tjednotka;

constexpr int32_t kPixelsPerRangeHex = 86;

// Whether (c, r) lies at least min and at most max hexes (with the height
// bonus) away from the object's hex.
bool IsInRangeBand(const tjednotka* o, int32_t c, int32_t r, int32_t min_range, int32_t max_range);
// The band test from the viewer to the target, then the walk back from the
// target over the rings between them: a ring whose lowest block value
// reaches the viewer's eye line hides the target. Targets more than 100
// hexes away are never seen.
bool HasLineOfSight(const tjednotka* viewer, const tjednotka* target, int32_t min_range, int32_t max_range);
// The farthest hex distance from the object at which the band test of a
// weapon of max_range hexes (IsInRangeBand, and the one HasLineOfSight
// starts with) can hold, whatever the target's ground: the object's own
// height gives the most it gains; a large number when the band reaches
// past 100 hexes.
int32_t BandReachHexes(const tjednotka* o, int32_t max_range);
// Whether the object's activity lets it act on (c, r) or the object there
// from where it stands (touch, blade, drill and flame reach).
bool IsInActionReach(tjednotka* o, int32_t c, int32_t r);

} // namespace korv
