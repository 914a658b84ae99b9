#pragma once
// The installed mods as the server lists show them: every <program
// folder>/mods/*.ini with its version and display name, and the caption and
// colour of a game's mod beside them.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::multiplayer {

struct TMMList {
    std::string name;        // the ini file's name without extension, lower case
    std::string version;     // [Main] Mod_Ver, "1.0" when missing
    std::string displayName; // [Main] Multi_Name, else Mod, else the name; at most 15 characters
};

extern std::vector<TMMList> InstalledMods;

// Rebuilds InstalledMods from the program folder's mods folder.
void ScanMods();
// The same over a folder of ini files given directly (tests).
void ScanModsIn(const std::string& modsFolder);
// Index of the mod whose name equals the given one (letter case aside); -1
// when none.
int32_t FindMod(const std::string& name);
// Empty without a mod name; else the installed mod's display name (the given
// name when it is not installed), " v", the version and " - ".
std::string ModCaption(const std::string& name, const std::string& version);
// 0 (the default colour) without a mod name or for a mod installed with the
// same version (letter case aside); else red, 0xFF0000.
uint32_t ModColour(const std::string& name, const std::string& version);

} // namespace korv::multiplayer
