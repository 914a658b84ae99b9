/*
 * Prepares dialogue text for display and looks up its wave. CleanDialogText works in two passes:
 * the first puts a blank in place of each removed part, the second tidies the blanks.
 */
#include "media/sound/dialogue.h"

#include "core/dialog_wave.h"
#include "media/sound/sound_system.h"

namespace korv {

std::string CleanDialogText(const std::string& text) {
    std::string cut;
    cut.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            // Both bracket kinds share one counter, so "(a]" counts as closed. If the depth never
            // returns to 0, the bracket is copied as an ordinary character.
            int depth = 0;
            size_t j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == '(' || text[j] == '[') ++depth;
                else if (text[j] == ')' || text[j] == ']') --depth;
                if (depth == 0) break;
            }
            if (j < text.size()) {
                cut += ' ';
                i = j;
                continue;
            }
        } else if (text.compare(i, 3, "***") == 0) {
            cut += ' ';
            // Together with the loop's own step this skips the three stars.
            i += 2;
            continue;
        }
        cut += c;
    }
    std::string out;
    for (char c : cut) {
        // "Hi (low) there" leaves three blanks in a row, of which one stays.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool FindDialogWave(TSoundSystem& sound, std::string& name, const std::string& speechSuffix,
                    const std::string& textSuffix) {
    const TSoundSources& s = sound.Sources();
    // Without a mod the mod sound pak is the game's loose sound folder.
    return FindDialogWaveIn(s.mainMod, s.main, name, speechSuffix, textSuffix);
}

} // namespace korv
