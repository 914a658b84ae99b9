#pragma once
// The look of the interface as data: the positions and sizes of panels and
// controls from Interface\ui.txt, and the colours and fonts of every kind of
// text from Interface\UIColors.txt, with their lookups.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class TDXFont;

// 0 Alien; 1, 2, 3 the three sides' interfaces at 1024 pixels wide, 4 to 6 at 800, 7 to 9 at 640.
extern int32_t InterfaceKind;

struct tuiparamrow {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint8_t present = 0;
};
struct tuiparam {
    int32_t count = 0;
    std::array<tuiparamrow, 10> rows{};
};

struct TColorParam {
    std::array<int32_t, 4> colour{}; // default, side 1, side 2, side 3
    std::array<std::string, 4> font; // the same order
};

// Reading: the whole file's text. Raise korv::Error naming the line on bad data.
void ParseUIParameters(std::string_view text);
void ParseUIColors(std::string_view text);
// The same from the data paks; a missing file raises the text reader's I/O error.
void LoadUIParameters();
void LoadUIColors();
// Write the lists back (developer tools) to the file the data came from.
void SaveUIParameters();
void SaveUIColors();
std::string UIParametersText();
std::string UIColorsText();
// Empties both lists (tests, a mod change).
void ClearUISettings();

// Raises "Unknown UI parameter "name"" for a missing name.
const tuiparam& GetUIParameter(const std::string& name);
// Raises "Unknown color: "name"" for a missing name.
int32_t GetUIColor(const std::string& name);
const TDXFont* GetUIColorFont(const std::string& name, int32_t& colour);
std::string GetUIColorFontName(const std::string& name, int32_t kind);
// A named colour entry to change in place (the developer colour dialog); nullptr when unknown.
TColorParam* FindUIColorEntry(const std::string& name);
// The layer text of the map view and the sequences writes in the font of the
// colour entry "GameScreen Vypisy text" (its colour is not used); without the
// entry in the first game font.
void InitGameTextFontFromColours();
// The numbered colour rows (the developer colour dialog).
extern std::array<TColorParam, 256> NumberedColors;

// The names the lists hold, in file order.
std::vector<std::string> UIParameterNames();
std::vector<std::string> UIColorNames();

// The program's first three arguments run together (the screen modes read them).
extern std::string ScreenModeArguments;

// The display part of start-up: interface kind 1, both lists, the gamma
// settings and the screen modes.
void InitInterfaceSettings();

} // namespace korv
