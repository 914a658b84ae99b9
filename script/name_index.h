#pragma once
// Case-insensitive name lookup for the vocabulary of the mission language:
// a sorted list of names, each with its number, and a hashed table of the
// same names for the lookups (the compiler asks for every word it reads).
#include <cstdint>
#include <string>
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
int ScriptCompareText(const std::string& a, const std::string& b);
bool ScriptSameText(const std::string& a, const std::string& b);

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
    std::unordered_map<std::string, int32_t> numbers_;      // the same entries, only looked up
};

} // namespace korv
