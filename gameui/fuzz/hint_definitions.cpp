// Fuzz target: a hint definition file. Every input must end in a filled
// table or a korv::Error, and never index past the 256 kinds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/textfile.h"
#include "gameui/panels/game_hints.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::tsoubor f;
    korv::TextFileOpenBytes(f, std::vector<uint8_t>(data, data + size), "fuzz");
    try {
        korv::gameui::ReadHintDefinitions(f, "Amer\\");
    } catch (const korv::Error&) {
    }
    return 0;
}
