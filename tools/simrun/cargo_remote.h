#pragma once
// Carriers and a remote operator in the north-west of the headless
// scenario: a porter and a hauler put their loads down as crates and the
// porter gathers one of them again; an operator sitting in a control vehicle
// links three remote vehicles to himself one after another.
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
    int32_t porter_ = 0, hauler_ = 0, console_ = 0, op_ = 0;
    int32_t remotes_[3] = {};
};

} // namespace korv
