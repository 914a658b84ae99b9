#include "frontend/startup.h"

#include <cstdio>
#include <string>

#include "core/instance.h"
#include "core/log.h"
#include "core/random.h"
#include "platform/paths.h"

namespace korv {

int RunKorvFull(int argc, char** argv) {
    SingleInstanceCheck(argc, argv);
    InitDebugLogs();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        for (auto& c : arg) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (arg == "LOG") LogSwitch = 1;
    }
    RandomizeShared();
    SeedRandomStreams(SharedRandSeed);
    std::printf("KorvFull: core start-up done.\n");
    std::printf("  program folder: %s\n", platform::ProgramFolder().c_str());
    std::printf("  output folder:  %s\n", platform::OutputFolder().c_str());
    std::printf("  logging:        %s\n", LogSwitch ? "on (LOG)" : "off");
    std::printf("This build has the core services only; there are no screens and no game yet.\n");
    CloseDebugLogs();
    return 0;
}

} // namespace korv
