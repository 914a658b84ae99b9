// Case-insensitive sorted name lists.
#include "script/name_index.h"

#include <algorithm>

namespace korv {

namespace {
// Compares and looks up names without regard to case by mapping single bytes through one
// upper-case table, built at start-up. The index stores upper-cased keys in sorted order, so
// adding and finding both upper-case the name and then search by halves.
struct UpperTable {
    uint8_t t[256];
    UpperTable() {
        for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
        for (int i = 'a'; i <= 'z'; ++i) t[i] = static_cast<uint8_t>(i - 32);
        // Windows-1252 letters with an upper-case partner.
        for (int i = 0xE0; i <= 0xFE; ++i)
            if (i != 0xF7) t[i] = static_cast<uint8_t>(i - 32);
        // These four don't lie 32 above their partners: the first three are 16 above, 0xFF is 96
        // above.
        t[0x9A] = 0x8A;
        t[0x9C] = 0x8C;
        t[0x9E] = 0x8E;
        t[0xFF] = 0x9F;
    }
};
const UpperTable upper_table;
} // namespace

uint8_t ScriptUpperByte(uint8_t c) { return upper_table.t[c]; }

std::string ScriptUpperCase(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(ScriptUpperByte(static_cast<uint8_t>(c)));
    return out;
}

int ScriptCompareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint8_t x = ScriptUpperByte(static_cast<uint8_t>(a[i]));
        uint8_t y = ScriptUpperByte(static_cast<uint8_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text sorts first, so "ab" against "ABC" gives -1.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool ScriptSameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ScriptCompareText(a, b) == 0;
}

void TNameIndex::Add(const std::string& name, int32_t number) {
    std::string key = ScriptUpperCase(name);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    // The search gives the first key not below the new one, so a duplicate can only stand here,
    // and otherwise this is the place that keeps the order.
    if (it != entries_.end() && it->first == key) return;
    entries_.insert(it, {std::move(key), number});
}

void TNameIndex::Clear() { entries_.clear(); }

bool TNameIndex::Find(const std::string& name, int32_t& number) const {
    std::string key = ScriptUpperCase(name);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    // A miss leaves the caller's number unchanged.
    if (it == entries_.end() || it->first != key) return false;
    number = it->second;
    return true;
}

} // namespace korv
