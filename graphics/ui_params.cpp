/*
 * Reads the interface's layout parameters and colours from two text files into lists keyed by
 * name, and writes them back in the same format. The parsers fill the lists, and the lookups then
 * pick the colour or font that suits InterfaceKind. Lookups that return a value or reference throw
 * for an unknown name, so the files have to be loaded first. All of this state is global to the
 * file or the program.
 */
#include "graphics/ui_params.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pakpath.h"
#include "core/regtree.h"
#include "core/textfile.h"
#include "graphics/font.h"
#include "graphics/game_fonts.h"
#include "graphics/gamma_ramp.h"
#include "graphics/layer_text.h"
#include "graphics/screen_modes.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv {

// Colour and font lookups reduce this to a slot from 0 to 3 through SideIndex.
int32_t InterfaceKind = 0;
// Filled from the first 256 lines of the colour file. ClearUISettings leaves it alone.
std::array<TColorParam, 256> NumberedColors;

namespace {

const char* const kUIFile = "Interface\\ui.txt";

// Named lists looked up without regard to case, kept in file order. The
// records live on the heap so that callers may keep them while names are added.
template <typename T>
struct TNamedList {
    // Entries are only appended or cleared together with the index, so the stored positions stay
    // right. Growing the vector moves the pointers, not the records.
    std::vector<std::pair<std::string, std::unique_ptr<T>>> items;
    std::map<std::string, size_t> index; // folded name -> position
    T* Find(const std::string& name) {
        auto it = index.find(Fold(name));
        return it == index.end() ? nullptr : items[it->second].second.get();
    }
    // An existing name keeps its position and its first spelling; a new one gets a default record
    // for the caller to fill.
    T& Put(const std::string& name) {
        if (T* t = Find(name)) return *t;
        index[Fold(name)] = items.size();
        items.emplace_back(name, std::make_unique<T>());
        return *items.back().second;
    }
    static std::string Fold(const std::string& s) {
        std::string f = s;
        for (char& c : f) c = platform::FoldAscii(c);
        return f;
    }
    void Clear() {
        items.clear();
        index.clear();
    }
};

TNamedList<tuiparam> g_params;
TNamedList<TColorParam> g_colors;
// The pointers do not own their fonts; null means not loaded yet. The owner is the static list in
// GetUIColorFont.
std::vector<const TDXFont*> g_fontCache; // per FontNames position

std::string_view Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The text's lines as views into it, without their line ends: a last line
// without one counts, an empty text has none.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> out;
    // One line more than the line feeds is the upper bound, reached when the last line has no line
    // end.
    out.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        // Steps over the line feed. After a last line without one, this passes the text's size and
        // ends the loop, so a final line feed adds no empty line.
        at = end + 1;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first numbers of a line (every word of it must be a number); fewer
// than count (at most 4) is an error.
std::array<int32_t, 4> Ints(std::string_view line, size_t count, const std::string& file, size_t lineNo) {
    std::array<int32_t, 4> v{};
    size_t found = 0;
    std::string token;
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size()) break;
        const size_t start = at;
        while (at < line.size() && !IsBlank(line[at])) ++at;
        token.assign(line.substr(start, at - start));
        try {
            const int32_t value = TokenToInt(token);
            // Words past the fourth are still converted, so a bad one is an error, but their
            // values are dropped.
            if (found < v.size()) v[found] = value;
            ++found;
        } catch (const Error& e) {
            // The converter knows only the word, so the file and line are added here.
            throw Error(file + " line " + std::to_string(lineNo) + ": " + e.text());
        }
    }
    if (found < count)
        throw Error(file + " line " + std::to_string(lineNo) + ": " + std::to_string(count) + " numbers expected");
    return v;
}

std::string ReadText(const std::string& name) {
    auto block = ReadDataFile(name);
    if (!block) throw Error("I/O error: file not found (" + name + ")");
    return std::string(block->begin(), block->end());
}

std::string ColorFile() { return IsJapanese ? "Interface\\UIColorsJAP.txt" : "Interface\\UIColors.txt"; }

