// Fuzz target: a VFS archive of any content. Opening either refuses it with
// an error or gives a tree that takes a new file and flushes; the archive is
// then readable again with the file in it. The archive, its working copy and
// its hash file live in a file system in memory: nothing goes to the disk
// per input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/archives/vfsfile.h"
#include "installer/archives/vfstree.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"

namespace {

void Check(korv::platform::TMemoryFileSystem& files, const uint8_t* data, size_t size) {
    const std::string name = "/korv_fuzz/game.vfs";
    files.MakeFolder("/korv_fuzz");
    files.SetFile(name, data, size);
    {
        korv::setup::TVFSFile f(files);
        try {
            f.Open(name, true);
        } catch (const korv::Error&) {
            return;
        }
        const std::string content = "fuzzed content";
        try {
            f.Tree().AddFile("Fuzz\\Folder\\new.txt", reinterpret_cast<const uint8_t*>(content.data()),
                             content.size());
            f.Flush();
        } catch (const korv::Error&) {
            return; // full or damaged below the root: refused
        }
    }
    korv::setup::TVFSFile again(files);
    again.Open(name, true);
    if (again.Tree().FindPath("fuzz\\folder\\new.txt") < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Emptied after every input, so that nothing an input made outlives it.
    static korv::platform::TMemoryFileSystem files;
    Check(files, data, size);
    files.Clear();
    return 0;
}
