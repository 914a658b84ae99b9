#include "frontend/datastartup.h"

#include <cstdio>
#include <cstdlib>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/log.h"
#include "core/pak.h"

namespace korv {

std::optional<int> RunDataStartup(const std::vector<std::string>& args) {
    PakUnitStart();
    // The unit's finalisation: the paks close before the pak unit's own
    // globals go away at exit.
    std::atexit([] { DataSetupShutdown(); });
    TDataSetupReport report;
    std::optional<int> code;
    try {
        code = DataSetup(args, &report);
    } catch (const TextsFileError& e) {
        FatalTextError(e.text());
    } catch (const Error& e) {
        FatalExitBox(e.text());
    }
    if (code) return code;
    std::printf("KorvFull: data set-up done (game folder %s).\n", GameFolder().c_str());
    for (const auto& line : report.lines) std::printf("  %s\n", line.c_str());
    return std::nullopt;
}

} // namespace korv
