#include "gameui/next_own_unit.h"

#include "gameui/selection/selection.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv::gameui {

namespace {
constexpr uint8_t kSelectClick = kFlagLeft;
constexpr uint8_t kCtrlClick = kFlagLeft | kFlagCtrl;

// A person's class; other objects have none (0).
int32_t ClassOf(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->class_ : 0;
}
} // namespace

void SelectNextOwnUnit(uint8_t shift) {
    const tjednotka* leader = SelectionLeader();
    const bool ctrl = (shift & kFlagCtrl) != 0;
    if (ctrl && leader == nullptr) return;
    const bool same_class = !ctrl && (shift & kFlagShift) != 0 && leader != nullptr;
    const int32_t count = ObjectCount;
    // Object n lives in slot n - 1: the walk starts at the slot after the leader's.
    const int32_t start = leader != nullptr ? leader->number : 0;
    for (int32_t k = 0; k < count; ++k) {
        tjednotka* o = ObjectTable[(start + k) % count];
        if (o == nullptr || o->placed == 0 || !IsLocalSideObject(o)) continue;
        if (ctrl) {
            if (o->selected == 0) continue;
        } else if (o->kind != kKindHuman || (same_class && ClassOf(o) != ClassOf(leader))) {
            continue;
        }
        SelectByClick(o, ctrl ? kCtrlClick : kSelectClick, false);
        return;
    }
}

} // namespace korv::gameui
