// A small command-line door to the pak code for the independent format check
// (tests/pak_check.py) and for making the fuzz seed corpora.
//
//   pak_check_tool build <source folder> <archive path without .KVP>
//       builds the archive afresh (relative paths from the current directory)
//   pak_check_tool dump <archive path without .KVP> <output folder>
//       prints "TAG <tag>", "OFFICIAL <0|1>" and one "ENTRY <index> <method>
//       <size> <stored size> <name>" line per member; writes each member's
//       decoded bytes to <index>.bin and, for WAV members, the PCM the stream
//       reader delivers to <index>.pcm
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/wavfile.h"
#include "platform/error.h"

using namespace korv;

static void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pak_check_tool build|dump <a> <b>\n");
        return 2;
    }
    const std::string mode = argv[1];
    try {
        if (mode == "build") {
            BuildPakArchive(argv[2], argv[3]);
            return 0;
        }
        if (mode == "dump") {
            TPak pak("Check", "", std::string("|") + argv[2]);
            const std::string out = std::string(argv[3]) + "/";
            std::printf("TAG %s\nOFFICIAL %d\n", pak.Tag().c_str(), pak.Official() ? 1 : 0);
            std::vector<TPakDirEntry> entries;
            for (size_t i = 0; i < pak.EntryCount(); ++i) entries.push_back(pak.Entry(i));
            for (size_t i = 0; i < entries.size(); ++i) {
                const TPakDirEntry& e = entries[i];
                std::printf("ENTRY %zu %d %d %d %s\n", i, e.Method, e.Size, e.StoredSize, e.Name.c_str());
                auto data = pak.LoadFileData(e.Name);
                WriteFile(out + std::to_string(i) + ".bin", data ? *data : std::vector<uint8_t>{});
                if (e.Method == kMethodWav) {
                    auto wav = pak.OpenWavFile(e.Name, false);
                    std::vector<uint8_t> pcm, buf(777);
                    while (wav) {
                        const int32_t n = wav->Read(buf.data(), static_cast<int32_t>(buf.size()));
                        if (n == 0) break;
                        pcm.insert(pcm.end(), buf.begin(), buf.begin() + n);
                    }
                    WriteFile(out + std::to_string(i) + ".pcm", pcm);
                }
            }
            return 0;
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
