#pragma once
// The lookups of the mission's text list that the dialogue and result
// built-ins share: spoken lines ("$ "), questions ("? "), result texts
// ("^ ") and medal texts ("* "). Identifiers match the list's lines with
// the letters a to z taken as capitals. Mission texts come from mods: every
// lookup stays inside the list, whatever its lines hold.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

using TTextList = std::vector<std::string>;

// The first line equal to `line` with a..z taken as capitals; -1 when none.
int32_t FindTextLine(const TTextList& texts, const std::string& line);
// The spoken text of identifier id (the line after "$ " id, without its
// first two characters); false when there is none.
bool FindSpokenLine(const TTextList& texts, const std::string& id, std::string& text);
// The question after "? " id and its answers (each without its first two
// characters) up to the next line that begins with "?" or the list's end.
bool FindQuestion(const TTextList& texts, const std::string& id, std::string& question,
                  std::vector<std::string>& answers);
// The line after "^ " id, else empty.
std::string FindResultText(const TTextList& texts, const std::string& id);
// Variant `variant` (1 = the first) of a medal's gained ('+') or missed
// ('-') text below "* " + the name in capitals, else empty. An empty line on
// the way reads as the sign and " Bad identifier in SAIL" and resets the
// variant to the first.
std::string FindMedalText(const TTextList& texts, const std::string& name, bool gained, int32_t variant);

} // namespace korv
