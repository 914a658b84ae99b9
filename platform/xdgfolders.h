#pragma once
// The per-user folders of the desktop's base-directory rules.
#include <string>

namespace korv::platform {

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; ends in '/'.
std::string DataHomeFolder();
// The folder of the desktop's application menu entries: DataHomeFolder() +
// "applications/".
std::string ApplicationsFolder();

} // namespace korv::platform
