#pragma once
// The three screen modes (1 = menus, 2 = video playback, 3 = game) and the
// selection of one of them.
#include <cstdint>
#include <functional>
#include <string>

namespace korv {

struct TScreenMode {
    int32_t width = 0;
    int32_t height = 0;
};

// Index 0 is not used.
extern TScreenMode ScreenModes[4];
extern uint8_t CurrentScreenMode;

// Called after a mode was selected (the display re-creates its surfaces).
extern void (*ScreenModeChangeHook)();

// Reads an integer profile value with its default.
using TProfileIntReader = std::function<int32_t(const std::string& name, int32_t def)>;

// Fills the table from the profile values; the menus get 1024 x 768 when the
// upper-cased first three command-line arguments, run together, hold "PURN".
void ReadScreenModes(const std::string& firstThreeArgs, const TProfileIntReader& readInt);

// The same from the current profile's settings tree (defaults without one).
void ReadScreenModes(const std::string& firstThreeArgs);

// ScreenWidth/ScreenHeight take the entry, then the change hook runs.
void SelectScreenMode(uint8_t index);

} // namespace korv
