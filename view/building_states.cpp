/*
 * Works in two steps: BuildingStateFlags turns a building's life, activity and occupants into
 * flags, and SelectBuildingState searches the pictures of its kind for the first that fits them.
 * In stage mode only stage pictures count, matched by number; otherwise the life band and the
 * working, idle and occupied marks decide. The only state kept here is the set of buildings
 * already logged.
 */
#include "view/building_states.h"

#include <set>
#include <string>

#include "core/log.h"
#include "world/economy/extensions.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"

namespace korv {

namespace {

// Buildings whose life was already reported above its maximum.
std::set<int32_t>& ReportedOverLife() {
    static std::set<int32_t> s;
    return s;
}

} // namespace

int32_t BuildingLifeBand(int32_t life) { return life > 500 ? 1 : life > 250 ? 2 : 3; }

int32_t BuildingConstructionStages(const tdefbuilding& d) { return d.anim_b_parts; }

int32_t BuildingDamageStages(const tdefbuilding& d) { return d.anim_b_parts; }

void SelectDamageStage(const tdefbuilding& d, int32_t life, int32_t highest, TBuildingStateFlags& f) {
    const int32_t c = d.building_class;
    const int32_t s = BuildingDamageStages(d);
    if (highest <= 500 || c == 1 || c == 5 || c == 32 || c == 33 || c == 34 || s < 1) return;
    // Band 2 shows the last stage, and band 3 steps down through the earlier ones as life falls:
    // with 5 stages, life 250 gives 4, 125 gives 2 and 0 gives 1.
    if (f.band == 2) f.stage_mode = true, f.stage = s, f.idle = false;
    if (f.band == 3) f.stage_mode = true, f.stage = s >= 2 ? (s - 2) * life / 250 + 1 : 1, f.idle = false;
}

TBuildingStateFlags BuildingStateFlags(tbuilding* b, const tdefbuilding& d, int32_t highest) {
    TBuildingStateFlags f;
    int32_t life = b->life;
    if (b->max_life > 0 && life > b->max_life) {
        if (ReportedOverLife().insert(b->number).second)
            DebugLog(TLogChannel{13}, "building " + std::to_string(b->number) + " life " +
                                                       std::to_string(life) + " above its maximum " +
                                                       std::to_string(b->max_life));
        life = 1000;
    }
    f.band = BuildingLifeBand(life);
    switch (b->activity) {
    case 18: {
        const int32_t stages = BuildingConstructionStages(d);
        const int32_t duration = b->act_duration > 0 ? b->act_duration : 1;
        int32_t e = b->act_progress < 1 ? 1 : b->act_progress > duration ? duration : b->act_progress;
        f.stage_mode = true;
        // With 4 stages and a duration of 100, progress 1 gives stage 1, 26 gives 2 and 100 gives
        // 4. Clamping e to the duration keeps the result from passing the last stage.
        f.stage = stages * (e - 1) / duration + 1;
        f.idle = false;
        break;
    }
    case 23: case 26: case 27: case 28: case 48: case 56:
        f.working = CanBuildingWorkNow(b);
        f.idle = !f.working;
        break;
    default: SelectDamageStage(d, life, highest, f); break;
    }
    if (b->occupant_count > 0) f.occupied = true, f.idle = false;
    return f;
}

int32_t SelectBuildingState(const tdefbuilding& d, const TBuildingStateFlags& f) {
    for (int32_t i = 0; i < d.anim_part_count; ++i) {
        const tbuildanimpart* s = d.anim_parts[i].get();
        if (s == nullptr) continue;
        if (f.stage_mode) {
            if (s->is_b && s->state == f.stage) return i;
            continue;
        }
        if (s->state != f.band) continue;
        // Each flag that is set demands its mark, but extra marks do not rule a picture out, so
        // the order of the pictures decides between several that fit.
        if ((!f.occupied || s->is_o) && (!f.working || s->is_w) && (!f.idle || s->is_m)) return i;
    }
    return d.anim_part_count;
}

} // namespace korv
