#pragma once
// The route-network built-ins: a named area's nodes and roads as a script
// value, and the node hexes to follow through a list of destinations.
namespace korv {

void RegisterWaypointBuiltins();

} // namespace korv
