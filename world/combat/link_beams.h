#pragma once
// Beams between link-weapon objects (weapon 10) of one side: a beam joins
// two ready, manned objects at most 35 hexes apart, is a line of at most 50
// hexes between their anchors, and is kept in one of four slots of the
// lower-numbered object only. Every hex a beam crosses counts its beams, so
// that enemies standing on a beam can be found.
#include <cstdint>

#include "world/objects.h"

namespace korv {

constexpr int32_t kLinkBeamReach = 35;
constexpr int32_t kLinkLineMax = 50;

// The link units of each side, as the unit pass collects them every tick.
struct tlinkroster {
    const pjednotka* units[kSides] = {};
    int32_t count[kSides] = {};
};

// The link unit and its partner whose beam was found.
struct tbeamhit {
    pjednotka unit = nullptr;
    pjednotka partner = nullptr;
};

// Frees a list already held and builds the line of hexes between the two
// ends, without the ends themselves, from the first end to the second; the
// list stays nil when no hex lies between them.
void BuildHexLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, thexlist*& list);
// a is the lower-numbered: its first free slot takes b and the line.
void AddLink(tjednotka* a, tjednotka* b);
// Removes a's beams to b (to anyone for nil); whether some beam hex was
// uncounted.
bool RemoveLinks(tjednotka* a, const tjednotka* b, bool hide);
// Every beam o takes part in (with other nil) or the one to other.
bool RemoveAllLinks(tjednotka* o, tjednotka* other, bool hide);
void HideLinkBeam(const tjednotka* a, const tjednotka* b);
// Joins o anew to every link object of its side within reach.
void LinkWeapon10Group(tjednotka* o);
// The beam of a side hostile to o (other than skip) that crosses (x, y);
// the last match wins, none leaves out empty.
void FindEnemyBeamAt(int32_t x, int32_t y, int32_t skip_side, const tjednotka* o, const tlinkroster& roster,
                     tbeamhit& out);
// The enemy beam over one of the hexes o covers.
void FindBeamOverObject(const tjednotka* o, const tlinkroster& roster, tbeamhit& out);

} // namespace korv
