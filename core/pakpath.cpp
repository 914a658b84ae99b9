#include "core/pakpath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/pakformat.h"
#include "platform/error.h"

namespace korv {
namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// The entry of folder whose name equals component without regard to case.
bool MatchInFolder(const std::string& folder, const std::string& component, std::string& found) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (PakSameText(e->d_name, component)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

} // namespace

bool IsAbsolutePath(const std::string& p) {
    if (!p.empty() && p[0] == '/') return true;
    if (p.size() >= 3 && p[1] == ':' && p[2] == '\\') return true;
    return p.size() >= 2 && p[0] == '\\' && p[1] == '\\';
}

bool IsSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
    if (name.find(':') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string DiskPath(const std::string& path) {
    std::string p = path;
    for (auto& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || Exists(p)) return p;
    // Walk the components, matching each without regard to case.
    std::string out = p[0] == '/' ? "/" : "";
    size_t start = p[0] == '/' ? 1 : 0;
    bool missing = false;
    while (start < p.size()) {
        size_t end = p.find('/', start);
        const bool last = end == std::string::npos;
        if (last) end = p.size();
        std::string comp = p.substr(start, end - start);
        if (!comp.empty()) {
            std::string found;
            if (!missing && !Exists(out + comp) && MatchInFolder(out, comp, found)) comp = found;
            else if (!Exists(out + comp)) missing = true;
            out += comp;
        }
        if (!last) out += '/';
        start = end + 1;
    }
    return out;
}

std::string SafeDiskPath(const std::string& folder, const std::string& name) {
    if (!IsSafeRelativeName(name)) throw Error("Invalid file name: " + name);
    return DiskPath(AddTrailingSlash(folder) + name);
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
        const std::string parent = p.substr(0, slash + 1);
        if (parent != p) ForceDirectories(parent);
    }
    return ::mkdir(p.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(p));
}

} // namespace korv
