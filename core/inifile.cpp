/*
 * Reads an ini file whole and parses it in one pass into three stores: a lookup map, a list of key
 * lines in file order and a list of damaged lines. The typed getters all go through the string
 * lookup in the map, while the two lists serve checks that report on the file. A process-wide
 * cache hands out parsed files by disk path and parses again when the file on disk looks
 * different.
 */
#include "core/inifile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string_view>

#include "core/cp1252.h"
#include "core/pakpath.h"
#include "core/regtree.h"
#include "platform/codepage.h"

namespace korv {

namespace {

// Ini files beyond this size are not settings files; they read as empty.
constexpr std::streamsize kMaxIniSize = TIniFile::kMaxSize;

std::string_view Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

} // namespace

// Opening at the end makes tellg give the size before anything is allocated. Every early return
// leaves the object empty with loaded_ false.
TIniFile::TIniFile(const std::string& path) {
    std::ifstream in(DiskPath(path), std::ios::binary | std::ios::ate);
    if (!in) return;
    const std::streamoff size = in.tellg();
    if (size < 0) return;
    if (size > kMaxIniSize) {
        tooLarge_ = true;
        return;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    // Cuts the buffer to what was really read; leftover NUL bytes after a short read would
    // otherwise parse as a damaged line.
    text.resize(static_cast<size_t>(in.gcount()));
    Parse(text);
    loaded_ = true;
}

// The reference points into the static map and stays valid, but a later call that reloads the file
// replaces the contents behind it.
const TIniFile& SharedIniFile(const std::string& path) {
    struct TCached {
        std::filesystem::file_time_type time{};
        uintmax_t size = 0;
        bool exists = false;
        TIniFile ini;
    };
    static std::map<std::string, TCached> cache;
    const std::string disk = DiskPath(path);
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(disk, ec);
    const uintmax_t size = exists ? std::filesystem::file_size(disk, ec) : 0;
    const auto time = exists ? std::filesystem::last_write_time(disk, ec) : std::filesystem::file_time_type{};
    auto it = cache.find(disk);
    // Absence is cached as well, so a missing file is not opened again until it appears.
    if (it == cache.end() || it->second.exists != exists || it->second.size != size || it->second.time != time) {
        it = cache.insert_or_assign(disk, TCached{time, size, exists, TIniFile(path)}).first;
    }
    return it->second.ini;
}

TIniFile TIniFile::FromText(const std::string& text) {
    TIniFile ini;
    ini.Parse(text);
    ini.loaded_ = true;
    return ini;
}

void TIniFile::Parse(const std::string& text) {
    // Lines are read as views of the text; what is kept of a line is copied
    // once.
    std::string section, sectionAsWritten;
    const std::string_view all(text);
    size_t start = 0;
    int32_t number = 0;
    while (start < all.size()) {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = Trim(all.substr(start, end - start));
        // CR LF ends one line, as does a lone CR or LF.
        if (end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n') ++end;
        start = end + 1;
        // Blank lines and comments are counted too, so the numbers match those of an editor.
        ++number;
        if (line.empty() || line[0] == ';') continue;
        // A byte that is no text (a damaged file) makes the whole line unusable.
        if (std::any_of(line.begin(), line.end(), [](char c) {
                const auto b = static_cast<unsigned char>(c);
                return (b < 0x20 && b != '\t') || b == 0x7F;
            })) {
            damaged_.emplace_back(number, std::string(line));
            continue;
        }
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // An unclosed header such as "[Main" is listed as damaged and still opens the section
            // Main, so the keys below it are filed there.
            if (close == std::string_view::npos) damaged_.emplace_back(number, std::string(line));
            sectionAsWritten = Trim(line.substr(1, close == std::string_view::npos ? close : close - 1));
            section = AsciiUpper(sectionAsWritten);
            continue;
        }
        const size_t eq = line.find('=');
        const std::string_view written = eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
        // Also catches a line without "=", so eq is a real position from here on.
        if (written.empty()) {
            damaged_.emplace_back(number, std::string(line));
            continue;
        }
        std::string_view value = Trim(line.substr(eq + 1));
        // Blanks inside the quotes survive, because trimming came first. The length test keeps a
        // lone quote from being cut at both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        std::string name = section;
        name += '\n';
        name += written;
        // The first line of a key counts, as the system's reader does.
        values_.emplace(AsciiUpper(std::move(name)), std::string(value));
        // Repeated keys are kept here, unlike in values_, so that they can be reported.
        keys_.push_back({sectionAsWritten, std::string(written), std::string(value), number});
    }
}

// The name is built just as Parse builds it. A line break cannot occur within a parsed name, so it
// parts section and key without doubt. A key present with an empty value gives the empty text, not
// def.
std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    std::string name;
    name.reserve(section.size() + 1 + key.size());
    name += section;
    name += '\n';
    name += key;
    auto it = values_.find(AsciiUpper(std::move(name)));
    return it == values_.end() ? def : it->second;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    int32_t value;
    return ParseRegInteger(ReadString(section, key, std::string()), value) ? value : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

} // namespace korv
