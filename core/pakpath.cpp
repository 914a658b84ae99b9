/*
 * Turns Windows-style names into paths for the system calls and decides which names may be joined
 * to a folder. DiskPath does the translation for SafeDiskPath, the existence tests and
 * ForceDirectories, so their callers may use either kind of slash. IsSafeRelativeName looks at the
 * text alone and asks nothing of the disk. The forms without a TFileSystem argument work on the
 * host's file system.
 */
#include "core/pakpath.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace korv {
bool IsAbsolutePath(const std::string& p) {
    if (!p.empty() && p[0] == '/') return true;
    // "C:\a" is absolute here, but "C:a" and "C:/a" are not.
    if (p.size() >= 3 && p[1] == ':' && p[2] == '\\') return true;
    return p.size() >= 2 && p[0] == '\\' && p[1] == '\\';
}

bool IsSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
    // A zero byte would end the name early in a system call, which would then see another name
    // than the one checked here.
    if (name.find(':') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Components end at either slash, and only one that is exactly ".." fails: "a\..\b" is
    // refused, "a..b" passes. The bound includes name.size(), where a trailing slash leaves one
    // empty component.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string DiskPath(const std::string& path) { return DiskPath(path, platform::HostFileSystem()); }

std::string DiskPath(const std::string& path, platform::TFileSystem& files) {
    // A drive letter or network share goes through the platform's mapping;
    // one that is not mapped names nothing on this machine.
    if ((path.size() >= 3 && path[1] == ':' && path[2] == '\\') || (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')) {
        // An Error from the mapping is swallowed and the text goes on below, so an unmapped "X:\a"
        // is looked up as the relative path "X:/a".
        try {
            return platform::LocalName(path);
        } catch (const Error&) {
        }
    }
    std::string p = path;
    for (auto& c : p)
        if (c == '\\') c = '/';
    return p.empty() ? p : files.ExistingName(p);
}

std::string SafeDiskPath(const std::string& folder, const std::string& name) {
    return SafeDiskPath(folder, name, platform::HostFileSystem());
}

std::string SafeDiskPath(const std::string& folder, const std::string& name, platform::TFileSystem& files) {
    if (!IsSafeRelativeName(name)) throw Error("Invalid file name: " + name);
    return DiskPath(AddTrailingSlash(folder) + name, files);
}

std::string AddTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path;
    return path + "\\";
}

std::string AddTrailingSlash(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

bool HasPrefixText(const std::string& prefix, const std::string& text) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = prefix[i], b = text[i];
        // Subtracting 32 turns 'a' (97) into 'A' (65). Other characters must match exactly, unlike
        // in PakCompareText, which folds by the Windows-1252 table.
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

std::string ToBackslashes(std::string path) {
    for (auto& c : path)
        if (c == '/') c = '\\';
    return path;
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(DiskPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DiskFileExists(const std::string& path) {
    struct stat st;
    return ::stat(DiskPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) throw Error("ForceDirectories failed");
    std::string p = DiskPath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.size() <= 2 || DirectoryExists(p)) return true;
    const size_t slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // The parent keeps its slash, which the call strips again: "/x/y/z" leads to "/x/y/" and
        // then "/x/". The result is not tested, because a parent that is still missing makes the
        // mkdir below fail.
        const std::string parent = p.substr(0, slash + 1);
        if (parent != p) ForceDirectories(parent);
    }
    // If someone else creates the folder between the test above and this call, mkdir reports
    // EEXIST, which counts as success when a folder is there.
    return ::mkdir(p.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(p));
}

} // namespace korv
