// The three interface definition readers on arbitrary bytes: the first byte
// picks the reader, the rest is the file. Afterwards every composition is
// measured and every template element looked up, as the screens do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/error.h"
#include "toolkit/interface_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0: ParseImageSizes(text, "sizes.txt"); break;
        case 1: ParseUITemplates(text, "UIDlg.txt"); break;
        default: ParseUICompositions(text, "UIComp.txt"); break;
        }
    } catch (const Error&) {
        return 0;
    }
    for (const char* name : {"Frame", "Button", "ok", "Tree"}) {
        OElement e;
        e.Composition = name;
        e.RepeatX = 3;
        e.RepeatY = 2;
        MeasureElement(e, true);
        MeasureElement(e, false);
        FindTemplateElement(name, name, e);
    }
    ClearInterfaceFiles();
    return 0;
}
