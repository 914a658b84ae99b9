// Fuzz target: the game pak updater over a pak of any content. It refuses
// the pak and leaves it as it was, or writes a pak that the game's reader
// takes, with the new member in it. The pak and its working copy live in a
// file system in memory: nothing goes to the disk per input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/pakformat.h"
#include "installer/archives/pakupdater.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"
#include "platform/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static korv::platform::TMemoryFileSystem files;
    korv::platform::SetHeadless(true);
    const std::string name = "/korv_fuzz/Data1.KVP";
    files.Clear();
    files.MakeFolder("/korv_fuzz");
    files.SetFile(name, data, size);
    bool refused = false;
    {
        korv::setup::TPakSystem pak(files);
        try {
            if (!pak.Open(name, "Data1.KVP"))
                std::abort();
            const std::string text = "a new member";
            pak.AddMember("Fuzz\\new.txt", std::vector<uint8_t>(text.begin(), text.end()));
            pak.Commit();
        } catch (const korv::setup::TPakUpdateError&) {
            refused = true;
            const auto* kept = files.File(name);
            if (!kept || kept->size() != size || (size > 0 && std::memcmp(kept->data(), data, size) != 0))
                std::abort(); // a refused pak must stay as it was
        }
    }
    if (files.FileNames().size() != 1)
        std::abort(); // the working copy was left behind
    if (refused)
        return 0;
    const std::vector<uint8_t>& out = *files.File(name);
    const auto dir = korv::ReadPakDirectory(
        [&](int64_t offset, void* buffer, size_t n) {
            if (offset < 0 || uint64_t(offset) + n > out.size())
                return false;
            std::copy(out.begin() + offset, out.begin() + offset + static_cast<std::ptrdiff_t>(n),
                      static_cast<uint8_t*>(buffer));
            return true;
        },
        static_cast<int64_t>(out.size()), name);
    bool found = false;
    for (const korv::TPakDirEntry& e : dir.Entries)
        found = found || e.Name == "Fuzz\\new.txt";
    if (!found)
        std::abort();
    return 0;
}
