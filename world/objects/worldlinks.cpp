#include "world/objects/worldlinks.h"

namespace korv {

namespace {
TWorldLinks g_none;
TWorldLinks* g_links = &g_none;
} // namespace

TWorldLinks& WorldLinks() { return *g_links; }
void SetWorldLinks(TWorldLinks* links) { g_links = links != nullptr ? links : &g_none; }

} // namespace korv
