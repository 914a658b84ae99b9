// Mission sources come from mods: the compiler must never crash or hang on
// any input. Compiles the input as one source (and as two sources, split at
// the middle, so that links across sources are reached too).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
    // The source lists are kept from input to input, so that their texts
    // keep their storage: an input is copied in, never allocated anew.
    static std::vector<korv::TSailSource> whole{{"+fuzz", {}}};
    static std::vector<korv::TSailSource> halves{{"+one", {}}, {"+two", {}}};
    static std::string error;
    const char* bytes = reinterpret_cast<const char*>(data);
    whole[0].text.assign(bytes, size);
    halves[0].text.assign(bytes, size / 2);
    halves[1].text.assign(bytes + size / 2, size - size / 2);
    korv::CompileSailProgram(whole, error);
    korv::CompileSailProgram(halves, error);
    korv::FreeSailProgram();
    return 0;
}
