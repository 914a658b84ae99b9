// Layout files from outside: the control parser with two languages loaded
// must raise korv::Error or build its controls, never crash; a language
// switch re-resolves what it built.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "installer/wizard/languages.h"
#include "installer/wizard/pagecontrol.h"
#include "platform/error.h"
#include "platform/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::setup;
    korv::platform::SetHeadless(true);
    static const bool loaded = [] {
        static const uint8_t english[] = {0xFF, 0xFE, 'E', 0, '\r', 0, '9', 0, '\r', 0, '1', 0, ' ', 0, 'x', 0,
                                          '<', 0,    'B',  0, 'R', 0,  '>', 0, '\r', 0};
        SetupLanguages().LoadLanguage(english, sizeof english);
        SetupLanguages().LoadLanguage(english, sizeof english);
        return true;
    }();
    (void)loaded;
    SetupLanguages().Current = 0;
    const std::vector<uint8_t> layout(data, data + size);
    // Every other file a layout names (texts of memos, pictures) is the first
    // half of the input, at most 256 bytes: a layout may name many, and a
    // longer file reaches nothing in the readers that a short one misses.
    TSEPageControl set([&](const std::string& name, std::vector<uint8_t>& content) {
        if (name == "page") content = layout;
        else content.assign(data, data + std::min<size_t>(size / 2, 256));
        return true;
    });
    try {
        set.AddPage("page");
        SetupLanguages().Current = 1;
        set.RetranslateAll();
    } catch (const korv::Error&) {
    }
    return 0;
}
