#pragma once
// Campaign character and variable built-ins over the campaign store.
#include <string>

namespace korv {

// A campaign file name a script may give: letters, digits, "_" and "-".
bool IsPlainCampaignName(const std::string& name);

// Binds OpenCampaignFile .. RewardPeople.
void RegisterCampaignBuiltins();

} // namespace korv
