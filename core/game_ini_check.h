#pragma once
// What korv.ini holds that the program cannot use: a line that is no
// section, key or comment, a section or key that no reader asks for (a
// misspelt name is read as absent), and a value that does not read as the
// number or address its key wants. Each such line keeps its default.
#include <string>
#include <vector>

namespace korv {

class TIniFile;

// One text a line, each naming the file's line number and its text.
std::vector<std::string> GameIniProblems(const TIniFile& ini);

} // namespace korv
