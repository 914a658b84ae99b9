#pragma once
// Research and construction built-ins: what a lab may research and is
// researching, special research and idling, the parts a factory offers,
// vehicle and building costs and checks, the technology tree, a building's
// work status and the weapon of a bunker or turret.
namespace korv {

void RegisterResearchBuiltins();

} // namespace korv
