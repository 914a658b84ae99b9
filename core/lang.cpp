/*
 * Keeps one language's texts in memory and hands them out by number. LoadTextsBin reads and checks
 * the binary table, then rebuilds the overrides from the .wri file; GetTextById tries the
 * overrides first, else cuts the text out of the table, turns stored marks into shown characters
 * and applies the campaign vocabulary. FormatTextById builds on that lookup and fills in %d and
 * %s. The table and the overrides are unlocked globals, so loading must not overlap with lookups.
 * A dump of the table, the fatal error box and a string list complete the unit.
 */
#include "core/lang.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "core/datafile.h"
#include "core/log.h"
#include "core/textfile.h"
#include "core/widestr.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace korv {

std::u16string SideWord1;
std::u16string SideWord2;
TCampaignNationHook CampaignNationHook = nullptr;

namespace {

// The loaded texts file and where its offset table starts.
struct TextsTable {
    // The whole file, header included, because the offsets in the table count from its first byte.
    std::vector<uint8_t> bytes;
    int32_t count = 0;
    size_t table = 0;
} g_texts;

struct TLangData {
    int32_t ident;
    std::u16string text;
};
// In file order with duplicates kept; the texts are still in stored form, with "*" and "~".
std::vector<TLangData> g_overrides;

// Does no bounds check: the caller makes sure that four bytes exist at `at`. Each byte is widened
// before its shift, since a promoted int could overflow at 24 bits.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Entry i is the end of text i and the start of text i + 1, so i may run from 0 to count;
// LoadTextsBinBytes has checked that range.
int32_t Offset(int32_t i) { return static_cast<int32_t>(Le32(g_texts.bytes, g_texts.table + 4 * static_cast<size_t>(i))); }

std::u16string StoredToShown(std::u16string text) {
    for (auto& c : text) {
        if (c == u'*') c = u'|';
        else if (c == u'~') c = u'\r';
    }
    return text;
}

// The first CR or LF at or after `from`, or the end of the text.
size_t LineBreakAt(const std::u16string& text, size_t from) {
    while (from < text.size() && text[from] != u'\r' && text[from] != u'\n') ++from;
    return from;
}

using platform::Cp1252ToUtf16;
using platform::Utf16ToCp1252;

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Splits at the first "=" only, so "12 =a=b" gives ident 12 and the text "a=b". An entry without
// "=", or whose number does not parse, is dropped without a message.
void CompleteEntry(std::u16string_view entry) {
    const size_t eq = entry.find(u'=');
    if (eq == std::u16string_view::npos) return;
    std::u16string_view number = entry.substr(0, eq);
    while (!number.empty() && number.back() == u' ') number.remove_suffix(1);
    int32_t ident;
    if (!TryTokenToInt(Utf16ToCp1252(number), ident)) return;
    g_overrides.push_back({ident, TrimW(entry.substr(eq + 1))});
}

} // namespace

// ---- The texts file ----

void ClearTexts() {
    // With the count back at 0 and no overrides, GetTextById gives an empty text for every ident.
    g_texts = TextsTable{};
    g_overrides.clear();
}

int32_t TextCount() { return g_texts.count; }

