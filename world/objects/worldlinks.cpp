/*
 * Holds the mission globals and the active links pointer, which starts at a static default and
 * returns there on null.
 */
#include "world/objects/worldlinks.h"

namespace korv {

int32_t MissionNumber = 0;
bool MissionOfCampaign = false;

namespace {
TWorldLinks g_none;
TWorldLinks* g_links = &g_none;
} // namespace

bool TWorldLinks::MissionNamesCampaign() { return MissionOfCampaign; }

TWorldLinks& WorldLinks() { return *g_links; }
void SetWorldLinks(TWorldLinks* links) { g_links = links != nullptr ? links : &g_none; }

} // namespace korv
