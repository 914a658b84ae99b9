#pragma once
// The game speed around the heaviest blast. Outside multiplayer games the
// blast saves the game speed and sets it to the speed of scripted scenes
// (index 0); at the end of its wave the saved speed comes back while the
// speed is still at most 1. The speed is a game variable of the mission
// scripts, read by them and kept in the state hash: this is the simulation's
// business, not the presentation's, so the same answer is installed in
// every run (window and headless alike). With nothing installed the speed
// stays.
namespace korv {

class TBlastSpeedHook {
public:
    virtual ~TBlastSpeedHook() = default;
    virtual void SaveAndStopGameSpeed() {}
    virtual void RestoreGameSpeed() {}
};

TBlastSpeedHook& BlastSpeedHook();
void SetBlastSpeedHook(TBlastSpeedHook* hook); // null: the default

} // namespace korv
