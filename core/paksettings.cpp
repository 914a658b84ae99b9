/*
 * Keeps the mount folders and the developer root behind one mutex and returns copies, so a later
 * setter cannot change what a caller already holds.
 */
#include "core/paksettings.h"

#include <mutex>

#include "core/pak.h"
#include "core/pakpath.h"

namespace korv {
namespace {

std::mutex g_lock;
std::vector<std::string> g_mountFolders;
std::string g_developerRoot;

} // namespace

std::vector<std::string> PakMountFolders() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_mountFolders;
}

void SetPakMountFolders(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> l(g_lock);
    for (auto& f : folders) f = AddTrailingSlash(f);
    g_mountFolders = std::move(folders);
}

std::string PakDeveloperRoot() {
    {
        // The lock ends with this block, so it is not held while GameFolder runs.
        std::lock_guard<std::mutex> l(g_lock);
        if (!g_developerRoot.empty()) return g_developerRoot;
    }
    return GameFolder();
}

std::string DeveloperRootSetting() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_developerRoot;
}

void SetPakDeveloperRoot(std::string folder) {
    std::lock_guard<std::mutex> l(g_lock);
    // An empty folder must stay empty: AddTrailingSlash would make it "/", which PakDeveloperRoot
    // would take for a root that was set.
    g_developerRoot = folder.empty() ? folder : AddTrailingSlash(folder);
}

} // namespace korv
