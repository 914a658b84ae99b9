// Mission sources come from mods: the compiler must never crash or hang on
// any input. Compiles the input as one source (and as two sources, split at
// the middle, so that links across sources are reached too).
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    korv::CompileSailProgram({{"+fuzz", text}}, error);
    korv::CompileSailProgram({{"+one", text.substr(0, size / 2)}, {"+two", text.substr(size / 2)}}, error);
    korv::FreeSailProgram();
    return 0;
}
