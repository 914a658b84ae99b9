#pragma once
// Where the program lives and where it may write.
#include <string>

namespace korv::platform {

// The folder of the running program file, ending in '/'.
const std::string& ProgramFolder();

// The per-user data folder ($XDG_DATA_HOME/korvath, else ~/.local/share/korvath),
// ending in '/'. Created on first use.
const std::string& UserFolder();

// The folder that receives the program's output (logs, error reports, saves,
// profiles): the program folder when it is writable, otherwise the user folder.
// Ends in '/'.
const std::string& OutputFolder();

// Replaces the answers of the three calls above (tests and tools).
void OverrideFolders(const std::string& program, const std::string& user);

// The computer's name, or the empty text when the platform gives none.
std::string ComputerName();

} // namespace korv::platform
