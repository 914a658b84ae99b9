#pragma once
// Case-insensitive name lookup for the vocabulary of the mission language:
// a sorted list of names, each with its number, and a hashed table of the
// same names for the lookups (the compiler asks for every word it reads).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korv {

// Upper case of one byte in the game's single-byte code page, from our own
// table (never the host locale).
extern const uint8_t script_upper_table[256];
inline uint8_t ScriptUpperByte(uint8_t c) { return script_upper_table[c]; }
std::string ScriptUpperCase(const std::string& text);
// Case-insensitive comparison: <0, 0 or >0.
int ScriptCompareText(std::string_view a, std::string_view b);
bool ScriptSameText(std::string_view a, std::string_view b);
// A hash of the text's upper case: equal for texts that differ only in case.
size_t ScriptTextHash(std::string_view text);

// Hash and equality of names ignoring case, for tables looked up by any
// spelling of a name without upper-casing a copy of it first.
struct TScriptNameHash {
    size_t operator()(std::string_view text) const { return ScriptTextHash(text); }
};
struct TScriptNameEqual {
    bool operator()(std::string_view a, std::string_view b) const { return ScriptSameText(a, b); }
};

class TNameIndex {
public:
    // Adds a name; the first of two equal names keeps its entry.
    void Add(const std::string& name, int32_t number);
    void Clear();
    // Gives the number of the name, or false.
    bool Find(const std::string& name, int32_t& number) const;
    size_t Count() const { return entries_.size(); }
    // The upper-cased names with their numbers, sorted.
    const std::vector<std::pair<std::string, int32_t>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, int32_t>> entries_; // upper-cased, sorted
    // The same entries, only looked up, by any spelling of the name.
    std::unordered_map<std::string, int32_t, TScriptNameHash, TScriptNameEqual> numbers_;
};

} // namespace korv
