#pragma once
// Speech of dialogue lines: the subtitle text without stage directions,
// and where a line's wave is found.
#include <string>

namespace korv {

class TSoundSystem;

// Removes every part in round or square brackets (brackets included, both
// kinds nest; an unclosed bracket stays) and every "***", each replaced by
// a blank; trims the ends and collapses runs of blanks.
std::string CleanDialogText(const std::string& text);

// Tries the mod sound pak, then the sound pak, each under "Dialogs" and
// "Sound\Dialogs", with the speech language's folder suffix, the text
// language's, and none. The first wave that exists replaces name by its
// path without ".wav"; otherwise name stays and false comes back.
bool FindDialogWave(TSoundSystem& sound, std::string& name, const std::string& speechSuffix,
                    const std::string& textSuffix);

} // namespace korv
