#pragma once
// The per-user folders of the desktop's base-directory rules.
#include <string>
#include <vector>

namespace korv::platform {

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; ends in '/'.
std::string DataHomeFolder();
// The folder of the desktop's application menu entries: DataHomeFolder() +
// "applications/".
std::string ApplicationsFolder();
// $HOME ending in '/'; empty when it is not an absolute path.
std::string HomeFolder();
// The folders the desktop keeps for the user, each ending in '/': the home
// folder, the base folders of data, settings, cache and state, the menu
// entries' folder, the desktop folder ($HOME/Desktop unless the user's
// folder list names another) and every folder of that list
// ($XDG_CONFIG_HOME/user-dirs.dirs: documents, downloads, music, ...).
std::vector<std::string> DesktopUserFolders();

} // namespace korv::platform
