// Lookups in the mission's text list.
#include "script/builtins/mission_texts.h"

namespace korv {

namespace {

// Finds spoken lines, questions, results and medal texts in a flat list of lines. A block starts
// with a marker line, a sign and a blank before the identifier, and the lookups read on from the
// line after it. Comparison ignores case for the letters a to z only, and the first matching
// marker wins.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Sizes are compared first, so the loop can index both strings with one counter.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = Upper(c);
    return out;
}

// Cuts a two-character prefix, so "- Yes" becomes "Yes"; a line of two characters or fewer becomes
// empty.
std::string DropTwo(const std::string& s) { return s.size() > 2 ? s.substr(2) : std::string(); }

// The line after the first line equal to `line`, when there is one.
bool NextLine(const TTextList& texts, const std::string& line, int32_t& at) {
    at = FindTextLine(texts, line);
    // The negative test must come before the cast, which would turn -1 into a huge index. A marker
    // on the last line fails, as no line follows it.
    if (at < 0 || static_cast<size_t>(at) + 1 >= texts.size()) return false;
    ++at;
    return true;
}

} // namespace

int32_t FindTextLine(const TTextList& texts, const std::string& line) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (SameText(texts[i], line)) return static_cast<int32_t>(i);
    return -1;
}

bool FindSpokenLine(const TTextList& texts, const std::string& id, std::string& text) {
    int32_t at = 0;
    if (!NextLine(texts, "$ " + id, at)) return false;
    text = DropTwo(texts[static_cast<size_t>(at)]);
    return true;
}

// The question line is kept whole, while each answer loses its first two characters. Answers run
// to the next line starting with '?' or the end of the list, and an empty line counts as an empty
// answer. answers is cleared even when the question isn't found.
bool FindQuestion(const TTextList& texts, const std::string& id, std::string& question,
                  std::vector<std::string>& answers) {
    int32_t at = 0;
    answers.clear();
    if (!NextLine(texts, "? " + id, at)) return false;
    question = texts[static_cast<size_t>(at)];
    for (size_t i = static_cast<size_t>(at) + 1; i < texts.size(); ++i) {
        if (!texts[i].empty() && texts[i][0] == '?') break;
        answers.push_back(DropTwo(texts[i]));
    }
    return true;
}

std::string FindResultText(const TTextList& texts, const std::string& id) {
    int32_t at = 0;
    return NextLine(texts, "^ " + id, at) ? texts[static_cast<size_t>(at)] : std::string();
}

std::string FindMedalText(const TTextList& texts, const std::string& name, bool gained, int32_t variant) {
    const int32_t at = FindTextLine(texts, "* " + Upper(name));
    if (at < 0) return {};
    const char sign = gained ? '+' : '-';
    int32_t n = variant;
    for (size_t i = static_cast<size_t>(at) + 1; i < texts.size(); ++i) {
        const std::string& line = texts[i];
        // An empty line ends the medal's lines with the script's fault text.
        if (line.empty()) return "Bad identifier in SAIL";
        if (line[0] != sign) continue;
        // Only lines with the wanted sign count towards variant: for "+ a", "- b", "+ c", a gained
        // medal with variant 2 gives "c". A variant of 1 or less takes the first.
        if (n > 1) {
            --n;
            continue;
        }
        // The text after the sign and one blank.
        return line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1);
    }
    return {};
}

} // namespace korv
