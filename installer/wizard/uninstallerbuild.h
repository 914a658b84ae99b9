#pragma once
// The end of an install and of an uninstall: registering the uninstaller
// and building it from the installer's own program and the payload's
// uninstall material, and starting the finaliser that deletes the
// uninstaller once it has ended.
#include <string>

namespace korv::setup {

// The installer's own program file (set by the program at start).
void SetOwnProgramFile(const std::string& path);
const std::string& OwnProgramFile();

// The uninstall entry in the settings store; then, when the payload has
// entries, the uninstaller in the install folder: the program without its
// payload, and a payload of every group-0 "UNINSTALL_" entry under the rest
// of its name (the icon excepted, which goes beside the uninstaller with a
// desktop entry for it) and the setup information in uninstall mode. All
// written from memory; nothing passes through the temporary folder.
void RegisterUninstallAndBuild();

// Writes the payload's "FINALISE.EXE" to a fresh file in the temporary
// folder and starts it with this program's path. With wait set, returns
// once the finaliser has ended (an unattended run). False when it could not
// be started.
bool RunFinalise(bool wait);

} // namespace korv::setup
