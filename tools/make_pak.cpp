// Builds a pak archive from a folder with the game's own pak builder.
//
//   make_pak <source folder> <archive path without .KVP>
//
// Every file below the folder becomes a member named by its path relative to
// the folder; relative paths are taken from the current directory. The new
// archive replaces an existing one of that name only once it is complete: a
// build that fails or is interrupted leaves the old archive as it was.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "platform/error.h"

int main(int argc, char** argv) {
    using namespace korv;
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pak <source folder> <archive path without .KVP>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string archive = argv[2];
    int code = 0;
    try {
        const fs::path target = fs::absolute(archive + ".KVP");
        if (fs::is_directory(argv[1])) fs::create_directories(target.parent_path());
        BuildPakArchive(argv[1], archive);
        TPak pak("make_pak", "", "|" + fs::absolute(archive).string());
        std::printf("make_pak: %s.KVP, %zu files\n", archive.c_str(), pak.EntryCount());
    } catch (const Error& e) {
        std::fprintf(stderr, "make_pak: %s\n", e.what());
        code = 1;
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "make_pak: %s\n", e.what());
        code = 1;
    }
    CloseDebugLogs();
    return code;
}
