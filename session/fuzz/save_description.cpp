// The save description reader and the check of the names it gives must take
// or refuse any description.txt without reading outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/textfile.h"
#include "platform/error.h"
#include "session/saves/save_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    try {
        tsoubor f;
        TextFileOpenBytes(f, std::vector<uint8_t>(data, data + size), "description.txt");
        session::SaveDescriptionPathsAreSafe(session::ReadSaveDescription(f));
    } catch (const Error&) {
        // A damaged number is an ordinary failure.
    }
    return 0;
}
