#include "platform/sync.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/paths.h"

namespace korv::platform {

// Every copy holds a shared lock for its whole life. A new copy first tries
// an exclusive lock without waiting: it gets it only when no other copy holds
// the file. It then turns the lock into a shared one. (The turn is not atomic;
// two copies started at the same instant may both see themselves as first,
// which only costs the mark.)
TRunningMarker::TRunningMarker(const std::string& folder, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return;
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    int r;
    while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    otherWasRunning_ = r != 0 && errno == EWOULDBLOCK;
    while ((r = ::flock(fd_, LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TRunningMarker::~TRunningMarker() {
    if (fd_ >= 0) ::close(fd_);
}

std::string RuntimeFolder() {
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/') {
        struct stat st;
        if (::stat(x, &st) == 0 && S_ISDIR(st.st_mode)) {
            std::string s = x;
            if (s.back() != '/') s += '/';
            return s;
        }
    }
    return UserFolder();
}

bool MarkRunningInstance(const std::string& name) {
    static std::mutex lock;
    static std::unique_ptr<TRunningMarker> marker;
    std::lock_guard<std::mutex> l(lock);
    if (!marker) marker = std::make_unique<TRunningMarker>(RuntimeFolder(), name);
    return marker->OtherWasRunning();
}

uint32_t TickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

uint32_t CoarseTickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<uint32_t>(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

int64_t PerformanceCounter() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t PerformanceFrequency() { return 1000000000; }

} // namespace korv::platform
