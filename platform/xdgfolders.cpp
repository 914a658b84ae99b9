#include "platform/xdgfolders.h"

#include <cstdlib>

namespace korv::platform {

std::string DataHomeFolder() {
    std::string folder;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        folder = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        folder = std::string(h) + "/.local/share";
    else
        folder = "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ApplicationsFolder() { return DataHomeFolder() + "applications/"; }

} // namespace korv::platform
