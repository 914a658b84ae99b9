#pragma once
// Which picture state a building shows: its life band, its construction
// stage while it is being built, whether it works, idles or holds people,
// matched against the picture states of its kind in their order.
#include <cstdint>

namespace korv {

struct tbuilding;
struct tdefbuilding;

struct TBuildingStateFlags {
    bool stage_mode = false;
    int32_t stage = 0;
    int32_t band = 1; // 1 above 500 life, 2 above 250, 3 below
    bool idle = true, working = false, occupied = false;
};

// The band of a life; a life above its maximum is drawn in the top band and
// logged once per building.
int32_t BuildingLifeBand(int32_t life);
// The construction and the damage stages of a kind. The building animation
// file marks stage pictures only, so both count the kind's stage states;
// each is read here alone, so that a count of its own plugs in at one place.
int32_t BuildingConstructionStages(const tdefbuilding& d);
int32_t BuildingDamageStages(const tdefbuilding& d);
// A damaged building (band 2 or 3, once its life stood above 500: highest
// is the highest life it reached) shows a damage stage in place of its
// band's states; classes 1, 5 and 32-34 never do.
void SelectDamageStage(const tdefbuilding& d, int32_t life, int32_t highest, TBuildingStateFlags& f);
TBuildingStateFlags BuildingStateFlags(tbuilding* b, const tdefbuilding& d, int32_t highest);
// The first matching state (0-based), or the count of states when none matches.
int32_t SelectBuildingState(const tdefbuilding& d, const TBuildingStateFlags& f);

} // namespace korv
