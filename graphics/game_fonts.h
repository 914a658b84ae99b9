#pragma once
// The game fonts: the names of the font files in the data folder "fonts" and
// the five fonts every text of the game is drawn with (font 0 is the default
// font of new surfaces and controls).
#include <string>
#include <vector>

#include "graphics/font.h"

namespace korv {

inline constexpr int kGameFontCount = 5;
extern TDXFont GameFonts[kGameFontCount];
// The files of the data folder "fonts" over all data paks (ListFonts).
extern std::vector<std::string> FontNames;

void ListFonts();
// Loads the font from "fonts\" + the language code + "\" + name when the data
// has it, else from "fonts\" + name.
void LoadDXFont(TDXFont& font, const std::string& name);
// ListFonts, then the five game fonts (the "Arial Unicode MS" sizes when
// Japanese texts are in use). Runs at start-up and after a language change.
void LoadGameFonts();
// One line for the start-up report: "fonts: 6 files; loaded tahoma_bold_10, ...".
std::string DescribeGameFonts();

} // namespace korv
