/*
 * Installs the world's hooks by handing over to InstallBaseServices.
 */
#include "world/state/world_install.h"

#include "world/economy/base_services.h"

namespace korv {

void InstallWorldHooks() { InstallBaseServices(); }

} // namespace korv
