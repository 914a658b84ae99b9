// The message log of a saved game: any dialogs.bin is read, left empty for
// another header, or refused for one that ends inside an entry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/error.h"
#include "session/saves/save_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    try {
        session::ParseDialogsLog(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Error&) {
        // A log cut short is an ordinary failure.
    }
    return 0;
}
