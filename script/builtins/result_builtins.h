#pragma once
// Mission result and medal built-ins and the multiplayer side test.
#include "script/builtins/presentation_hooks.h"

namespace korv {

// The victory screen's record for result text identifier id: the medals
// gained and missed in their order, slot 4 the saved-game medal.
TMissionResult BuildMissionResult(const std::string& id);

// Binds AddMedal, GiveMedals, YouWin, YouLost, YouDidSomethingExtraordinary,
// YouWinInMultiplayer, YouLostInMultiplayer and MultiplayerSideAlive.
void RegisterResultBuiltins();

} // namespace korv
