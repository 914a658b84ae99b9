#include "frontend/startup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/instance.h"
#include "core/log.h"
#include "core/random.h"
#include "frontend/datastartup.h"
#include "platform/paths.h"

namespace korv {

int RunKorvFull(int argc, char** argv) {
    SetDotDecimalSeparator();
    SingleInstanceCheck(argc, argv);
    InitDebugLogs();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        for (auto& c : arg) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (arg == "LOG") LogSwitch = 1;
    }
    if (auto code = RunDataStartup(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc))) {
        CloseDebugLogs();
        return *code;
    }
    RandomizeShared();
    SeedRandomStreams(SharedRandSeed);
    std::printf("KorvFull: core start-up done.\n");
    std::printf("  program folder: %s\n", platform::ProgramFolder().c_str());
    std::printf("  output folder:  %s\n", platform::OutputFolder().c_str());
    std::printf("  logging:        %s\n", LogSwitch ? "on (LOG)" : "off");
    std::printf("This build has the core services and the data set-up only; there are no screens and no game yet.\n");
    CloseDebugLogs();
    return 0;
}

} // namespace korv
