#pragma once
// The translated names of the name lists (base names, character names,
// multiplayer map descriptions): each list holds a key line followed by
// its value line, keys found without regard to case. And the command line
// of a diplomacy change.
#include <cstdint>
#include <string>

namespace korv {
class TUnicodeStringList;
}

namespace korv::gameui {

// The lobby's multiplayer descriptions ("Texts\MultiDesc.wri").
extern TUnicodeStringList MultiDescriptions;

// The value after the key's line; false for a missing key or one on the first line.
bool FindNameValue(const TUnicodeStringList& list, const std::u16string& key, std::u16string& value);

// Empty for an empty key; "@" and one digit: that team's player names; other
// "@" keys: empty; else the base names' value (in Japanese without leading
// blanks and control characters), or empty.
std::u16string GetBaseNameText(const std::u16string& key);
// The character names' value, trimmed; else in Japanese the first name (male,
// then female) and U+FF65 before the surname's value (or the whole key);
// elsewhere the key itself.
std::u16string GetCharacterName(const std::u16string& key);
std::u16string GetMultiDescription(const std::u16string& key);

// The line "<tick>>+<a> <b> <c> " posted for the other players.
std::string DiplomacyCommandLine(int32_t tick, int32_t a, int32_t b, int32_t c);
void PostDiplomacyCommand(int32_t a, int32_t b, int32_t c);

} // namespace korv::gameui
