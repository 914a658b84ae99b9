#pragma once
// The Tab key of the game screen: the next own unit after the selection
// leader in the object table, wrapping to the start.
//   Tab        the next placed person (with Shift and a leader: of the leader's class)
//   Ctrl+Tab   the next selected placed object, only while there is a leader
// The unit found is clicked as a plain select (Ctrl: as a Ctrl click);
// nothing happens when there is none.
#include <cstdint>

namespace korv::gameui {

void SelectNextOwnUnit(uint8_t shift);

} // namespace korv::gameui
