// Fuzz target: the allow and disallow lists of a mod from outside, read
// through the data files as the data set-up reads them.
#include <cstddef>
#include <cstdint>

#include "core/datafile.h"
#include "core/datasetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    TMemoryDataSource source;
    source.Put("allowlist.txt", TDataBlock(data, data + size));
    SetDataSources({&source}, {&source});
    TModList list;
    std::vector<std::string> problems;
    LoadModList("allowlist.txt", list, problems);
    size_t total = 0;
    if (list)
        for (const auto& line : *list) total += line.size();
    LoadModList("disallowlist.txt", list, problems); // missing: the list stays absent
    SetDataSources({}, {});
    return total > size ? 1 : 0;
}
