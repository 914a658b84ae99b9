/*
 * Works out the program, user and output folders, and turns Windows-style names into local paths
 * whose spelling matches what is on disk. The folders are resolved on first request and kept until
 * OverrideFolders resets them. Drives and shares live in separate tables under their own lock, and
 * must be mapped before LocalName can use them. The name functions split a name into components
 * and end in ResolveParts, which looks each one up in turn.
 */
#include "platform/paths.h"
#include "platform/xdgfolders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/error.h"

namespace korv::platform {
namespace {

// Guards the folder texts and g_resolved. Resolve does not lock, so its callers must already hold
// this.
std::mutex g_lock;
std::string g_program;
std::string g_user;
std::string g_output;
bool g_resolved = false;

std::string WithSlash(std::string s) {
    // An empty text becomes "/", the root, so callers for whom empty means unset or relative test
    // for that first.
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string FindProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the executable, the current folder stands in for the program
    // folder.
    if (ec) return WithSlash(std::filesystem::current_path().string());
    return WithSlash(exe.parent_path().string());
}

std::string FindUserFolder() { return WithSlash(DataHomeFolder() + "korvath"); }

// Creating a file in a folder needs both write and search permission on it.
bool Writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

void Resolve() {
    if (g_resolved) return;
    // A text that is already filled in, such as an override, is kept; just the empty ones are
    // looked up.
    if (g_program.empty()) g_program = FindProgramFolder();
    if (g_user.empty()) g_user = FindUserFolder();
    if (Writable(g_program)) {
        g_output = g_program;
    } else {
        std::error_code ec;
        // The error code overload reports failure without throwing, and the user folder becomes
        // the output folder either way.
        std::filesystem::create_directories(g_user, ec);
        g_output = g_user;
    }
    g_resolved = true;
}

} // namespace

const std::string& ProgramFolder() {
    std::lock_guard<std::mutex> l(g_lock);
    Resolve();
    return g_program;
}

const std::string& UserFolder() {
    std::lock_guard<std::mutex> l(g_lock);
    Resolve();
    std::error_code ec;
    // Resolve creates this folder only when the program folder is not writable, so it is made here
    // for the other case.
    std::filesystem::create_directories(g_user, ec);
    return g_user;
}

const std::string& OutputFolder() {
    std::lock_guard<std::mutex> l(g_lock);
    Resolve();
    return g_output;
}

void OverrideFolders(const std::string& program, const std::string& user) {
    std::lock_guard<std::mutex> l(g_lock);
    g_program = program.empty() ? std::string() : WithSlash(program);
    g_user = user.empty() ? std::string() : WithSlash(user);
    // The next request fills in cleared folders and chooses the output folder again.
    g_resolved = false;
}

std::string ComputerName() {
    // The last byte is held back and stays zero, so the name is terminated even if it was cut.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

} // namespace korv::platform

namespace korv::platform {
namespace {

std::mutex g_driveLock;
// Indexed by letter, so 'C' is entry 2. An empty entry is an unmapped drive; others end in '/'.
std::string g_drives[26];
std::vector<std::pair<std::string, std::string>> g_shares; // "SERVER\SHARE" upper-cased, folder

bool IsSep(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(const std::string& n) {
    return n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'));
}

std::vector<std::string> SplitComponents(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (IsSep(c)) {
            // Runs of separators give no empty components: "\\SRV\Data\" yields "SRV" and "Data".
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

bool Exists(const std::string& p) {
    // lstat does not follow links, so a link with a missing target still counts as existing.
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// The on-disk spelling of one component inside dir, or the empty text.
std::string MatchInFolder(const std::string& dir, const std::string& comp) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        // Folder order is not defined, so the smallest name in byte order wins: for "readme",
        // "README" is taken before "Readme".
        if (EqualNoCaseAscii(n, comp) && (best.empty() || n < best)) best = n;
    }
    ::closedir(d);
    return best;
}

// Resolves the components below base (which is "" or ends in '/').
std::string ResolveParts(const std::string& base, const std::vector<std::string>& parts, bool trailingSlash) {
    std::string out = base;
    // Once a component is missing, nothing below it can be matched, so the rest keeps the spelling
    // given. This lets a caller name a file yet to be created.
    bool found = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string comp = parts[i];
        if (found && comp != "." && comp != "..") {
            // An exact spelling wins over other matches and saves reading the folder. With base
            // "/g/" holding "Data", the parts "DATA" and "new.txt" become "/g/Data/new.txt" if no
            // such file exists.
            if (!Exists(out + comp)) {
                std::string m = MatchInFolder(out, comp);
                if (m.empty()) {
                    found = false;
                } else {
                    comp = m;
                }
            }
        }
        out += comp;
        if (i + 1 < parts.size() || trailingSlash) out += '/';
    }
    return out;
}

} // namespace

void MapDrive(char letter, const std::string& folder) {
    const char up = FoldAscii(letter);
    // This check also keeps the index into g_drives within 0 to 25.
    if (up < 'A' || up > 'Z') throw Error("Invalid drive letter");
    std::lock_guard<std::mutex> l(g_driveLock);
    g_drives[up - 'A'] = folder.empty() ? std::string() : WithSlash(folder);
}

void MapNetworkShare(const std::string& share, const std::string& folder) {
    const auto parts = SplitComponents(share);
    if (share.size() < 2 || !IsSep(share[0]) || !IsSep(share[1]) || parts.size() != 2)
        throw Error("Invalid network share: " + share);
    std::string key = parts[0] + "\\" + parts[1];
    for (auto& c : key) c = FoldAscii(c);
    std::lock_guard<std::mutex> l(g_driveLock);
    // Mapping a share again replaces its entry; an empty folder just removes it.
    std::erase_if(g_shares, [&](const auto& e) { return e.first == key; });
    if (!folder.empty()) g_shares.emplace_back(key, WithSlash(folder));
}

std::string FindExistingName(const std::string& localName) {
    if (localName.empty()) return localName;
    // Only '/' separates components here, so a backslash remains part of a file name.
    const bool absolute = localName[0] == '/';
    const bool trailing = localName.back() == '/';
    std::vector<std::string> parts;
    std::string cur;
    for (char c : localName) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return ResolveParts(absolute ? "/" : "", parts, trailing && !parts.empty());
}

std::string LocalName(const std::string& windowsName) {
    const std::string& n = windowsName;
    // System calls stop at a zero byte and would open a different, shorter name.
    if (n.find('\0') != std::string::npos) throw Error("Invalid file name");
    std::string base;
    std::string rest = n;
    if (n.size() >= 2 && IsSep(n[0]) && IsSep(n[1])) {
        auto parts = SplitComponents(n);
        // With fewer than two components the key stays empty and matches nothing, so the throw
        // below comes before the erase of two parts.
        std::string key = parts.size() >= 2 ? parts[0] + "\\" + parts[1] : std::string();
        for (auto& c : key) c = FoldAscii(c);
        {
            std::lock_guard<std::mutex> l(g_driveLock);
            for (const auto& e : g_shares)
                if (!key.empty() && e.first == key) base = e.second;
        }
        if (base.empty()) throw Error("Network share is not mapped to a folder: " + n);
        parts.erase(parts.begin(), parts.begin() + 2);
        const bool trailing = IsSep(n.back()) && !parts.empty();
        return ResolveParts(base, parts, trailing);
    }
    if (HasDriveLetter(n)) {
        const char up = FoldAscii(n[0]);
        {
            std::lock_guard<std::mutex> l(g_driveLock);
            // The folder is copied under the lock, so the disk lookups run without holding it.
            base = g_drives[up - 'A'];
        }
        if (base.empty()) throw Error(std::string("Drive ") + up + ": is not mapped to a folder: " + n);
        // Leading separators are dropped later, so "C:a.txt" and "C:\a.txt" both start at the
        // mapped folder.
        rest = n.substr(2);
    } else if (!n.empty() && n[0] == '\\') {
        throw Error("File name starts at the root of a drive: " + n);
    } else if (!n.empty() && n[0] == '/') {
        // A single leading '/' marks a local absolute path; two separators were already handled as
        // a share.
        base.assign(1, '/');
    }
    const bool trailing = !rest.empty() && IsSep(rest.back());
    const auto parts = SplitComponents(rest);
    return ResolveParts(base, parts, trailing && !parts.empty());
}

std::string NameInFolder(const std::string& folder, const std::string& relativeName) {
    const std::string& n = relativeName;
    if (n.find('\0') != std::string::npos) throw Error("Invalid file name");
    if (!n.empty() && IsSep(n[0])) throw Error("File name is not relative: " + n);
    if (HasDriveLetter(n)) throw Error("File name is not relative: " + n);
    std::vector<std::string> parts;
    for (auto& p : SplitComponents(n)) {
        if (p == ".") continue;
        // Any ".." is refused, even in "a/../b", which would end up inside the folder again.
        if (p == "..") throw Error("File name leaves its folder: " + n);
        // A component with a colon would name a drive or a stream on Windows.
        if (p.find(':') != std::string::npos) throw Error("Invalid file name: " + n);
        parts.push_back(p);
    }
    const bool trailing = !n.empty() && IsSep(n.back());
    // An empty folder stays empty, making the result relative to the current folder instead of the
    // root.
    return ResolveParts(folder.empty() ? std::string() : WithSlash(folder), parts, trailing && !parts.empty());
}

} // namespace korv::platform
