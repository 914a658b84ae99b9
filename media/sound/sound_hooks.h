#pragma once
// The sound layer's answers to the hooks of the simulation, the script and
// the session: the tick's environment sounds and music, and the speech,
// music and sound built-ins of the mission scripts. Presentation only: the
// one answer the simulation reads back, a dialogue wave's length, comes
// from the wave's header whether sound plays or not.
namespace korv {

void InstallSoundHooks();

} // namespace korv
