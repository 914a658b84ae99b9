#pragma once
// Life runs from 0 to 1000; at 250 or less a human falls and bleeds, a vehicle
// breaks down and burns out, a building is disabled and decays; above 250
// again they recover. Objects whose dying counter turned negative are dead
// and wait for the game tick's removal, which leaves remains.
namespace korv {

// Once per game tick after the impacts, before the remains age.
void UpdateWoundsAndDeaths();
// Ages the remains and removes the first one past its time (at most one a tick).
void AgeRemains();

} // namespace korv
