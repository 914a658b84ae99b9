/*
 * Builds a command line from plain text and takes fixed or digit-bounded fields off its front. The
 * readers share one position and one failure flag: a read that fails leaves the position where it
 * was, and after that each further read gives 0, so fields must be read in the order they were
 * written.
 */
#include "behaviour/command_line.h"

#include <algorithm>
#include <cstring>

namespace korv {

tcommandstring tcommandstring::From(std::string_view s) {
    tcommandstring line;
    // The cut comes before the narrowing to one byte: 300 characters give 255, where a bare cast
    // would give 44.
    line.length = static_cast<uint8_t>(std::min<size_t>(s.size(), kCommandLineMax));
    std::memcpy(line.text, s.data(), line.length);
    return line;
}

bool TCommandReader::Room(int32_t width) {
    if (ok_ && width <= line_.length - pos_) return true;
    ok_ = false;
    return false;
}

int32_t TCommandReader::ReadDecimalField(int32_t width) {
    if (!Room(width)) return 0;
    // Unsigned arithmetic: a field of other characters gives the formula's
    // value wrapped to 32 bits instead of an overflow.
    uint32_t v = 0;
    // "0123" gives 123. A space counts as 32 - 48 = -16, so " 5" at width 2 gives -155 and the
    // reader stays ok.
    for (int32_t i = 0; i < width; ++i)
        v = v * 10u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint8_t>(line_.text[pos_ + i])) - 48);
    pos_ += width;
    return static_cast<int32_t>(v);
}

uint8_t TCommandReader::ReadCommandChar() {
    if (!Room(1)) return 0;
    return static_cast<uint8_t>(line_.text[pos_++]);
}

void TCommandReader::Skip(int32_t n) {
    if (Room(n)) pos_ += n;
}

int64_t TCommandReader::ReadTick() {
    int64_t v = 0;
    int32_t digits = 0;
    // Ten digits can exceed 32 bits, hence the 64-bit sum. An eleventh digit is left for the next
    // field.
    while (ok_ && digits < 10 && pos_ < line_.length && line_.text[pos_] >= '0' && line_.text[pos_] <= '9') {
        v = v * 10 + (line_.text[pos_] - '0');
        ++pos_;
        ++digits;
    }
    if (digits == 0) ok_ = false;
    return v;
}

int64_t TCommandReader::ReadDigits(int32_t width) {
    if (!Room(width)) return 0;
    int64_t v = 0;
    for (int32_t i = 0; i < width; ++i) {
        const char c = line_.text[pos_ + i];
        if (c < '0' || c > '9') {
            ok_ = false;
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    pos_ += width;
    return v;
}

} // namespace korv
