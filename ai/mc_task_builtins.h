#pragma once
// The built-ins through which a mission script creates the computer
// commander's tasks (one for each of the ten kinds) and changes a registry's
// options, and those that configure a running skirmish task.
namespace korv {

void RegisterMcTaskBuiltins();

} // namespace korv
