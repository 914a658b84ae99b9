#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace korv::platform {
namespace {

std::mutex g_lock;
std::string g_program;
std::string g_user;
std::string g_output;
bool g_resolved = false;

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string FindProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return WithSlash(std::filesystem::current_path().string());
    return WithSlash(exe.parent_path().string());
}

std::string FindUserFolder() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return WithSlash(base + "/korvath");
}

bool Writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

void Resolve() {
    if (g_resolved) return;
    if (g_program.empty()) g_program = FindProgramFolder();
    if (g_user.empty()) g_user = FindUserFolder();
    if (Writable(g_program)) {
        g_output = g_program;
    } else {
        std::error_code ec;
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
    g_resolved = false;
}

std::string ComputerName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

} // namespace korv::platform