void WriteOrRaise(const std::string& name, const std::string& text) {
    std::string error;
    if (!platform::WriteFileAtomic(DiskPath(ResolveDataPath(name)), text, &error))
        throw Error("Cannot write " + name + ": " + error);
}

// Kinds 1 to 9 give 1, 2, 3, 1, 2, 3, 1, 2, 3; for example 6 gives 5 % 3 + 1 = 3. Kind 0 has a
// slot of its own. The kind must not be negative, as the result is used as an index.
int32_t SideIndex(int32_t kind) { return kind == 0 ? 0 : (kind - 1) % 3 + 1; }

} // namespace

// Read at the end of InitInterfaceSettings, so it has to be set before that call.
std::string ScreenModeArguments;

// Adds to the list without clearing it. An entry is stored only once it has been read whole, so
// after an error the entries before it remain and the broken one leaves no trace.
void ParseUIParameters(std::string_view text) {
    const auto lines = Lines(text);
    size_t i = 0;
    auto next = [&]() -> std::string_view {
        if (i >= lines.size()) throw Error(std::string(kUIFile) + ": the file ends inside an entry");
        return lines[i++];
    };
    while (i < lines.size()) {
        const std::string name(Trim(lines[i++]));
        // Blank lines are skipped only between entries; inside one they fail as a line without
        // numbers.
        if (name.empty()) continue;
        tuiparam record;
        // i is the zero-based index of the line about to be read, so i + 1 is its number in the
        // file. It must be taken before next() moves i on.
        const size_t countLine = i + 1;
        record.count = Ints(next(), 1, kUIFile, countLine)[0];
        if (record.count < 0 || record.count > 10)
            throw Error(std::string(kUIFile) + " line " + std::to_string(countLine) + ": " + name + " has " +
                        std::to_string(record.count) + " rows (0 to 10)");
        for (int32_t k = 0; k < record.count; ++k) {
            const size_t rowLine = i + 1;
            const int32_t row = Ints(next(), 1, kUIFile, rowLine)[0];
            if (row < 0 || row > 9)
                throw Error(std::string(kUIFile) + " line " + std::to_string(rowLine) + ": row " + std::to_string(row) +
                            " of " + name + " is not 0 to 9");
            const auto v = Ints(next(), 4, kUIFile, rowLine + 1);
            // The last field is the present mark, 0 here so that copies are not written back as
            // rows of their own.
            const tuiparamrow values{v[0], v[1], v[2], v[3], 0};
            // A row's values also stand for the rows that follow its layout.
            auto copy = [&](std::initializer_list<int> to) {
                for (int t : to) record.rows[static_cast<size_t>(t)] = values;
            };
            // Copies overwrite whatever is there, including a row given earlier and its present
            // mark, so the order in the file matters. Row 1 followed by row 4 leaves row 4's
            // values in rows 4, 5 and 6 and row 1's in the others from 1 to 9; the reverse order
            // would leave row 1's in all nine.
            if (row == 1) copy({2, 3, 4, 5, 6, 7, 8, 9});
            if (row == 2) copy({5, 8});
            if (row == 3) copy({6, 9});
            if (row == 4) copy({5, 6});
            record.rows[static_cast<size_t>(row)] = values;
            record.rows[static_cast<size_t>(row)].present = 1;
        }
        // An existing record is overwritten in place: callers may hold it.
        g_params.Put(name) = record;
    }
}

