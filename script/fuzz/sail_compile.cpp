// Mission sources come from mods: the compiler must never crash or hang on
// any input. Compiles the input as one source (and as two sources, split at
// the middle, so that links across sources are reached too).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "script/compiler.h"

// Deep nesting needs long inputs (a hundred thousand prefix operators): unless
// the run names its own limit, inputs may be up to 1 MB.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char max_len[] = "-max_len=1048576";
    static char* args[256];
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    if (*argc + 1 >= 256) return 0;
    args[0] = (*argv)[0];
    args[1] = max_len;
    for (int i = 1; i < *argc; ++i) args[i + 1] = (*argv)[i];
    ++*argc;
    args[*argc] = nullptr;
    *argv = args;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    korv::CompileSailProgram({{"+fuzz", text}}, error);
    korv::CompileSailProgram({{"+one", text.substr(0, size / 2)}, {"+two", text.substr(size / 2)}}, error);
    korv::FreeSailProgram();
    return 0;
}
