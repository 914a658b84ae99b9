// Fuzz target: a VFS archive of any content. Opening either refuses it with
// an error or gives a tree that takes a new file and flushes; the archive is
// then readable again with the file in it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "installer/archives/vfsfile.h"
#include "installer/archives/vfstree.h"
#include "platform/error.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "korv_fuzz_vfs_XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()) ? pattern : std::string("/tmp"));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = Folder() + "/game.vfs";
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    {
        korv::setup::TVFSFile f;
        try {
            f.Open(name, true);
        } catch (const korv::Error&) {
            return 0;
        }
        const std::string content = "fuzzed content";
        try {
            f.Tree().AddFile("Fuzz\\Folder\\new.txt", reinterpret_cast<const uint8_t*>(content.data()),
                             content.size());
            f.Flush();
        } catch (const korv::Error&) {
            return 0; // full or damaged below the root: refused
        }
    }
    korv::setup::TVFSFile again;
    again.Open(name, true);
    if (again.Tree().FindPath("fuzz\\folder\\new.txt") < 0)
        std::abort();
    return 0;
}
