// ui.txt and UIColors.txt from outside (mods): any text must either be read
// or raise korv::Error, and what was read must answer its lookups.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/ui_params.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte chooses the reader, the rest is the file.
    const bool colours = size > 0 && (data[0] & 1);
    try {
        if (colours) korv::ParseUIColors(text.substr(1));
        else korv::ParseUIParameters(text.empty() ? text : text.substr(1));
    } catch (const korv::Error&) {
    }
    for (const auto& name : korv::UIParameterNames()) korv::GetUIParameter(name);
    for (const auto& name : korv::UIColorNames()) {
        for (int32_t kind = 0; kind < 10; ++kind) {
            korv::InterfaceKind = kind;
            korv::GetUIColor(name);
            korv::GetUIColorFontName(name, kind);
        }
    }
    korv::ClearUISettings();
    return 0;
}
