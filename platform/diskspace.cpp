/*
 * Asks statvfs about the path and, on any failure, climbs one parent at a time until an answer
 * comes or "/" or "." has failed too.
 */
#include "platform/diskspace.h"

#include <sys/statvfs.h>

namespace korv::platform {

int64_t FreeDiskSpace(const std::string& localPath) {
    std::string path = localPath.empty() ? std::string(".") : localPath;
    for (;;) {
        struct statvfs st{};
        if (::statvfs(path.c_str(), &st) == 0)
            return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        // A missing "/a/b/" is tried next as "/a", then "/"; a missing relative "a" falls back to
        // ".".
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            if (path == ".")
                return -1;
            path = ".";
        } else if (slash == 0) {
            if (path == "/")
                return -1;
            path = "/";
        } else {
            path.resize(slash);
        }
    }
}

} // namespace korv::platform