// The layout is a 2-byte version length n, the version, a 4-byte count, count + 1 offsets and the
// UTF-16 texts. With n = 16 the count lies at byte 18 and the table at 22; two texts need three
// offsets, so the texts start at 34. A throw leaves the table loaded before untouched, as g_texts
// is set last.
void LoadTextsBinBytes(std::span<const uint8_t> bytes, const std::string& name) {
    const auto corrupted = [&name] { return Error("File " + Quoted(name) + " is corrupted."); };
    const size_t size = bytes.size();
    if (size < 2) throw corrupted();
    size_t n = static_cast<size_t>(bytes[0] | bytes[1] << 8);
    // A stored length of 0 is read as 1: one version byte is still skipped and the count is read
    // at byte 3.
    if (n == 0) n = 1;
    // Covers the version and the count, so the read at n + 2 stays inside and size - table below
    // cannot wrap.
    if (size < n + 6) throw corrupted();
    const std::string_view version(reinterpret_cast<const char*>(bytes.data() + 2), n);
    const std::string_view mine = kIdentVersion;
    if (version != mine) {
        // Older means sorting first as text, character by character; the version is not parsed as
        // a number.
        const bool older = version < mine;
        const std::string question =
            older ? "Ident list contained in TEXTS.BIN is OLDER than ident list contained in your EXE. \r"
                    "Please rebuild TEXTS.BIN. \r\rContinue running ?"
                  : "Ident list contained in TEXTS.BIN is newer than ident list contained in your EXE. "
                    "Please recompile your EXE. Continue running ?";
        // Logged before the box opens; channel 16 takes the line even when LogSwitch is 0.
        DebugLog(16, question);
        const auto answer = platform::ShowMessageBox("Warning", question, platform::TMsgButtons::YesNo,
                                                     platform::TMsgKind::Warning, platform::TMsgAnswer::Yes);
        if (answer != platform::TMsgAnswer::Yes) std::exit(87);
    }
    // A count with the top bit set turns negative here and is refused below. That test divides the
    // remaining size rather than multiplying the count, so a huge count cannot overflow it.
    const int32_t count = static_cast<int32_t>(Le32(bytes, n + 2));
    const size_t table = n + 6;
    // The offset table holds count + 1 entries; the offsets must rise and
    // stay inside the file, with the texts after the table.
    if (count < 0 || (size - table) / 4 < static_cast<size_t>(count) + 1) throw corrupted();
    const size_t textsStart = table + 4 * (static_cast<size_t>(count) + 1);
    size_t previous = textsStart;
    // Runs through entry count as well, the end of the last text. Equal neighbours pass: they are
    // an empty text.
    for (int32_t i = 0; i <= count; ++i) {
        const size_t off = Le32(bytes, table + 4 * static_cast<size_t>(i));
        if (off < previous || off > size) throw corrupted();
        previous = off;
    }
    g_texts.bytes.assign(bytes.begin(), bytes.end());
    g_texts.count = count;
    g_texts.table = table;
}

