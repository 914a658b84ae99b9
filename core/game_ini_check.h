#pragma once
// What korv.ini or a mod's ini file holds that the program cannot use: a
// line that is no section, key or comment (or holds a byte that is no text),
// a section or key that no reader asks for (a misspelt name is read as
// absent), a key given again (the first line counts), and a value that does
// not read as the number, address or version its key wants. Each such line
// keeps its default.
#include <string>
#include <vector>

namespace korv {

class TIniFile;

// A line's text as a problem shows it: a byte below 32 (but TAB) or 127 as \xNN.
std::string ShownLineText(const std::string& text);

// One text a line, each naming the file's line number and its text.
std::vector<std::string> GameIniProblems(const TIniFile& ini);
// The same for a mod's ini file (mods/<name>.ini), and a file that is
// there but holds no key of [Main] and no damaged line (an empty file).
std::vector<std::string> ModIniProblems(const TIniFile& ini);

} // namespace korv
