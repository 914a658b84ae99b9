#pragma once
// The data set-up as the program's start-up runs it, with its report.
#include <optional>
#include <string>
#include <vector>

namespace korv {

class TIniFile;

// Runs the pak unit's start and the data set-up, and prints what was loaded.
// Returns an exit code when the program must end now: a developer switch has
// done its work, the texts are missing or damaged (exit code 2, after the
// "Fatal error" box), or the data cannot be opened (the fatal-exit box).
std::optional<int> RunDataStartup(const std::vector<std::string>& args);

// Reads the pak settings of korv.ini, section [Main]: "DeveloperRoot" (the
// folder of the developers' data) and "DiscFolders" (the folders standing for
// the disc, separated by ";"). Relative folders are below the game folder.
void ReadPakSettings(const std::string& iniPath);
// The same from a file already read.
void ReadPakSettings(const TIniFile& ini);

// The missing-archive prompt: text 492 (before the texts are loaded, a line
// naming the archive) in a box with OK and Cancel; OK
// returns for another search, Cancel (the default) ends the program with
// exit code 1.
void PromptMissingPak(const std::string& name);

} // namespace korv
