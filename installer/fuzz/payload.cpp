// Fuzz target: a payload file of any content opened with the installer's
// archive reader, every entry verified and group 1 extracted into a scratch
// folder. Damage must give false or a korv::Error, never a crash, a read
// outside the file or a file outside the folder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/setupglobals.h"
#include "installer/tpak.h"
#include "platform/error.h"
#include "platform/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = "/tmp/korv_fuzz_payload_" + std::to_string(::getpid());
    korv::platform::SetHeadless(true);
    if (FILE* f = std::fopen((base + ".bin").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::filesystem::remove_all(base + ".out");
    std::filesystem::create_directories(base + ".out");
    try {
        korv::setup::TPak pak;
        if (pak.OpenPayload(base + ".bin", false, false)) {
            for (size_t i = 0; i < pak.Count() && i < 64; ++i)
                pak.VerifyEntry(static_cast<int32_t>(i));
            std::vector<uint8_t> content;
            pak.FindEntry("SetupInfo", 0, content);
            pak.ExtractGroup(base + ".out/", 1);
        }
    } catch (const korv::Error&) {
    }
    std::filesystem::remove_all(base + ".out");
    return 0;
}
