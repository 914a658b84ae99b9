#pragma once
// The headless game loop of one tick, as far as the simulation parts stand:
// the command queue is pumped every tick; unless the action is stopped the
// tick counter advances, the ground regrows every fifth tick, every object
// is updated, the timed charges count down, the pending impacts land,
// wounds, deaths and recoveries advance, the remains age, the side attack
// memory cools down and the temporary sights expire. The session's game
// tick takes its place once it runs the script threads and the later stages.
namespace korv {

void RunSimulationTick();
// Installs what the unit behaviour answers for the world model's hooks and
// registers its share of the state hash (tests, tools).
void InstallUnitBehaviour();

} // namespace korv
