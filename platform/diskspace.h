#pragma once
// Free space of the file system that holds a folder.
#include <cstdint>
#include <string>

namespace korv::platform {

// Bytes available to the user on the file system of localPath (statvfs). A
// path that does not exist yet is measured at its nearest existing parent.
// -1 when nothing can be measured.
int64_t FreeDiskSpace(const std::string& localPath);

} // namespace korv::platform
