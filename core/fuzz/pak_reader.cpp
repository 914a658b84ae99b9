// Fuzz target: an archive file of any content opened with TPak, every member
// loaded and every WAV member streamed. Damage must give a korv::Error, never
// a crash, a hang or a read outside the file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/pak.h"
#include "core/wavfile.h"
#include "memory_file.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The archive lives in memory (see memory_file.h).
    static const std::string base = "/tmp/korv_fuzz_pak_" + std::to_string(::getpid());
    static korv::fuzz::TMemoryFile archive(base + ".KVP");
    archive.Fill(data, size);
    try {
        korv::TPak pak("Fuzz", "", "|" + base);
        std::vector<std::string> names;
        for (size_t i = 0; i < pak.EntryCount() && i < 64; ++i) names.push_back(pak.Entry(i).Name);
        for (const auto& name : names) {
            try {
                korv::TPakDirEntry info;
                pak.LoadFileWithInfo(name, info);
                if (info.Method == korv::kMethodWav) {
                    auto wav = pak.OpenWavFile(name, true);
                    uint8_t buf[1000];
                    for (int k = 0; wav && k < 4096 && wav->Read(buf, sizeof buf) > 0; ++k) {
                    }
                }
            } catch (const korv::Error&) {
            }
        }
    } catch (const korv::Error&) {
    }
    return 0;
}
