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

std::vector<std::string> SplitTokens(const std::string& text) {
    // One pass over the text: each token as SplitFirstToken cuts it from the
    // trimmed rest (quotes toggle, an unquoted blank ends it, quotes dropped).
    std::vector<std::string> tokens;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t at = 0, end = text.size();
    while (end > at && blank(text[end - 1]))
        --end;
    while (true) {
        while (at < end && blank(text[at]))
            ++at;
        if (at == end)
            break;
        bool inside = false;
        std::string token;
        for (; at < end; ++at) {
            const char c = text[at];
            if (c == '"')
                inside = !inside;
            else if (!inside && blank(c))
                break;
            else
                token += c;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace korv::setup