// Writes the layout LoadTextsBinBytes reads. With a 16-character version and the texts "AB" and
// "C" the size is 2 + 16 + 4 + 12 + 6 = 40 and the offsets are 34, 38 and 40.
std::vector<uint8_t> MakeTextsBin(const std::vector<std::u16string>& texts, const std::string& version) {
    size_t total = 2 + version.size() + 4 + 4 * (texts.size() + 1);
    for (const auto& t : texts) total += 2 * t.size();
    std::vector<uint8_t> out(total);
    size_t at = 0;
    // Writes the low byte first and moves `at` on. It never grows the buffer, so the total above
    // must count every byte written.
    auto put = [&out, &at](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(static_cast<uint32_t>(version.size()), 2);
    for (char c : version) out[at++] = static_cast<uint8_t>(c);
    put(static_cast<uint32_t>(texts.size()), 4);
    // `at` stands at the start of the table here, so this is the first byte after the table.
    uint32_t offset = static_cast<uint32_t>(at + 4 * (texts.size() + 1));
    put(offset, 4);
    for (const auto& t : texts) {
        offset += static_cast<uint32_t>(2 * t.size());
        put(offset, 4);
    }
    for (const auto& t : texts)
        for (char16_t c : t) put(c, 2);
    return out;
}

void LoadTextsBin() {
    const std::string name = LocalizeDataName("Texts\\texts.bin");
    int32_t size = 0;
    auto block = LoadDataFileSized(name, size);
    // An empty or unreadable file is there but damaged: it is reported as
    // such, not as missing.
    if (!block && size == 0 && !DataFileExists(name)) throw Error("Cannot open " + Quoted(name));
    // A missing block goes in as zero bytes, which fails the first size test and so raises "is
    // corrupted". The overrides are read only once the table has been accepted.
    LoadTextsBinBytes(block ? *block : std::vector<uint8_t>{}, name);
    LoadLangFile();
}

// ---- The override table ----

void LoadLangFileBytes(std::span<const uint8_t> bytes) {
    g_overrides.clear();
    TUniSoubor u;
    UniFileOpenBytes(u, bytes);
    // Both texts keep their buffers from token to token.
    std::u16string token;
    // Collects one entry over several tokens: "5=Hello", "world", "6=Yes" give 5 the text "Hello
    // world" and 6 the text "Yes". Any token holding "=" starts a new entry, even in the middle of
    // a text. Words before the first "=" form an entry without a number, which CompleteEntry
    // drops.
    std::u16string pending;
    bool havePending = false;
    for (;;) {
        ReadUniToken(u, token);
        const bool end = IsEndMark(token);
        if (end || token.find(u'=') != std::u16string::npos) {
            // An entry is known to be complete only when the next one starts or the file ends, so
            // the last one is stored at the end mark.
            if (havePending) CompleteEntry(pending);
            if (end) break;
            pending.swap(token);
            havePending = true;
        } else {
            pending += u' ';
            pending += token;
            havePending = true;
        }
    }
    UniFileClose(u);
}

void LoadLangFile() {
    // The first character of LangCode is left out: "_GER" leads to "LangGER.wri".
    const std::string code = LangCode.empty() ? "ENG" : LangCode.substr(1);
    const std::string name = LocalizeDataName("Texts\\Lang" + code + ".wri");
    int32_t size = 0;
    auto block = LoadDataFileSized(name, size);
    // The block may be longer than the reported size; the surplus is cut off so that it is not
    // read as text.
    if (block && size >= 0 && static_cast<size_t>(size) < block->size()) block->resize(static_cast<size_t>(size));
    // A file that cannot be loaded is no error here: the old overrides are cleared all the same.
    LoadLangFileBytes(block ? *block : std::vector<uint8_t>{});
}

void FindLangOverride(int32_t ident, bool& found, std::u16string& text) {
    found = false;
    text.clear();
    if (ident < 0) return;
    // The first entry wins when the file gives an ident twice.
    for (const auto& o : g_overrides) {
        if (o.ident == ident) {
            found = true;
            // An empty override comes back as one space, so the result is not an empty text.
            text = o.text.empty() ? u" " : o.text;
            return;
        }
    }
}

void GetTextById(int32_t ident, bool useOverrides, std::u16string& text) {
    text.clear();
    if (useOverrides) {
        bool found;
        FindLangOverride(ident, found, text);
        if (found) {
            // Overrides also serve idents outside the table, and return here without the campaign
            // vocabulary.
            text = StoredToShown(text);
            return;
        }
    }
    if (ident < 1 || ident > g_texts.count) {
        text.clear();
        return;
    }
    // Idents start at 1 and the table at 0, so text 1 lies between entries 0 and 1.
    const size_t from = static_cast<size_t>(Offset(ident - 1));
    const size_t to = static_cast<size_t>(Offset(ident));
    // Offsets count bytes; an odd byte at the end of a text is dropped by the division.
    text.resize((to - from) / 2);
    CopyUtf16Le(g_texts.bytes.data() + from, text.size(), text.data());
    text = StoredToShown(std::move(text));
    // Texts 997 and 998 keep their words even while the campaign vocabulary applies.
    if (!text.empty() && ident != 997 && ident != 998) text = ApplySideVocabulary(text);
}

std::u16string TextById(int32_t ident) {
    std::u16string text;
    GetTextById(ident, true, text);
    return text;
}

// ---- Formatting ----

std::u16string FormatText(const std::u16string& text, const std::vector<TFormatArg>& args) {
    std::u16string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out.push_back(text[i]);
            continue;
        }
        // A "%" that ends the text is dropped.
        if (++i >= text.size()) break;
        const char16_t c = text[i];
        const bool number = c == u'd' || c == u'D';
        const bool string = c == u's' || c == u'S';
        // "%" and any other character after it both vanish: "100% sure" becomes "100sure", and
        // "%%" gives nothing.
        if (!number && !string) continue;
        if (next >= args.size())
            throw Error("Unexpected %" + Utf16ToCp1252(std::u16string(1, c)) + " in \"" + Utf16ToCp1252(text) + "\"");
        // Arguments are used up in order, whatever their letter; those left over at the end are
        // ignored.
        const TFormatArg& a = args[next++];
        if (number) {
            if (!std::holds_alternative<int32_t>(a)) throw Error("Invalid format parameters");
            out += Cp1252ToUtf16(std::to_string(std::get<int32_t>(a)));
        } else if (std::holds_alternative<std::string>(a)) {
            out += Cp1252ToUtf16(std::get<std::string>(a));
        } else if (std::holds_alternative<std::u16string>(a)) {
            out += std::get<std::u16string>(a);
        } else {
            throw Error("Invalid format parameters");
        }
    }
    return out;
}