// Numbered rows go straight into NumberedColors, so an error further on leaves the earlier ones
// changed. Named entries are stored one by one as each is complete.
void ParseUIColors(std::string_view text) {
    const std::string file = ColorFile();
    const auto lines = Lines(text);
    size_t i = 0;
    auto next = [&]() -> std::string_view {
        if (i >= lines.size()) throw Error(file + ": the file ends too early");
        return lines[i++];
    };
    for (size_t n = 0; n < 256; ++n) {
        const std::string_view line = next(); // line number i from here on
        const auto v = Ints(line, 4, file, i);
        // The file puts slot 0 last: "11 22 33 44" becomes {44, 11, 22, 33}.
        NumberedColors[n].colour = {v[3], v[0], v[1], v[2]};
    }
    auto font = [&](size_t lineNo) {
        const std::string_view s = Trim(next());
        // The length check keeps a lone quote from passing as both the opening and the closing
        // one. Two quotes with nothing between give an empty name, which the lookups replace with
        // a default.
        if (s.size() < 2 || s.front() != '"' || s.back() != '"')
            throw Error(file + " line " + std::to_string(lineNo) + ": a font name in double quotes expected");
        return std::string(s.substr(1, s.size() - 2));
    };
    while (i < lines.size()) {
        const std::string name(Trim(lines[i++]));
        if (name.empty()) continue;
        TColorParam p;
        const std::string_view numbers = next();
        const auto v = Ints(numbers, 4, file, i);
        p.colour = {v[3], v[0], v[1], v[2]};
        // The four calls run from left to right, each taking the next line, so their order must
        // match the file's: slots 1, 2, 3, then 0.
        const std::string f1 = font(i + 1), f2 = font(i + 1), f3 = font(i + 1), f0 = font(i + 1);
        p.font = {f0, f1, f2, f3};
        g_colors.Put(name) = p;
    }
}

// The file is read before parsing starts, so a missing one throws with the list unchanged.
void LoadUIParameters() { ParseUIParameters(ReadText(kUIFile)); }
void LoadUIColors() { ParseUIColors(ReadText(ColorFile())); }

std::string UIParametersText() {
    std::ostringstream out;
    for (const auto& [name, p] : g_params.items) {
        int32_t present = 0;
        // Counts the marked rows instead of using the stored count, which would be too high if the
        // file gave the same row twice.
        for (const auto& r : p->rows) present += r.present;
        out << name << "\r\n" << present << "\r\n";
        for (size_t k = 0; k < p->rows.size(); ++k) {
            const auto& r = p->rows[k];
            // Rows go out in ascending order, so row 1 comes before the rows that replace its
            // copies.
            if (r.present) out << k << "\r\n" << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height << "\r\n";
        }
        out << "\r\n";
    }
    return out.str();
}

std::string UIColorsText() {
    std::ostringstream out;
    for (const auto& c : NumberedColors)
        out << c.colour[1] << ' ' << c.colour[2] << ' ' << c.colour[3] << ' ' << c.colour[0] << "\r\n";
    for (const auto& [name, p] : g_colors.items) {
        out << name << "\r\n"
            << p->colour[1] << ' ' << p->colour[2] << ' ' << p->colour[3] << ' ' << p->colour[0] << "\r\n";
        // Same order as the parser reads: slot 0 last.
        for (int k : {1, 2, 3, 0}) out << '"' << p->font[static_cast<size_t>(k)] << "\"\r\n";
        out << "\r\n";
    }
    return out.str();
}

void SaveUIParameters() {
    WriteOrRaise(kUIFile, UIParametersText());
}

void SaveUIColors() {
    WriteOrRaise("Interface\\UIColors.txt", UIColorsText());
}

// Destroys the records, so references and pointers to them must not be used afterwards. Fonts
// already handed out stay valid, because only the cache of pointers is emptied.
void ClearUISettings() {
    g_params.Clear();
    g_colors.Clear();
    g_fontCache.clear();
}

// The reference holds until ClearUISettings; parsing the same name again changes the values behind
// it.
const tuiparam& GetUIParameter(const std::string& name) {
    if (const tuiparam* p = g_params.Find(name)) return *p;
    // A file cut short loses entries whole: the message names the file too.
    throw Error("Unknown UI parameter \"" + name + "\" (" + kUIFile + " has no such entry)");
}

// Returns null for an unknown name instead of throwing. The record is the stored one, so changes
// to it show in later lookups and in UIColorsText.
TColorParam* FindUIColorEntry(const std::string& name) { return g_colors.Find(name); }

