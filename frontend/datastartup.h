#pragma once
// The data set-up as the program's start-up runs it, with its report.
#include <optional>
#include <string>
#include <vector>

namespace korv {

// Runs the pak unit's start and the data set-up, and prints what was loaded.
// Returns an exit code when the program must end now: a developer switch has
// done its work, the texts are missing or damaged (exit code 2, after the
// "Fatal error" box), or the data cannot be opened (the fatal-exit box).
std::optional<int> RunDataStartup(const std::vector<std::string>& args);

} // namespace korv
