// Fuzz target: the single-byte and UTF-16 text data readers over any bytes.
// Every input must end in the end mark after finitely many tokens (a NUL
// byte ends the text), the reading raises nothing, and every token the
// writer encodes must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    std::vector<uint8_t> bytes(data, data + size);
    tsoubor f;
    std::vector<std::string> tokens;
    // Each token consumes at least one byte, so size + 1 reads reach the end.
    TextFileOpenBytes(f, bytes);
    for (size_t i = 0;; ++i) {
        if (i > size + 1) std::abort();
        std::string t = ReadToken(f);
        if (IsEndMark(t)) break;
        tokens.push_back(t);
        (void)TokenToHex(t);
    }
    std::string text;
    for (const auto& t : tokens) text += " " + EncodeToken(t);
    tsoubor back;
    TextFileOpenBytes(back, std::vector<uint8_t>(text.begin(), text.end()));
    for (const auto& t : tokens)
        if (ReadToken(back) != t && !IsEndMark(t)) std::abort();

    TUniSoubor u;
    UniFileOpenBytes(u, bytes);
    for (size_t i = 0;; ++i) {
        if (i > size + 1) std::abort();
        if (IsEndMark(ReadUniToken(u))) break;
    }
    return 0;
}
