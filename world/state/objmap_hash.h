#pragma once
// The state of objects on the map that the map cells and the object table
// do not hold themselves: the environment element list and the sight
// sources. Part of the world's one state hash.
namespace korv {

class TStateHasher;

void HashEnvironmentAndSight(TStateHasher& h);

} // namespace korv
