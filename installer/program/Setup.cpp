// The installer program. Usage:
//   Setup [archive] [--prefix DIR] [--disc DIR]
// With --prefix it runs unattended: no wizard, the install goes below DIR
// (which stands for the root of drive-letter paths and for the user's data
// folder) and message boxes take their default answers when KORV_HEADLESS=1.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "installer/archives/setuparchives.h"
#include "installer/startup.h"
#include "platform/msgbox.h"

int main(int argc, char** argv) {
    korv::setup::TSetupOptions options;
    std::error_code ec;
    options.ProgramFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || options.ProgramFile.empty())
        options.ProgramFile = argv[0];
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--prefix" || a == "--disc") && i + 1 < argc) {
            (a == "--prefix" ? options.Prefix : options.DiscFolder) = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: Setup [archive] [--prefix DIR] [--disc DIR]\n");
            return 2;
        } else {
            options.Args.push_back(a);
        }
    }
    options.Unattended = !options.Prefix.empty();
    korv::setup::SetArchiveUpdater(&korv::setup::SetupArchives());
    if (options.Unattended)
        options.Prefix = std::filesystem::absolute(options.Prefix, ec).lexically_normal().string();
    return korv::setup::SetupMain(options);
}
