#pragma once
// The settings tree: typed accessors over one key of the settings store below
// HKEY_CURRENT_USER "Software\Quarn\". Accessors never fail: a value that is
// missing or unreadable reads as the caller's default. Every value, numbers and
// booleans included, is stored as a string value.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korv {

class TRegTree {
public:
    // Opens (creating with all missing parents) the key "Software\Quarn\" + name.
    explicit TRegTree(const std::u16string& name);

    // Narrow texts and names are Windows-1252. A value longer than the 250-byte
    // read buffer (249 characters and the terminating zero) reads as the default;
    // the result ends at the first zero.
    std::string ReadString(const std::string& name, const std::string& def) const;
    // The same buffer holds 124 code units and the terminating zero.
    std::u16string ReadWideString(const std::u16string& name, const std::u16string& def) const;
    void WriteString(const std::string& name, const std::string& value);
    void WriteWideString(const std::u16string& name, const std::u16string& value);
    // True exactly when the stored text is "1"; a missing value reads as def.
    bool ReadBool(const std::string& name, bool def) const;
    void WriteBool(const std::string& name, bool value);
    // The stored text read as a decimal 32-bit integer (see ParseRegInteger); def when it is not one.
    int32_t ReadInteger(const std::string& name, int32_t def) const;
    void WriteInteger(const std::string& name, int32_t value);

    // False when the key could not be opened: reads give defaults, writes do nothing.
    bool IsOpen() const { return open_; }
    // The key's path below HKEY_CURRENT_USER: "Software\Quarn\" followed by the name.
    const std::u16string& Path() const { return path_; }
    // The name given at creation; other code builds the names of sub-branches from it.
    const std::u16string& Name() const { return name_; }

private:
    std::u16string KeyPath() const;
    std::u16string path_;
    std::u16string name_;
    bool open_ = false;
};

// Makes a new tree for "Software\Quarn\" + name and stores it into tree,
// replacing (and freeing) the one that was there.
void CreateRegTree(std::unique_ptr<TRegTree>& tree, const std::u16string& name);

// The game's own key "Software\Quarn\Korvath", alive for the whole run.
extern std::unique_ptr<TRegTree> GameRegTree;
// The current profile's branch; the profile code replaces it on every profile change.
extern std::unique_ptr<TRegTree> ProfileRegTree;
// The editor's key "Software\Quarn\Editor", created by the data set-up.
extern std::unique_ptr<TRegTree> EditorRegTree;

// Creates GameRegTree (the unit's initialization; start-up calls it first).
void InitGameRegTree();

// A signed decimal 32-bit integer: an optional '-' or '+' and one or more
// ASCII digits, nothing before or after, within -2147483648..2147483647.
// Anything else (blanks, hex prefixes, separators, exponents) does not parse.
bool ParseRegInteger(std::string_view text, int32_t& value);

} // namespace korv
