/*
 * Writes a block of bytes to a new, uniquely named file and returns its path, removing the file
 * again when a step after its creation fails.
 */
#include "platform/tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {

std::string WriteTemporaryFile(const std::string& folder, const std::string& stem, const std::vector<uint8_t>& bytes,
                               bool executable) {
    std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + stem + "-XXXXXX";
    // mkstemp replaces the X's in the string's own buffer, so path holds the real name afterwards.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return std::string();
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, or the loop could run forever.
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    if (ok && executable)
        ok = ::fchmod(fd, S_IRWXU) == 0;
    // close stands first so that it runs even after a failure; it can also report a late write
    // error.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return std::string();
    }
    return path;
}

} // namespace korv::platform
