/*
 * Parses language files and answers text lookups in the chosen language. LoadLanguage has a
 * TLanguage split the buffer into lines and read name, identifiers and numbered strings, then
 * appends it to Items. Loading does not choose a language: until a caller sets Current to a valid
 * index, GetString answers "NOT FOUND n" and SubstituteLangTags returns its text untouched.
 * Malformed numbers raise korv::Error instead of being skipped.
 */
#include "installer/wizard/languages.h"

#include "installer/wizard/unicodelist.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

// Control characters count as blanks along with the space; a no-break space does not.
bool IsBlankUnit(char16_t c) { return c <= u' '; }

std::u16string Trim(const std::u16string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlankUnit(s[a]))
        ++a;
    while (b > a && IsBlankUnit(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

std::string Narrow(const std::u16string& s) { return platform::Utf16ToCp1252(s); }

// Five digits at most keep v below 100000, so the sum cannot overflow before the range check:
// 65535 passes, 65536 raises. Leading zeros count towards the length, so "00007" is 7 but "000007"
// raises.
uint16_t ParseDecimal16(const std::u16string& text) {
    if (text.empty() || text.size() > 5)
        throw korv::Error("'" + Narrow(text) + "' is not a valid integer value");
    uint32_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            throw korv::Error("'" + Narrow(text) + "' is not a valid integer value");
        v = v * 10 + (c - u'0');
    }
    if (v > 0xFFFF)
        throw korv::Error("'" + Narrow(text) + "' is not a valid integer value");
    return static_cast<uint16_t>(v);
}

// Four digits at most always fit 16 bits. " 0409 " is trimmed, then v runs 0, 4, 64, 1033.
uint16_t ParseHex16(const std::string& raw) {
    size_t a = 0, b = raw.size();
    while (a < b && (raw[a] == ' ' || raw[a] == '\t'))
        ++a;
    while (b > a && (raw[b - 1] == ' ' || raw[b - 1] == '\t'))
        --b;
    const std::string text = raw.substr(a, b - a);
    if (text.empty() || text.size() > 4)
        throw korv::Error("'" + raw + "' is not a valid integer value");
    uint32_t v = 0;
    for (char c : text) {
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            throw korv::Error("'" + raw + "' is not a valid integer value");
        v = v * 16 + d;
    }
    return static_cast<uint16_t>(v);
}

// Only a to z are folded; accented letters match just themselves.
char16_t FoldAsciiUnit(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

size_t FindNoCase(const std::u16string& text, const std::u16string& find, size_t from) {
    // An empty find must report no match, or ReplaceAllNoCase would find it at the same place
    // forever.
    if (find.empty() || text.size() < find.size())
        return std::u16string::npos;
    for (size_t i = from; i + find.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < find.size() && FoldAsciiUnit(text[i + k]) == FoldAsciiUnit(find[k]))
            ++k;
        if (k == find.size())
            return i;
    }
    return std::u16string::npos;
}

} // namespace

// "0409;0809;" gives two identifiers: each pass removes one with its semicolon, and the last
// leaves nothing to read. An empty piece, as in "0409;;", raises.
void TLanguage::ParseLangIds(const std::string& text) {
    LangIds.clear();
    if (text.find(';') == std::string::npos) {
        LangIds.push_back(ParseHex16(text));
        return;
    }
    std::string rest = text;
    while (!rest.empty()) {
        const size_t at = rest.find(';');
        if (at == std::string::npos) {
            // The last identifier without its ";": outside the format, read as one more.
            LangIds.push_back(ParseHex16(rest));
            break;
        }
        LangIds.push_back(ParseHex16(rest.substr(0, at)));
        rest.erase(0, at + 1);
    }
}

