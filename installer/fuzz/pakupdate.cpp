// Fuzz target: the game pak updater over a pak of any content. It refuses
// the pak and leaves it as it was, or writes a pak that the game's reader
// takes, with the new member in it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/pakformat.h"
#include "installer/archives/pakupdater.h"
#include "platform/error.h"
#include "platform/msgbox.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "korv_fuzz_pak_XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()) ? pattern : std::string("/tmp"));
    }();
    return folder;
}

std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::platform::SetHeadless(true);
    const std::string name = Folder() + "/Data1.KVP";
    const std::vector<uint8_t> input(data, data + size);
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    korv::setup::TPakSystem pak;
    try {
        if (!pak.Open(name, "Data1.KVP"))
            std::abort();
        const std::string text = "a new member";
        pak.AddMember("Fuzz\\new.txt", std::vector<uint8_t>(text.begin(), text.end()));
        pak.Commit();
    } catch (const korv::setup::TPakUpdateError&) {
        if (Read(name) != input)
            std::abort(); // a refused pak must stay as it was
        return 0;
    }
    const std::vector<uint8_t> out = Read(name);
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
