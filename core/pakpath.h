#pragma once
// Path helpers of the pak unit. Names inside archives and data files are
// Windows-style (backslashes, any letter case); DiskPath turns them into a
// path on this machine.
#include <string>

namespace korv::platform {
class TFileSystem;
}

namespace korv {

// True for "X:\..." and "\\..." (the Windows absolute forms) and for "/...".
bool IsAbsolutePath(const std::string& path);
// A name that may be joined to a folder: not empty, not absolute, no drive or
// ":" anywhere, and no ".." component.
bool IsSafeRelativeName(const std::string& name);
// The path on disk: backslashes become slashes and each component that does
// not exist as spelled is matched without regard to case against the folder's
// entries (platform::FindExistingName); components that match nothing are
// kept as spelled. A drive letter or share goes through the platform's
// mapping; an unmapped one names nothing.
std::string DiskPath(const std::string& path);
// The same, with the components matched in a file system of its own (the
// one an archive is read from or built in): a file system in memory keeps
// its names as spelled and asks nothing of the disk.
std::string DiskPath(const std::string& path, platform::TFileSystem& files);

// folder + name as a disk path, for a name read from an archive or a data
// file (a member of a saved game being extracted, an archive named by a
// campaign). Raises "Invalid file name: " + name unless IsSafeRelativeName.
std::string SafeDiskPath(const std::string& folder, const std::string& name);
// The same, the path's components matched in a file system of its own.
std::string SafeDiskPath(const std::string& folder, const std::string& name, platform::TFileSystem& files);

// The path with one trailing "\" (the empty path gives "\").
std::string AddTrailingBackslash(const std::string& path);
// The path with one trailing "/".
std::string AddTrailingSlash(const std::string& path);
// True when text begins with prefix, ASCII letters compared without case.
bool HasPrefixText(const std::string& prefix, const std::string& text);
// The path with every "/" replaced by "\".
std::string ToBackslashes(std::string path);

bool DirectoryExists(const std::string& path);
bool DiskFileExists(const std::string& path);
// Creates a folder and its missing parents. The empty path raises
// "ForceDirectories failed"; an existing folder gives true.
bool ForceDirectories(const std::string& path);

} // namespace korv
