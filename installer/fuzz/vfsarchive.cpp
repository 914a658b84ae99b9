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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static korv::platform::TMemoryFileSystem files;
    const std::string name = "/korv_fuzz/game.vfs";
    files.Clear();
    files.MakeFolder("/korv_fuzz");
    files.SetFile(name, data, size);
    {
        korv::setup::TVFSFile f(files);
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
    korv::setup::TVFSFile again(files);
    again.Open(name, true);
    if (again.Tree().FindPath("fuzz\\folder\\new.txt") < 0)
        std::abort();
    return 0;
}
