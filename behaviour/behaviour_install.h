#pragma once
// The unit behaviour's answers to the world model's hooks (over the world's
// own), its shares of the state hash and its reset with a new world.
namespace korv {

void InstallBehaviourHooks();

} // namespace korv
