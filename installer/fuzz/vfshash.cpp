// Fuzz target: a VFS hash file of any content. What the reader takes, the
// writer gives back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "installer/archives/vfshashfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<korv::setup::TVFSHashEntry> entries;
    if (korv::setup::ParseVFSHashFile(bytes, entries) && korv::setup::MakeVFSHashFile(entries) != bytes)
        std::abort();
    return 0;
}
