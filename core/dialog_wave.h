#pragma once
// Where a dialogue line's wave lies in the sound paks and how long it
// lasts. The scripts wait for a spoken line as long as its wave's header
// says, whether the sound plays, is disabled or is not part of the
// program: without a sound system the game's own sound paks answer.
#include <cstdint>
#include <string>

namespace korv {

class TPak;

// Tries the mod sound pak (when given), then the sound pak, each under
// "Dialogs" and "Sound\Dialogs", with the speech language's folder suffix,
// the text language's, and none. The first wave that exists replaces name
// by its path without ".wav"; otherwise name stays and false comes back.
bool FindDialogWaveIn(TPak* modPak, TPak* soundPak, std::string& name, const std::string& speechSuffix,
                      const std::string& textSuffix);
// The length of a wave in milliseconds, -1 when neither pak holds it or it
// cannot be played; the first pak is asked first.
int32_t PakWaveLength(TPak* first, TPak* second, const std::string& name);
// A dialogue wave's length (the name without folder and ".wav", as the
// scripts give it) from the game folder's sound pak and the active mod's
// sound pak, opened once for the main thread; -1 when there is none.
int32_t GameDialogWaveLength(const std::string& wave);

} // namespace korv
