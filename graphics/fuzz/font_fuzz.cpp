// Font files from outside: any bytes must either load or be refused, and a
// loaded font must measure, wrap and draw without reading out of bounds.
#include <cstddef>
#include <cstdint>

#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static korv::TDXFont font;
    if (!font.Load(data, size, "fuzz")) return 0;
    std::u16string text = u"Ab ^00FF00c\rd ";
    for (size_t i = 0; i < size && i < 64; i += 2) text += static_cast<char16_t>(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0));
    int32_t widest = 0;
    std::vector<korv::TWrapLine> lines;
    font.WrapText(text, 40, widest, &lines);
    font.FitText(text, 30);
    static korv::tlayer* layer = korv::create_layer(64, 32, "fuzz");
    korv::InitGameTextFont(&font);
    korv::LayerTextOut(layer, -5, -3, false, 0xFFFF, text);
    korv::LayerTextOut(layer, 10, 20, true, 0, text);
    korv::InitGameTextFont(nullptr);
    return 0;
}
