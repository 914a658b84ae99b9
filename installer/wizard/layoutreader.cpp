/*
 * Turns the bytes of a layout file into trimmed lines, groups the lines into sections for a
 * handler, and converts the integer and flag values they hold. SplitLayoutText fills the list that
 * ForEachSection then walks.
 */
#include "installer/wizard/layoutreader.h"

#include "installer/setupglobals.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv::setup {

TEntrySource PayloadEntries() {
    return [](const std::string& name, std::vector<uint8_t>& content) {
        return Globals().Payload.FindEntry(name, 0, content);
    };
}

void SplitLayoutText(const std::vector<uint8_t>& content, TStringList& lines) {
    lines.Clear();
    size_t end = 0;
    while (end < content.size() && content[end] != 0)
        ++end;
    const auto addTrimmed = [&](size_t from, size_t to) {
        // A line feed counts as a blank here, so files with CR LF line ends split correctly at CR
        // alone. The bytes are unsigned, so letters above 127 are kept.
        while (from < to && content[from] <= ' ')
            ++from;
        while (to > from && content[to - 1] <= ' ')
            --to;
        if (to > from)
            lines.Add(std::string(content.begin() + from, content.begin() + to));
    };
    size_t start = 0;
    for (size_t i = 0; i < end; ++i)
        if (content[i] == '\r') {
            addTrimmed(start, i);
            start = i + 1;
        }
    addTrimmed(start, end);
}

void ForEachSection(const TStringList& lines, const std::function<void(const TStringList&)>& handler) {
    TStringList section;
    for (size_t i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        // A header closes the section before it. The count test avoids handing over an empty
        // section when the first line is a header.
        if (line[0] == '[' && section.Count() > 0) {
            handler(section);
            section.Clear();
        }
        section.Add(line);
    }
    if (section.Count() > 0)
        handler(section);
}

int32_t LayoutInteger(const std::string& raw) {
    const auto bad = [&] { return korv::Error("'" + raw + "' is not a valid integer value"); };
    std::string text = raw;
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    int base = 10;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        text.erase(0, 1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.erase(0, 2);
    }
    // The length limit keeps the 64-bit sum below from overflowing; leading zeros count towards
    // it.
    if (text.empty() || text.size() > (base == 16 ? 8u : 10u))
        throw bad();
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            throw bad();
        v = v * base + d;
    }
    // Hexadecimal values skip this range check and may use all 32 bits: "$FFFFFFFF" gives -1.
    if (base == 10 && v > (negative ? 2147483648ull : 2147483647ull))
        throw bad();
    const uint32_t bits = static_cast<uint32_t>(v);
    // Negating as unsigned avoids signed overflow for "-2147483648": 0 - 0x80000000 is 0x80000000
    // again, the bits of the smallest value.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}

bool LayoutFlag(const std::string& text) { return platform::EqualNoCaseAscii(text, "true"); }

} // namespace korv::setup
