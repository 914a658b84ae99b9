#pragma once
// The token splitter of script lines, language files and program
// parameters: blanks and tabs separate tokens, double quotes group.
#include <string>
#include <string_view>
#include <vector>

namespace korv::setup {

// Trims text; the first blank or tab outside double quotes (each quote
// toggles "inside") ends the first token. first := the text before it with
// its quotes removed, rest := the text from that blank on (untrimmed).
// Without such a blank first := the whole text without quotes, rest := "".
void SplitFirstToken(const std::string& text, std::string& first, std::string& rest);
// The text without any double-quote characters.
std::string RemoveQuotes(const std::string& text);
// SplitFirstToken applied until nothing is left: the tokens in order.
std::vector<std::string> SplitTokens(std::string_view text);
// Blanks and tabs removed from both ends.
std::string TrimBlanks(const std::string& text);

} // namespace korv::setup
