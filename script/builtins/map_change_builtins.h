#pragma once
// Map change and side vision built-ins: the switch to the next map of a
// campaign, quitting, the sight slot each side looks through, fog of war on
// and off, and whether a side is still building.
#include <string>

namespace korv {

// A file name a script gives stays inside its folder: not empty, no ".."
// part, no absolute name and no drive.
bool IsNameInsideFolder(const std::string& name);

void RegisterMapChangeBuiltins();

} // namespace korv
