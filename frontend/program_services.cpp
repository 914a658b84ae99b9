/*
 * Holds the single program-wide service table, copied in whole and read by reference.
 */
#include "frontend/program_services.h"

namespace korv {

namespace {
TProgramServices g_services;
} // namespace

void SetProgramServices(const TProgramServices& services) { g_services = services; }
const TProgramServices& ProgramServices() { return g_services; }

} // namespace korv