int32_t GetUIColor(const std::string& name) {
    const TColorParam* p = g_colors.Find(name);
    if (!p) throw Error("Unknown color: \"" + name + "\" (" + ColorFile() + " has no such entry)");
    return p->colour[static_cast<size_t>(SideIndex(InterfaceKind))];
}

// Sets colour first, then finds the font's position in FontNames and loads it on first use. Later
// calls for that position return the same pointer.
const TDXFont* GetUIColorFont(const std::string& name, int32_t& colour) {
    const std::string key = name.empty() ? "Button text" : name;
    const TColorParam* p = g_colors.Find(key);
    if (!p) throw Error("Unknown color: \"" + key + "\" (" + ColorFile() + " has no such entry)");
    const size_t side = static_cast<size_t>(SideIndex(InterfaceKind));
    colour = p->colour[side];
    std::string fontName = p->font[side];
    if (fontName.empty()) fontName = "tahoma_bold_10";
    // A font name that is not in FontNames keeps position 0 and so gets the first font.
    size_t pos = 0;
    for (size_t k = 0; k < FontNames.size(); ++k)
        if (platform::EqualNoCaseAscii(FontNames[k], fontName)) {
            pos = k;
            break;
        }
    // Owns the fonts for the rest of the program, so the pointers returned stay valid even after
    // the cache is emptied.
    static std::vector<std::unique_ptr<TDXFont>> loaded;
    // At least one slot, so that position 0 exists even when FontNames is empty.
    if (g_fontCache.size() < std::max<size_t>(FontNames.size(), 1)) g_fontCache.resize(std::max<size_t>(FontNames.size(), 1));
    if (!g_fontCache[pos]) {
        loaded.push_back(std::make_unique<TDXFont>());
        LoadDXFont(*loaded.back(), FontNames.empty() ? fontName : FontNames[pos]);
        g_fontCache[pos] = loaded.back().get();
    }
    return g_fontCache[pos];
}

void InitGameTextFontFromColours() {
    const char* const entry = "GameScreen Vypisy text";
    int32_t colour = 0;
    // Looks the entry up first because GetUIColorFont would throw without it; the first game font
    // then serves instead.
    InitGameTextFont(FindUIColorEntry(entry) != nullptr ? GetUIColorFont(entry, colour) : &GameFonts[0]);
}

// Takes the kind from the caller, not from InterfaceKind, and loads nothing. A name found in
// FontNames comes back in that list's spelling, any other as it stands in the colour file.
std::string GetUIColorFontName(const std::string& name, int32_t kind) {
    const std::string key = name.empty() ? "Button text" : name;
    const TColorParam* p = g_colors.Find(key);
    if (!p) throw Error("Unknown color: \"" + key + "\" (" + ColorFile() + " has no such entry)");
    std::string fontName = p->font[static_cast<size_t>(SideIndex(kind))];
    if (fontName.empty()) fontName = "ADMUI3Lg10x10";
    for (const auto& f : FontNames)
        if (platform::EqualNoCaseAscii(f, fontName)) return f;
    return fontName;
}

// Names come in the order they were first added, with their first spelling.
std::vector<std::string> UIParameterNames() {
    std::vector<std::string> out;
    for (const auto& it : g_params.items) out.push_back(it.first);
    return out;
}

std::vector<std::string> UIColorNames() {
    std::vector<std::string> out;
    for (const auto& it : g_colors.items) out.push_back(it.first);
    return out;
}

void InitInterfaceSettings() {
    InterfaceKind = 1;
    LoadUIParameters();
    LoadUIColors();
    // Without an open profile, Gamma and Brightness keep the values they had; with one, a missing
    // entry counts as 0.
    if (ProfileRegTree && ProfileRegTree->IsOpen()) {
        Gamma = ProfileRegTree->ReadInteger("Gamma", 0);
        Brightness = ProfileRegTree->ReadInteger("Brightness", 0);
    }
    ReadScreenModes(ScreenModeArguments);
}

} // namespace korv
