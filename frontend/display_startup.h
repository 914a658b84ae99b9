#pragma once
// The display part of the program's run: the settings that choose window or
// full screen and the statistics line, the main window, the message loop
// until the window closes, and the display's clean-up.
#include <string>
#include <vector>

namespace korv {

// The first arguments, which the screen-mode messages name.
void SetScreenModeArguments(const std::vector<std::string>& args);
// Opens the window, shows the first screen and runs frames until the window
// is closed. Returns the message loop's exit code.
int RunDisplay(const std::vector<std::string>& args);
// The display's share of the shut-down (nothing when no window was opened):
// after a normal end the game interface, surfaces, window and toolkit go;
// after a crash only the display mode is given back.
void ShutdownWindow(bool normalEnd);

} // namespace korv
