// Fuzz target: an install script text of any content. Whatever compiles
// must give lines that the installer's loader takes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "installer/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Source paths stay inside a folder that does not exist, so no input
    // makes the compiler walk the disk.
    if (text.find_first_of("/\\") != std::string::npos)
        return 0;
    korv::setup::TCompiler compiler;
    compiler.BaseFolder = "/nonexistent-korv-fuzz";
    compiler.ToolFolder = "/nonexistent-korv-fuzz";
    if (compiler.CompileText(text)) {
        const std::vector<uint8_t> stored = compiler.Lines.SaveToBuffer();
        korv::setup::TCompLines back;
        if (!back.LoadFromBuffer(stored.data(), static_cast<uint32_t>(stored.size())) ||
            back.Lines != compiler.Lines.Lines)
            std::abort();
    }
    return 0;
}
