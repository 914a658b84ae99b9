/*
 * Climbs from the path to the nearest name that exists and answers for that one: it must be a
 * folder, on a mount that is not read-only, in which this user may write and search.
 */
#include "platform/folderaccess.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace korv::platform {

bool FolderWritable(const std::string& localPath) {
    if (localPath.empty() || localPath[0] != '/')
        return false;
    std::string at = localPath;
    while (true) {
        while (at.size() > 1 && at.back() == '/')
            at.pop_back();
        struct stat st;
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            struct statvfs vfs;
            if (::statvfs(at.c_str(), &vfs) != 0 || (vfs.f_flag & ST_RDONLY))
                return false;
            return ::access(at.c_str(), W_OK | X_OK) == 0;
        }
        if (at == "/")
            return false;
        const size_t slash = at.rfind('/');
        // /srv/a becomes /srv; there the slash is at 0, so the root comes next.
        at = slash == 0 ? std::string("/") : at.substr(0, slash);
    }
}

} // namespace korv::platform
