// The description reader must take or refuse any description.txt, and any
// SOURCES file it names, without reading outside its input. The input is
// split at the first zero byte: the description, then the file "src.txt".
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/datafile.h"
#include "platform/error.h"
#include "session/mission_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    TMemoryDataSource files;
    files.Put("Missions\\Fuzz\\description.txt", std::vector<uint8_t>(data, data + split));
    if (split < size) files.Put("Missions\\Fuzz\\src.txt", std::vector<uint8_t>(data + split + 1, data + size));
    SetDataSources({&files}, {});
    try {
        session::ReadMissionDescription("Fuzz", true);
    } catch (const Error&) {
        // A damaged description is an ordinary failure.
    }
    SetDataSources({}, {});
    return 0;
}
