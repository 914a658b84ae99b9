#pragma once
// Starting and ending the world as a whole: the start values of every table
// of every layer, and the teardown at the end of a mission.
namespace korv {

// Program start: seeds the random streams from the clock, empties the
// object table and the element list, makes the scratch records and sets
// every side table to its start value.
void InitWorldGlobals();
// The same without touching the random streams (tests, tools).
void ResetWorldGlobals();

// Destroys every object and environment element and frees the map (end of a mission).
void DestroyAllObjects();

} // namespace korv
