// The markup reader of skinned texts on arbitrary text (chat lines and mod
// texts reach it): pairs of bytes are read as characters; every run must
// come from the text and the plain text can be no longer than the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/skinned/markup_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    size_t drawn = 0;
    for (const TMarkupRun& run : ParseMarkup(text, 0)) {
        if (run.Text.empty() || run.X < 0) std::abort();
        drawn += run.Text.size();
    }
    const std::u16string plain = MarkupPlainText(text);
    if (drawn > text.size() || plain.size() > text.size()) std::abort();
    return 0;
}