void FormatTextById(int32_t ident, const std::vector<TFormatArg>& args, std::u16string& text) {
    std::u16string fetched;
    GetTextById(ident, true, fetched);
    text = FormatText(fetched, args);
    // The arguments can bring in the words too, so the rule runs again over the finished text.
    // This pass has no exception for 997 and 998 and also reaches overrides.
    if (!text.empty()) text = ApplySideVocabulary(text);
}

// ---- The campaign vocabulary ----

std::u16string ApplySideVocabulary(const std::u16string& text) {
    if (!CampaignNationHook || CampaignNationHook() != 3) return text;
    std::u16string result = text;
    // Only SideWord2 is upper-cased; SideWord1 is searched as it stands in the upper-cased text,
    // so it must already be in upper case to match.
    const std::u16string word2 = WideUpperCase(SideWord2);
    // Each search starts at the beginning again. A replacement that holds
    // its own word would be found for ever: a pass that changes nothing
    // ends the rule, and no text takes more passes than it has characters.
    for (size_t pass = 0; pass <= text.size(); ++pass) {
        // Positions found here are used in `result`, so WideUpperCase has to keep the length of
        // the text.
        const std::u16string upper = WideUpperCase(result);
        size_t at = SideWord1.empty() ? std::u16string::npos : upper.find(SideWord1);
        // SideWord2 is looked for only when no SideWord1 is left.
        if (at == std::u16string::npos) at = word2.empty() ? std::u16string::npos : upper.find(word2);
        if (at == std::u16string::npos) break;
        // A word right after "/" ends the whole rule, so later words stay as they are too.
        if (at > 0 && result[at - 1] == u'/') break;
        const std::u16string replacement = result[at] == u's' ? u"alask" : u"Alask";
        // Five characters are replaced whatever the length of the word found, and what follows is
        // kept: with SideWord1 "SOUTH", "southern" becomes "alaskern".
        const size_t n = std::min<size_t>(5, result.size() - at);
        if (n == replacement.size() && result.compare(at, n, replacement) == 0) break;
        result.replace(at, n, replacement);
    }
    return result;
}

// ---- Dump ----

std::string DumpTextsToFile() {
    const std::string code = LangCode.empty() ? "ENG" : LangCode.substr(1);
    const std::string path = platform::OutputFolder() + "LangBinTxt" + code + ".txt";
    std::u16string all;
    // Idents past the end of the loaded table are written too, as a number and "=" with nothing
    // after it.
    for (int32_t ident = 1; ident <= kLastIdent; ++ident) {
        std::u16string t;
        GetTextById(ident, false, t);
        for (auto& c : t) {
            // Undoes StoredToShown. It also frees CR to separate the entries, as a line break
            // inside a text becomes "~".
            if (c == u'|') c = u'*';
            else if (c == u'\r') c = u'~';
        }
        if (ident > 1) all.push_back(u'\r');
        all += Cp1252ToUtf16(std::to_string(ident)) + u"=" + t;
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t c : all) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test catches those
    // errors as well.
    if (!out.flush()) throw Error("Cannot write to file. Disk full ?");
    return path;
}

