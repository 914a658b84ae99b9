#pragma once
// The goal markers: for the first order of a unit, which map states become
// goals and with which weight, and what the search's target and heuristic
// weight are. Humans mark the flat layout, vehicles the facing layout and
// vehicles that switch drives the dual layout. Each marker resets its layout
// (the move orders reset lazily in the job choice), marks goals, offers the
// unit's own state and sets the target. An order with a target object takes
// that object's current hex into its p1 and p2.
#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

void MarkGoalsLegs(tsearchwork& w, tjednotka* u);
void MarkGoalsVehicle(tsearchwork& w, tjednotka* u);
void MarkGoalsDualDrive(tsearchwork& w, tjednotka* u);
// The marker of the unit's kind: humans, dual-drive vehicles, vehicles.
void MarkGoalsFor(tsearchwork& w, tjednotka* u);

// Offers the unit's own state to the current list with cost 0.
void OfferStart(tsearchwork& w, const tjednotka* u);

} // namespace korv
