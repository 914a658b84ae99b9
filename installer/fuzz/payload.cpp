// Fuzz target: a payload file of any content opened with the installer's
// archive reader, every entry verified and group 1 extracted into a folder.
// Damage must give false or a korv::Error, never a crash, a read outside the
// file or a file outside the folder. The payload and what is extracted live
// in a file system in memory: nothing goes to the disk per input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "installer/tpak.h"
#include "installer/uninstalllist.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"
#include "platform/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static korv::platform::TMemoryFileSystem files;
    const std::string payload = "/korv_fuzz/payload.bin";
    const std::string folder = "/korv_fuzz/out/";
    korv::platform::SetHeadless(true);
    files.Clear();
    files.MakeFolder("/korv_fuzz");
    files.MakeFolder(folder);
    files.SetFile(payload, data, size);
    // The extracted files are recorded for the uninstaller: a list of every
    // run's files would grow without end.
    korv::setup::UninstallList().Clear();
    try {
        korv::setup::TPak pak(files);
        if (pak.OpenPayload(payload, false, false)) {
            for (size_t i = 0; i < pak.Count() && i < 64; ++i)
                pak.VerifyEntry(static_cast<int32_t>(i));
            std::vector<uint8_t> content;
            pak.FindEntry("SetupInfo", 0, content);
            pak.ExtractGroup(folder, 1);
        }
    } catch (const korv::Error&) {
    }
    for (const std::string& name : files.FileNames())
        if (name != payload && name.compare(0, folder.size(), folder) != 0)
            std::abort(); // a file outside the folder
    return 0;
}