// Fills the object as it reads, so an error part way leaves it half loaded; LoadLanguage therefore
// reads into a local.
void TLanguage::LoadFromBuffer(const uint8_t* buffer, size_t size) {
    TUnicodeStringList lines;
    lines.LoadFromBuffer(buffer, size);
    if (lines.Count() < 2)
        throw korv::Error("Language file has no language identifier line");
    Name = lines.Get(0);
    ParseLangIds(Narrow(lines.Get(1)));
    Strings.clear();
    // Each line from the third on needs a number, so an empty line among them raises.
    for (size_t i = 2; i < lines.Count(); ++i) {
        const std::u16string line = Trim(lines.Get(i));
        bool quoted = false;
        size_t end = 0;
        // A blank inside quotes does not end the token. The line "12" Hello, with the number
        // quoted, stops at end 4, giving token 12 and text Hello.
        while (end < line.size() && (quoted || (line[end] != u' ' && line[end] != u'\t'))) {
            if (line[end] == u'"')
                quoted = !quoted;
            ++end;
        }
        std::u16string token;
        for (size_t k = 0; k < end; ++k)
            if (line[k] != u'"')
                token.push_back(line[k]);
        size_t textFrom = end;
        while (textFrom < line.size() && IsBlankUnit(line[textFrom]))
            ++textFrom;
        Strings.push_back({ParseDecimal16(token), line.substr(textFrom)});
    }
}

// A file that fails to parse throws before the append, leaving Items as it was. The returned
// reference is valid only until Items next grows.
TLanguage& TLanguages::LoadLanguage(const uint8_t* buffer, size_t size) {
    TLanguage language;
    language.LoadFromBuffer(buffer, size);
    Items.push_back(std::move(language));
    return Items.back();
}

int32_t TLanguages::FindByLangId(uint16_t langId) const {
    for (size_t i = 0; i < Items.size(); ++i)
        for (uint16_t id : Items[i].LangIds)
            if (id == langId)
                return static_cast<int32_t>(i);
    return -1;
}

std::u16string TLanguages::GetString(uint32_t n) const {
    if (HasCurrent())
        for (const TLID& s : Items[Current].Strings)
            if (s.Number == n)
                return s.Text;
    const std::string number = std::to_string(n);
    return u"NOT FOUND " + std::u16string(number.begin(), number.end());
}

// With string 5 being "x", "A<LANG5>B" becomes "AxB". A number the language lacks inserts the "NOT
// FOUND" text instead of raising.
std::u16string TLanguages::SubstituteLangTags(const std::u16string& text) const {
    if (!HasCurrent())
        return text;
    static const std::u16string kTag = u"<LANG";
    std::u16string out;
    size_t from = 0;
    for (size_t at = text.find(kTag, from); at != std::u16string::npos; at = text.find(kTag, from)) {
        const size_t close = text.find(u'>', at + kTag.size());
        if (close == std::u16string::npos)
            throw korv::Error("'" + Narrow(text.substr(at + kTag.size())) + "' is not a valid integer value");
        const uint16_t n = ParseDecimal16(text.substr(at + kTag.size(), close - at - kTag.size()));
        out.append(text, from, at - from);
        out += GetString(n);
        // Continues in the source text, not in the output, so inserted strings are not searched.
        from = close + 1;
    }
    out.append(text, from, std::u16string::npos);
    return out;
}

void TLanguages::Clear() {
    Items.clear();
    // Without this reset, a language loaded later could become current merely by landing on the
    // old index.
    Current = -1;
}

std::u16string ReplaceAllNoCase(const std::u16string& text, const std::u16string& find,
                                const std::u16string& replacement) {
    std::u16string out;
    size_t from = 0;
    for (size_t at = FindNoCase(text, find, from); at != std::u16string::npos; at = FindNoCase(text, find, from)) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + find.size();
    }
    out.append(text, from, std::u16string::npos);
    return out;
}

// Built on first use and kept until the program ends; changes to its contents are not locked here.
TLanguages& SetupLanguages() {
    static TLanguages languages;
    return languages;
}

} // namespace korv::setup
