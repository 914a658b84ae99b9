#pragma once
// Whether an install may go to a folder.
#include <string>

namespace korv::platform {

// True when the folder, or the nearest existing folder above it when it does
// not exist yet, is a folder this user may create files in, on a file
// system mounted for writing.
bool FolderWritable(const std::string& localPath);

} // namespace korv::platform
