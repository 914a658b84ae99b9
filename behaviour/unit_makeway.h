#pragma once
// Make-way links: a unit that needs hexes cleared hands the units standing
// there a shared link record with the hexes of its path. The owner keeps the
// links it made in a list; each follower holds the one link it follows. A
// link lives while its owner or some follower still holds it.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// A new link owned by the object at the front of its list, with no users
// and an empty path (the caller fills length and path).
tunitlink* AddUnitLink(pjednotka owner);
// Takes the link out of its owner's list; with `free` it is freed, else it
// only loses its owner. A link without owner is freed only with `free`.
void UnlinkUnitLink(tunitlink* link, bool free);
// The object follows the link (leaving the one it followed before).
void FollowUnitLink(pjednotka o, tunitlink* link);
// The object stops following its link; the last user frees a link whose
// owner has let go of it.
void ReleaseUnitLink(pjednotka o);
// The object's own links lose their owner and stay for their users (a link
// nobody follows goes at once); then it stops following its own link.
void ClearUnitLinks(pjednotka o);

} // namespace korv