void FatalTextError(const std::string& text) {
    // Logged before the box, so the message is on record while the box waits for an answer.
    DebugLog(16, "Fatal error: " + text, true);
    platform::ShowMessageBox("Fatal error", text, platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                             platform::TMsgAnswer::Ok);
    FlushDebugLogs();
    std::exit(2);
}

// ---- TUnicodeStringList ----

const TUnicodeStringList::Item& TUnicodeStringList::At(int32_t index) const {
    // The shared index check; Delete, Put and SetObject call At for this throw alone and ignore
    // its result.
    if (index < 0 || index >= Count()) throw Error("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

int32_t TUnicodeStringList::Add(const std::u16string& text) { return AddObject(text, 0); }

int32_t TUnicodeStringList::AddObject(const std::u16string& text, int32_t value) {
    items_.push_back({text, value});
    return Count() - 1;
}

void TUnicodeStringList::InsertObject(int32_t index, const std::u16string& text, int32_t value) {
    // An index equal to Count() is allowed and appends.
    if (index < 0 || index > Count()) throw Error("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, Item{text, value});
}

void TUnicodeStringList::Delete(int32_t index) {
    At(index);
    items_.erase(items_.begin() + index);
}

void TUnicodeStringList::Clear() { items_.clear(); }

// The reference lasts only until the list is changed.
const std::u16string& TUnicodeStringList::Get(int32_t index) const { return At(index).text; }

void TUnicodeStringList::Put(int32_t index, const std::u16string& text) {
    At(index);
    items_[static_cast<size_t>(index)].text = text;
}

int32_t TUnicodeStringList::GetObject(int32_t index) const { return At(index).value; }

void TUnicodeStringList::SetObject(int32_t index, int32_t value) {
    At(index);
    items_[static_cast<size_t>(index)].value = value;
}

int32_t TUnicodeStringList::IndexOf(const std::u16string& text) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].text == text) return i;
    return -1;
}

int32_t TUnicodeStringList::IndexOfText(const std::u16string& text) const {
    // Through single-byte text, as the list always compared.
    auto key = [](const std::u16string& t) { return platform::FoldedCopy(Cp1252ToUtf16(Utf16ToCp1252(t))); };
    // The wanted key is made once, but each item's key is made anew at every search, so this costs
    // far more than IndexOf.
    const std::u16string want = key(text);
    for (int32_t i = 0; i < Count(); ++i)
        if (key(items_[static_cast<size_t>(i)].text) == want) return i;
    return -1;
}

int32_t TUnicodeStringList::IndexOfObject(int32_t value) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].value == value) return i;
    return -1;
}

void TUnicodeStringList::LoadFromFile(const std::string& name) {
    // Cleared before the file is opened, so a failed load leaves an empty list.
    Clear();
    if (name.size() >= 4 && platform::EqualNoCaseAscii(name.substr(name.size() - 4), ".wri")) {
        int32_t size = 0;
        auto block = LoadDataFileSized(name, size);
        if (!block) throw Error("Cannot open " + name);
        TUniSoubor u;
        UniFileOpenBytes(u, *block);
        // A CR ends a line; an LF only starts the next one.
        size_t start = 0;
        // "A\r\nB\r\nC" gives the lines "A" and "B": text after the last CR is not added.
        for (size_t i = LineBreakAt(u.text, 0); i < u.text.size(); i = LineBreakAt(u.text, i + 1)) {
            if (u.text[i] == u'\r') items_.push_back({u.text.substr(start, i - start), 0});
            start = i + 1;
        }
        return;
    }
    TTextRecord record;
    AssignDataFile(record, name);
    if (!record.bound) throw Error("I/O error: file not found (" + name + ")");
    for (const auto& line : SplitTextLines(record.bytes)) Add(Cp1252ToUtf16(line));
}

} // namespace korv
