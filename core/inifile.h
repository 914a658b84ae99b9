#pragma once
// A reader of Windows-style ini files ("[Section]" headers and "key=value"
// lines), as the game reads korv.ini and the mods' ini files. Section and key
// names match without regard to ASCII letter case; values are trimmed and a
// value in double quotes loses them. Lines starting with ";" are comments.
// A missing or unreadable file reads as empty: every value is its default.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korv {

class TIniFile {
public:
    explicit TIniFile(const std::string& path);
    // Parses the text of an ini file given directly.
    static TIniFile FromText(const std::string& text);

    bool Loaded() const { return loaded_; }
    // The file was larger than the reader takes (4 MB) and was not read.
    bool TooLarge() const { return tooLarge_; }
    static constexpr int64_t kMaxSize = 4 << 20;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // A decimal 32-bit integer; anything else gives def.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    // An integer: 0 false, any other number true; anything else gives def.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // One key of the file as read: its section and name as written, its
    // value and the number of its line (from 1).
    struct TKeyLine {
        std::string section, key, value;
        int32_t line = 0;
    };
    const std::vector<TKeyLine>& Keys() const { return keys_; }
    // The lines that are none of a section header, a "key=value" line, a
    // comment or empty, or that hold a byte below 32 (but TAB) or 127: their
    // numbers and texts.
    const std::vector<std::pair<int32_t, std::string>>& DamagedLines() const { return damaged_; }

private:
    TIniFile() = default;
    void Parse(const std::string& text);
    std::map<std::string, std::string> values_; // "SECTION\nKEY" upper-cased
    std::vector<TKeyLine> keys_;
    std::vector<std::pair<int32_t, std::string>> damaged_;
    bool loaded_ = false;
    bool tooLarge_ = false;
};

// The ini file at path as the program's readers share it (korv.ini is
// read by the data set-up, the pak settings and the network settings): read
// once, and again only when the file's size or time has changed.
const TIniFile& SharedIniFile(const std::string& path);

} // namespace korv
