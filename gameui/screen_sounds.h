#pragma once
// What the game screen asks of the sound system: the listener follows the
// view (at most about three times a second), every sound stops when a game
// ends or a loading screen opens, and the menu sound plays before a window
// of the top bar opens. The sound system installs its answers; with
// nothing installed nothing is heard.
#include <cstdint>

namespace korv::gameui {

class TScreenSounds {
public:
    virtual ~TScreenSounds() = default;
    virtual void UpdateSoundListener() {}
    virtual void StopAllSounds() {}
    // The map's looping area sounds, when a game ends.
    virtual void StopEnvSounds() {}
    // A game starts: the environment sounds of the mission's map are read,
    // its area sounds start; the music of the last game is forgotten.
    virtual void LoadEnvSounds() {}
    virtual void StartEnvSounds() {}
    virtual void ResetMusic() {}
    // "Effects\Interface\menu.wav" at the interface volume.
    virtual void PlayMenuSound() {}
    // A sound file of the interface at the effects volume, once
    // ("Effects\Interface\funkce.wav" for a command button).
    virtual void PlayEffect(const char* /*file*/) {}
};

TScreenSounds& ScreenSounds();
// Null restores the silent default.
void SetScreenSounds(TScreenSounds* sounds);

// Milliseconds between two moves of the sound listener.
inline constexpr uint32_t kSoundListenerMs = 300;

} // namespace korv::gameui
