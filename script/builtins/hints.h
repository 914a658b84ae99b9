#pragma once
// Hints of the campaign's hint text list: a header line, the text lines up
// to "---", and "//" lines that send the reader to another hint. Hint files
// come from mods: the reader stays inside the list and follows at most
// kHintRedirections redirections.
#include <cstdint>
#include <string>

#include "script/builtins/mission_texts.h"

namespace korv {

constexpr int32_t kHintRedirections = 16;

enum class THintLookup {
    found,      // text holds the hint
    not_found,  // key holds the header that was looked for last
    unfinished, // the list ended before "---"
};

// The header of a campaign's hint: the campaign code, the mission number
// with at least two digits, " HINT X " and the name; upper-cased and
// trimmed. Empty for a campaign without a code.
std::string HintKey(int32_t campaign, int32_t mission, const std::string& name);

// Looks the key up and collects the hint's text: each line after a carriage
// return, the second line after two; an empty line adds one blank; lines
// beginning with "[" or "$" are passed over.
THintLookup FindHint(const TTextList& hints, std::string& key, std::string& text);

} // namespace korv
