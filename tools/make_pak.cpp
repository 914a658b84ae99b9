// Builds a pak archive from a folder with the game's own pak builder.
//
//   make_pak <source folder> <archive path without .KVP>
//
// Every file below the folder becomes a member named by its path relative to
// the folder. An existing archive of that name is replaced.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "core/pak.h"
#include "platform/error.h"

int main(int argc, char** argv) {
    using namespace korv;
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pak <source folder> <archive path without .KVP>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string archive = argv[2];
    try {
        const fs::path target = archive + ".KVP";
        if (!target.parent_path().empty()) fs::create_directories(target.parent_path());
        std::error_code ec;
        fs::remove(target, ec);
        std::string source = fs::absolute(argv[1]).string();
        if (source.back() != '/') source += '/';
        TPak pak("make_pak", source, "|" + fs::absolute(archive).string());
        std::printf("make_pak: %s.KVP, %zu files\n", archive.c_str(), pak.EntryCount());
    } catch (const Error& e) {
        std::fprintf(stderr, "make_pak: %s\n", e.what());
        return 1;
    }
    CloseDebugLogs();
    return 0;
}
