#pragma once
// Removing a folder that the install script names. The folder may be one the
// user chose and had filled before: only what the installation wrote goes
// (the files of the uninstall list, the list itself, the uninstaller and
// its icon, and the part files of writes that were cut short), then every
// folder left empty; anything else stays, with the folders that hold it.
// Symbolic links are never followed.
#include <string>
#include <vector>

namespace korv::setup {

// True for a folder that is never removed, nor anything in it: the root,
// the root of the run's drive-letter paths, the home folder, the desktop's
// per-user folders, the program-files and menu folders of the run, and every
// folder that holds one of these. Compared by the local path with "." and
// ".." resolved, and once more with the links on the way resolved.
bool ProtectedFolder(const std::string& folder);

struct TFolderRemoval {
    // Refused before anything was touched: a protected folder, or a name
    // that is a symbolic link (never entered, never removed).
    bool Protected = false;
    bool Link = false;
    // What stayed because the installation did not write it (local paths).
    std::vector<std::string> Kept;
};

// Removes below folder (a local path) what the installation wrote, depth
// first, and every folder that is empty afterwards, folder itself included.
// A symbolic link inside counts as a file: it goes only when the
// installation wrote it. Works in the installer's files (SetupFiles).
TFolderRemoval RemoveInstalledFolder(const std::string& folder);

} // namespace korv::setup
