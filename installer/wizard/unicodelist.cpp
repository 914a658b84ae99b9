/*
 * Splits a UTF-16LE buffer into lines in one pass, gathering code units until a CR stores them.
 */
#include "installer/wizard/unicodelist.h"

#include "platform/error.h"

namespace korv::setup {

void TUnicodeStringList::LoadFromBuffer(const uint8_t* buffer, size_t size) {
    Clear();
    if (!buffer)
        throw korv::Error("Cannot open file");
    if (size < 2)
        return;
    // A buffer of 7 bytes gives (7 - 2) / 2 = 2 units, so the index 2 * i + 1 stays inside it.
    const size_t units = (size - 2) / 2;
    const uint8_t* p = buffer + 2;
    std::u16string line;
    for (size_t i = 0; i < units; ++i) {
        const char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (c == u'\n') {
            line.clear();
        } else if (c == u'\r') {
            Add(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        Add(line);
}

} // namespace korv::setup
