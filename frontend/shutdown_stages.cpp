#include "frontend/shutdown_stages.h"

#include <exception>

#include "core/log.h"

namespace korv {

void RunShutdownStage(std::string& crashText, const std::vector<TShutdownStep>& steps) {
    try {
        for (const TShutdownStep& step : steps) step();
    } catch (const std::exception& e) {
        DebugLog(16, std::string("Shut-down stage failed: ") + e.what());
        crashText = "[!] " + crashText;
    }
}

} // namespace korv
