/*
 * Forwards the one public install call to the commander's InstallMcCommander.
 */
#include "ai/ai_install.h"

#include "ai/mc_tasks.h"

namespace korv {

void InstallAiHooks() { InstallMcCommander(); }

} // namespace korv
