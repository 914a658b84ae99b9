#pragma once
// The program's shut-down runs in two guarded stages after a normal end and
// after a crash alike: an error in a stage puts "[!] " in front of the crash
// text and skips the rest of that stage, and the next stage still runs.
#include <functional>
#include <string>
#include <vector>

namespace korv {

using TShutdownStep = std::function<void()>;

void RunShutdownStage(std::string& crashText, const std::vector<TShutdownStep>& steps);

} // namespace korv
