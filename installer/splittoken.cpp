#include "installer/splittoken.h"

namespace korv::setup {

std::string TrimBlanks(const std::string& text) {
    size_t from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.substr(from, to - from);
}

std::string RemoveQuotes(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '"')
            out += c;
    return out;
}

void SplitFirstToken(const std::string& text, std::string& first, std::string& rest) {
    const std::string t = TrimBlanks(text);
    bool inside = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '"')
            inside = !inside;
        else if (!inside && (t[i] == ' ' || t[i] == '\t')) {
            first = RemoveQuotes(t.substr(0, i));
            rest = t.substr(i);
            return;
        }
    }
    first = RemoveQuotes(t);
    rest.clear();
}

std::vector<std::string> SplitTokens(std::string_view text) {
    // One pass over the text: each token as SplitFirstToken cuts it from the
    // trimmed rest (quotes toggle, an unquoted blank ends it, quotes dropped),
    // its characters taken a run at a time between quotes and blanks.
    constexpr std::string_view kBlanks = " \t";
    std::vector<std::string> tokens;
    const size_t last = text.find_last_not_of(kBlanks);
    if (last == std::string_view::npos)
        return tokens;
    text = text.substr(0, last + 1);
    for (size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = text.find_first_not_of(kBlanks, at)) {
        std::string token;
        bool inside = false;
        while (at < text.size()) {
            const size_t stop = inside ? text.find('"', at) : text.find_first_of("\" \t", at);
            const size_t end = stop == std::string_view::npos ? text.size() : stop;
            token.append(text, at, end - at);
            at = end;
            if (at == text.size() || text[at] != '"')
                break; // the end, or a blank outside quotes
            inside = !inside;
            ++at;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace korv::setup
