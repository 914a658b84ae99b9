#pragma once
// Settings the pak code reads. Each is one small function, so that the
// values can come from korv.ini or the settings store once those are read at
// start-up; until something sets them they keep the defaults below.
#include <string>
#include <vector>

namespace korv {

// Folders standing for the installation disc: a linked archive missing on
// the hard disk is looked for at the root of each, in order. Default: none.
std::vector<std::string> PakMountFolders();
void SetPakMountFolders(std::vector<std::string> folders);

// The folder standing for the developers' data drive, under which the pak
// building switches find their sources ("xichted/data", "sound/dialogs",
// "gamedata/..."). Default: the game folder.
std::string PakDeveloperRoot();
void SetPakDeveloperRoot(std::string folder);
// The folder as set (with its trailing slash), empty when korv.ini gives none:
// the interface developer tools write only there.
std::string DeveloperRootSetting();

} // namespace korv
