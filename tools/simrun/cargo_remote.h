#pragma once
// Carriers and a remote operator in the north-west of the headless
// scenario: a porter and a hauler of an allied side put their loads down as
// crates; the porter gathers its crate again and carries it to their depot,
// and, idle, takes up the hauler's crates beside it and delivers them there
// too (the sample vehicles are one hex big, too small to load crates); their
// guard, sent away from its place, walks back once it has waited DELAY + 1
// idle calls; an operator sitting in a control vehicle links three remote
// vehicles to himself one after another.
#include <cstdint>

namespace korv {

class TCargoRemoteScene {
public:
    // False when the scene's objects could not be made.
    bool Setup();
    // The orders of the tick about to run.
    void BeforeTick(int32_t tick);
    // Loads, crates and links for the developer's summary.
    void Report() const;

private:
    int32_t porter_ = 0, hauler_ = 0, console_ = 0, op_ = 0, depot_ = 0, guard_ = 0;
    int32_t guard_away_ = 0, guard_back_ = 0; // the ticks it stood at the far place and at home again
    int32_t remotes_[3] = {};
};

} // namespace korv
