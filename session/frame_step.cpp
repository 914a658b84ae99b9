// The game's work of one frame; it changes no simulation state beyond what
// the command queue carries, which the tick would pump anyway.
#include "session/game_tick.h"
#include "session/view_scroll.h"

namespace korv::session {

uint32_t ViewAnimClock = 0;

void GameFrameStep() {
    TGameTickSteps& s = GameTickSteps();
    const uint32_t now = s.Now();
    ViewAnimClock = now / 30;
    if (now - LastOrderCursorMs >= kOrderCursorMs) {
        s.UpdateOrderCursor();
        LastOrderCursorMs = now;
    }
    s.PumpCommandQueue();
    s.UpdateSpeakerLine();
    s.DrawGameView();
    StepCamera();
}

} // namespace korv::session
