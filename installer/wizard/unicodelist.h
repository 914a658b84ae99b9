#pragma once
// The installer's own list of wide lines, read from a UTF-16LE buffer.
// Lines end at CR; an LF only moves the start of the line past itself, so a
// text before a bare LF is dropped. Text after the last CR is a last line
// when it is not empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

struct TUniItem {
    std::u16string Text;
    int32_t Value = 0;
};

class TUnicodeStringList {
public:
    void Add(const std::u16string& text) { items_.push_back({text, 0}); }
    void AddWithValue(const std::u16string& text, int32_t value) { items_.push_back({text, value}); }
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    // An empty text outside 0 to Count() - 1.
    std::u16string Get(size_t index) const { return index < items_.size() ? items_[index].Text : std::u16string(); }
    // The first two bytes (the byte-order mark) are skipped unchecked; an
    // odd last byte is ignored. A null buffer raises "Cannot open file".
    void LoadFromBuffer(const uint8_t* buffer, size_t size);

private:
    std::vector<TUniItem> items_;
};

} // namespace korv::setup
