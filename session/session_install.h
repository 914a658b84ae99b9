#pragma once
// The session's answers to the libraries below it, and the whole
// simulation's composition: every run of the game (the window, the
// headless switches, the test drivers) installs the simulation through
// InstallSimulationHooks, so none can wire it differently; the
// presentation's installers come after it and only add to it.
namespace korv::session {

// The session's share of the state hash, the scripts' requests to the
// session, the campaign persistence and the saved games' parts.
void InstallSessionHooks();

// World, behaviour, script, computer commander and session, in that order
// (each answer over the one of the library below it).
void InstallSimulationHooks();

} // namespace korv::session
