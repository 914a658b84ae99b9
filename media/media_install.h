#pragma once
// The sound layer's start. InstallMedia puts its answers into the hooks of
// the libraries below (the data set-up makes the sound paks and the
// system through one of them); StartMediaOutput opens the sound output once
// the main window exists and starts the worker.
#include <cstdint>

namespace korv {

struct TMediaSettings {
    bool disableSounds = false; // the "DisableSounds" start-up setting
    // The output opens as soon as the sound system is made, also in runs
    // without a window (the determinism check plays through the dummy
    // audio driver).
    bool outputAtCreation = false;
};

namespace session {
class TModActivationHooks;
}
// The sound's answers to a mod switch (InstallMedia installs them).
session::TModActivationHooks& SoundModHooks();

void InstallMedia(const TMediaSettings& settings = {});
// quality: the profile's SoundQuality, 1..4 (44100 Hz divided by it).
void StartMediaOutput(int32_t quality = 1);
// Stops the worker and closes the output and the sound paks.
void StopMediaOutput();

} // namespace korv
