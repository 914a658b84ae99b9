// The unit identifier list of a saved game: any unit_idents.txt is read or
// refused with an error, never read past its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "session/saves/load_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    try {
        session::ParseUnitIdents(std::vector<uint8_t>(data, data + size));
    } catch (const Error&) {
        // A cut list or a bad number is an ordinary failure.
    }
    return 0;
}
