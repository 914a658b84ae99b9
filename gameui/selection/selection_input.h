#pragma once
// Where the selection meets the session and the unit tick: the input hooks
// that hand the map view's mouse events and the game keys to the map mouse,
// the unit tick's interface group (leader, single selection, selecting), and
// the start and end of a game for the selection state.
#include <cstdint>

#include "behaviour/unit_hooks.h"
#include "session/game_keys.h"

namespace korv {

class TSelectionInput : public session::TGameInputHooks {
public:
    bool HandleGameKeyDown(int32_t key, uint8_t shift) override;
    bool HandleGameKeyUp(int32_t key, uint8_t shift) override;
    void HandleMapMouse(int32_t x, int32_t y, uint32_t flags) override;
};

// The selection part of the unit tick's interface hooks; a game screen that
// installs its own hooks derives from this one.
class TSelectionUnitHooks : public TUnitInterfaceHooks {
public:
    tjednotka* SelectionLeader() override;
    tjednotka* SingleSelection() override;
    void SetSingleSelection(tjednotka* o) override;
    void SetSelectionLeader(tjednotka* o) override;
    void ChooseSelectionLeader() override;
    void SetUnitSelected(tjednotka* o, bool selected) override;
};

// A game starts: empty selection, groups and history, the order input reset.
void StartGameSelection();
// A game ends: groups freed, the leader cleared, any pending order ended.
void EndGameSelection();

} // namespace korv
