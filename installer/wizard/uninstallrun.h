#pragma once
// The uninstaller's work: the files of install.log, its folders from the
// last to the first (only when empty), its registry values, the uninstall
// key and install.log itself, with the progress texts of the working page.
//
// What an altered install.log can reach is bounded: files and folders are
// removed only inside the recorded install folder and the menu folder, and
// never through a symbolic link (a link itself may go, never what it names);
// the home folder, the root and the desktop's folders are never removed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv::setup {

struct TUninstallView {
    std::function<void(const std::u16string& text)> Status;
    std::function<void(int32_t position, int32_t maximum)> Gauge;
};

// True when path (local, absolute) lies inside one of the roots (or is one)
// after its "." and ".." are resolved by name, and no folder between the
// root and the path's last component is a symbolic link.
bool InsideUninstallRoots(const std::string& path, const std::vector<std::string>& roots);

// The install folder (local, '/' at its end) and the menu folder.
std::vector<std::string> UninstallRoots();

// The registry key of the uninstall entry of a short title.
std::string UninstallKeyPath(const std::string& shortTitle);
// The uninstaller's desktop entry, written by the build of the uninstaller
// and removed by the uninstall.
std::string UninstallerDesktopEntryPath();

// Runs the whole uninstall on the calling thread.
void RunUninstall(const TUninstallView& view);

} // namespace korv::setup
