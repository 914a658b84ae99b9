#include "gameui/panels/panel_combat_hooks.h"

#include <algorithm>

#include "core/lang.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/side_history.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_info.h"
#include "world/objects/objects.h"

namespace korv::gameui {

void DropLeaderUnit(const tjednotka* o) {
    if (o == nullptr || o != SelectionLeader()) return;
    Selection().leader = nullptr;
    ChooseSelectionLeader();
}

// As the removal of the dead records its objects: by the side that hit it last.
void RecordBlastVictimEvent(const tjednotka* o) {
    if (o != nullptr) RecordUnitEvent(o, o->last_attacker_side);
}

void ShowHintAtHex(int32_t text_id, int32_t x, int32_t y, int32_t ms, int32_t kind) {
    ShowGameHint(TextById(text_id), ms, kind, x, y);
}

void MarkInfoPanelChanged() { SelectionInfoPartChanged = true; }

namespace {
// A stamp of 0 means none, so the clock's first millisecond counts as 1.
int32_t StampNow() { return static_cast<int32_t>(std::max<uint32_t>(HintClock(), 1)); }
} // namespace

void StampHit(tjednotka* o) {
    if (o == nullptr) return;
    const int32_t now = StampNow();
    o->bar_stamp = now;
    o->flash_stamps[kHitFlash] = now;
}

void StampRefusal(tjednotka* o) {
    if (o != nullptr) o->flash_stamps[kRefusalFlash] = StampNow();
}

void StampUnpaid(tjednotka* o) {
    if (o != nullptr) o->flash_stamps[kRefusalFlash] = StampNow() + kUnpaidAheadMs;
}

void StampFinished(tjednotka* o) {
    if (o != nullptr) o->flash_stamps[kFinishedFlash] = StampNow();
}

} // namespace korv::gameui
