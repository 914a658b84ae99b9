/*
 * Works out the user's folders from environment variables, as strings that end in '/' or are empty
 * when unknown. HomeFolder and BaseFolder feed the rest; DesktopUserFolders gathers the results,
 * adds the entries of user-dirs.dirs and drops the empty ones at the end. Nothing is cached or
 * checked on disk, so each call reads the environment again.
 */
#include "platform/xdgfolders.h"

#include <cstdlib>
#include <fstream>

namespace korv::platform {
namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// $NAME when it is an absolute path, else the home folder + fallback.
std::string BaseFolder(const char* name, const char* fallback) {
    if (const char* x = std::getenv(name); x && *x == '/')
        return WithSlash(x);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + fallback;
}

} // namespace

std::string DataHomeFolder() {
    const std::string folder = BaseFolder("XDG_DATA_HOME", ".local/share/");
    // The fallback keeps the result from being empty, so ApplicationsFolder can append to it.
    return folder.empty() ? std::string("/tmp/") : folder;
}

std::string ApplicationsFolder() { return DataHomeFolder() + "applications/"; }

std::string HomeFolder() {
    const char* h = std::getenv("HOME");
    return h && *h == '/' ? WithSlash(h) : std::string();
}

std::vector<std::string> DesktopUserFolders() {
    const std::string home = HomeFolder();
    std::vector<std::string> folders{home,
                                     DataHomeFolder(),
                                     ApplicationsFolder(),
                                     BaseFolder("XDG_CONFIG_HOME", ".config/"),
                                     BaseFolder("XDG_CACHE_HOME", ".cache/"),
                                     BaseFolder("XDG_STATE_HOME", ".local/state/"),
                                     home.empty() ? std::string() : home + "Desktop/"};
    // Lines of the form XDG_<NAME>_DIR="$HOME/<folder>" or "/<folder>".
    std::ifstream list(BaseFolder("XDG_CONFIG_HOME", ".config/") + "user-dirs.dirs");
    for (std::string line; std::getline(list, line);) {
        const size_t eq = line.find("_DIR=\"");
        // The prefix test comes first, so an empty line does not reach back().
        if (line.rfind("XDG_", 0) != 0 || eq == std::string::npos || line.back() != '"')
            continue;
        // For XDG_MUSIC_DIR="$HOME/Music", eq is 9 and the size 27, so the 11 characters from 15
        // on are taken: $HOME/Music.
        std::string value = line.substr(eq + 6, line.size() - eq - 7);
        // The slash after $HOME is skipped because home already ends in one; without a home the
        // value keeps its '$' and is dropped below.
        if (value.rfind("$HOME", 0) == 0 && !home.empty())
            value = home + value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
        if (!value.empty() && value[0] == '/')
            folders.push_back(WithSlash(value));
    }
    std::vector<std::string> known;
    for (const std::string& f : folders)
        if (!f.empty())
            known.push_back(f);
    return known;
}

} // namespace korv::platform
