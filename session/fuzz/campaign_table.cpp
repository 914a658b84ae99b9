// The missions.dat reader must take or refuse any file without reading
// outside it; the save-name parser must take or refuse any file name. The
// input is a missions.dat; its first line, as bytes, is also parsed as the
// name of a save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/textfile.h"
#include "platform/error.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    static session::tcampaign table;
    try {
        TUniSoubor u;
        UniFileOpenBytes(u, std::vector<uint8_t>(data, data + size));
        session::ReadCampaignTable(u, table);
    } catch (const Error&) {
        // A damaged definition is an ordinary failure.
    }
    size_t line = 0;
    while (line < size && data[line] != '\n') ++line;
    session::TCampaignSaveName parsed;
    session::ParseCampaignSaveName("Am", std::string(reinterpret_cast<const char*>(data), line), parsed);
    return 0;
}
