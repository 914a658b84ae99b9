#pragma once
// Starting and ending the world as a whole: the start values of every table
// of every layer, and the teardown at the end of a mission.
namespace korv {

// Program start: seeds the random streams from the clock, empties the
// object table and the element list, makes the scratch records and sets
// every side table to its start value.
void InitWorldGlobals();
// The same without touching the random streams (tests, tools). It also
// runs the resets that the libraries above the world registered.
void ResetWorldGlobals();

// Libraries above the world register the reset of their own simulation
// state once at start-up; registering a function again changes nothing.
using TWorldResetHook = void (*)();
void RegisterWorldReset(TWorldResetHook reset);

// Destroys every object and environment element and frees the map (end of a mission).
void DestroyAllObjects();

} // namespace korv
