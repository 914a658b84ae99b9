#pragma once
// Interface\Buttons.txt: where each command icon stands in the command
// panel's grid and which row of the button picture shows it. Each line is
// three whole numbers (cell, half, picture row) and the icon's name:
//
//   5 2 17 Move
//
// Cells count from 1, three to a row; half 1 is the cell's left half, 2
// its right half, 0 the whole cell. Names are matched ignoring letter case;
// a name the table does not know is skipped. A later line for an icon
// overrides an earlier one; icons no line names get no button.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr const char* kButtonsFileName = "Interface\\Buttons.txt";

// One placement as read.
struct TButtonLine {
    int32_t cell = 0, half = 0, row = 0;
    std::string name;
};

// Reads every line of the file's bytes; a bad number, a cell outside
// 1..99, a half outside 0..2 or a row below -1 raises an error naming the line.
std::vector<TButtonLine> ParseButtonsText(const std::vector<uint8_t>& bytes);
// Places the icons of the lines in the icon table (and enables them).
void ApplyButtonLines(const std::vector<TButtonLine>& lines);
// Reads Interface\Buttons.txt through the data files (a mod's copy first)
// and places its icons; a missing file raises.
void LoadButtonsFile();

} // namespace korv
