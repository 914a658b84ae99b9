/*
 * Forwards input and unit-tick calls to the selection's free functions, and resets or ends the
 * selection state around a game. The selection, groups, history, order input and map mouse are
 * each reset at the start, so nothing of an earlier game carries over.
 */
#include "gameui/selection/selection_input.h"

#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"

namespace korv {

// The korv:: qualifier reaches the free function; the bare name would find this member and call
// itself without end.
bool TSelectionInput::HandleGameKeyDown(int32_t key, uint8_t shift) { return korv::HandleGameKeyDown(key, shift); }
bool TSelectionInput::HandleGameKeyUp(int32_t key, uint8_t shift) { return korv::HandleGameKeyUp(key, shift); }
void TSelectionInput::HandleMapMouse(int32_t x, int32_t y, uint32_t flags) {
    // Only the low eight bits of flags are passed on.
    korv::HandleMapMouse(x, y, static_cast<uint8_t>(flags & 0xFF));
}

tjednotka* TSelectionUnitHooks::SelectionLeader() { return korv::SelectionLeader(); }
tjednotka* TSelectionUnitHooks::SingleSelection() { return korv::SingleSelection(); }
void TSelectionUnitHooks::SetSingleSelection(tjednotka* o) { Selection().single = o; }
void TSelectionUnitHooks::SetSelectionLeader(tjednotka* o) { SetLeader(o); }
void TSelectionUnitHooks::ChooseSelectionLeader() { korv::ChooseSelectionLeader(); }
void TSelectionUnitHooks::SetUnitSelected(tjednotka* o, bool selected) { korv::SetUnitSelected(o, selected ? 1 : 0); }

void StartGameSelection() {
    ResetSelection();
    ClearSelectionGroups();
    ClearSelectionHistory();
    ResetOrderInput();
    ResetMapMouse();
}

void EndGameSelection() {
    FreeSelectionGroups();
    EndPendingOrder();
}

} // namespace korv
