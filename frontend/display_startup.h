#pragma once
// The display part of the program's run: the settings that choose window or
// full screen and the statistics line, the main window, the message loop
// until the window closes, and the display's clean-up.
#include <string>
#include <vector>

namespace korv {

// Installs the graphics hooks the data set-up calls (before it runs).
void InstallDisplayHooks(const std::vector<std::string>& args);
// Opens the window, runs frames until it is closed, and shuts the display
// down. Returns the message loop's exit code.
int RunDisplay(const std::vector<std::string>& args);

} // namespace korv
