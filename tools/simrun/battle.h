#pragma once
// The battle of the headless scenario: two sides east and west of the ford
// with infantry, tanks, a mortar, a turret on a powered base, two link units,
// a time lapser and charges. Until the units fire by themselves the battle
// drives the hits, impacts, charges and wounds from a fixed timetable, and
// removes the dead as the session's game tick will: after a delay they
// leave remains, scorch the ground and go.
#include <cstdint>

namespace korv {

class TBattle {
public:
    // Makes both sides, their base and their attack command lines.
    void Setup();
    // The timetable of the tick about to run.
    void BeforeTick(int32_t tick);
    // After the tick: the dead are removed.
    void AfterTick();
    // Remains, impacts and flags for the developer's summary.
    void Report() const;
};

} // namespace korv
