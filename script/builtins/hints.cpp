// The hint line language.
#include "script/builtins/hints.h"

namespace korv {

namespace {

// Finds a hint in the campaign's text list and assembles its text. HintKey builds a normalised
// header, FindHint searches for it and collects lines until "---", and a "//" line restarts the
// search with a new key. Headers are compared without regard to letter case or outer blanks.
// Campaigns count from 1, so HintKey does not use entry 0.
constexpr const char* kCampaignCodes[5] = {"Mp", "Am", "Ar", "Ru", "Ap"};

// Upper-cased (a..z) with leading and trailing blanks removed.
std::string Normal(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return std::string();
    std::string t = s.substr(from, s.find_last_not_of(' ') - from + 1);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

// Whether Normal(line) == key, without making the normal form: most lines
// differ from the key in length.
bool NormalIs(const std::string& line, const std::string& key) {
    // A cheap first rejection: trimming never makes a line longer.
    if (line.size() < key.size()) return false;
    const size_t from = line.find_first_not_of(' ');
    if (from == std::string::npos) return key.empty();
    const size_t size = line.find_last_not_of(' ') - from + 1;
    if (size != key.size()) return false;
    for (size_t i = 0; i < size; ++i) {
        const char c = line[from + i];
        // Only the line is upper-cased here, so the key must already be in normal form, as HintKey
        // and Normal deliver it.
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != key[i]) return false;
    }
    return true;
}

// The first matching header wins when a list holds duplicates.
int32_t FindHeader(const TTextList& hints, const std::string& key) {
    for (size_t i = 0; i < hints.size(); ++i)
        if (NormalIs(hints[i], key)) return static_cast<int32_t>(i);
    return -1;
}

} // namespace

// Campaign 1, mission 3 and the name "base" give "AM03 HINT X BASE".
std::string HintKey(int32_t campaign, int32_t mission, const std::string& name) {
    if (campaign < 1 || campaign > 4) return std::string();
    const std::string number = std::to_string(mission);
    return Normal(kCampaignCodes[campaign] + (number.size() < 2 ? "0" + number : number) + " HINT X " + name);
}

THintLookup FindHint(const TTextList& hints, std::string& key, std::string& text) {
    // One lookup plus at most 16 redirections, so hints that point at each other end as not_found.
    for (int32_t hop = 0; hop <= kHintRedirections; ++hop) {
        const int32_t header = FindHeader(hints, key);
        if (header < 0) return THintLookup::not_found;
        // Drops text gathered before a redirection.
        text.clear();
        int32_t lines = 0;
        bool redirected = false;
        for (size_t i = static_cast<size_t>(header) + 1; i < hints.size() && !redirected; ++i) {
            const std::string& line = hints[i];
            if (line == "---") return THintLookup::found;
            if (line.rfind("//", 0) == 0) {
                // The new key starts at the seventh character; a line of six or fewer gives an
                // empty key.
                key = Normal(line.size() > 6 ? line.substr(6) : std::string());
                redirected = true;
            } else if (line.empty()) {
                text += ' ';
            } else if (line[0] != '[' && line[0] != '$') {
                // Three text lines A, B and C become "\rA\r\rB\rC"; empty lines are not counted.
                text += ++lines == 2 ? "\r\r" : "\r";
                text += line;
            }
        }
        if (!redirected) return THintLookup::unfinished;
    }
    return THintLookup::not_found;
}

} // namespace korv
