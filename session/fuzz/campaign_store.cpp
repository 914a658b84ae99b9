// The campaign store reader must take or refuse any text without reading
// outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/textfile.h"
#include "platform/error.h"
#include "session/campaign/campaign_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    session::TCampaignSlot slot;
    try {
        tsoubor f;
        TextFileOpenBytes(f, std::vector<uint8_t>(data, data + size), "fuzz.txt");
        session::ReadCampaignText(f, slot);
    } catch (const Error&) {
        // A damaged store text is an ordinary failure.
    }
    return 0;
}
