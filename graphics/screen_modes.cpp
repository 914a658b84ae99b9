/*
 * Fills a table of resolutions from profile integers or built-in defaults and copies the chosen
 * entry into the global ScreenWidth and ScreenHeight. The table starts out as zeros, so it has to
 * be read before a mode is selected, or the screen size becomes 0 x 0. Reading resets the current
 * index but leaves the screen size alone.
 */
#include "graphics/screen_modes.h"

#include "core/cp1252.h"
#include "core/regtree.h"
#include "graphics/pixel_format.h"

namespace korv {

TScreenMode ScreenModes[4];
uint8_t CurrentScreenMode = 1;
void (*ScreenModeChangeHook)() = nullptr;

void ReadScreenModes(const std::string& firstThreeArgs, const TProfileIntReader& readInt) {
    CurrentScreenMode = 1;
    const std::string upper = AsciiUpper(firstThreeArgs);
    if (upper.find("PURN") != std::string::npos)
        ScreenModes[1] = {1024, 768};
    else
        ScreenModes[1] = {readInt("ScreenModeMenuW", 800), readInt("ScreenModeMenuH", 600)};
    ScreenModes[2] = {readInt("ScreenModeVideoW", 640), readInt("ScreenModeVideoH", 480)};
    ScreenModes[3] = {readInt("ScreenModeGameW", 1024), readInt("ScreenModeGameH", 768)};
}

void ReadScreenModes(const std::string& firstThreeArgs) {
    ReadScreenModes(firstThreeArgs, [](const std::string& name, int32_t def) {
        return ProfileRegTree ? ProfileRegTree->ReadInteger(name, def) : def;
    });
}

void SelectScreenMode(uint8_t index) {
    if (index < 1 || index > 3) return; // there are three modes
    ScreenWidth = ScreenModes[index].width;
    ScreenHeight = ScreenModes[index].height;
    CurrentScreenMode = index;
    // Last, so that the hook finds the new size and index in place.
    if (ScreenModeChangeHook) ScreenModeChangeHook();
}

} // namespace korv
