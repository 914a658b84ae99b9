#pragma once
// The last mission built-ins: humans killed per side, an area as lists of
// hexes or of marks, loading a campaign character, regenerating life,
// building footprints (turned, enlarged, taken out of an area), the next
// mission, fog removal, the video over the minimap and the units near a unit.
namespace korv {

void RegisterMissionShapeBuiltins();

} // namespace korv
