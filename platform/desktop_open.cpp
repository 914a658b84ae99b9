/*
 * Searches the PATH folders in order for an executable regular file named xdg-open and starts it
 * on the document through the caller's child object. PATH is read again on each call, and an empty
 * result means that nothing is started.
 */
#include "platform/desktop_open.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {

std::string DesktopOpener() {
    const char* path = std::getenv("PATH");
    const std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    while (from <= list.size()) {
        size_t to = list.find(':', from);
        if (to == std::string::npos)
            to = list.size();
        const std::string folder = list.substr(from, to - from);
        // Steps past the colon; after the last entry this exceeds the size and ends the loop. With
        // "/a:/b", from goes 0, 3, 6 against a size of 5.
        from = to + 1;
        // Only absolute folders: a relative PATH entry would depend on the
        // folder the installer was started in.
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + "xdg-open";
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

bool OpenWithDesktop(TChildProcess& child, const std::string& file) {
    const std::string opener = DesktopOpener();
    return !opener.empty() && child.Start(opener, {file});
}

} // namespace korv::platform
