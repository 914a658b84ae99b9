#pragma once
// A file of the fuzz targets that lives in memory: an anonymous memory file,
// reached from a path through a link made once, rewritten for every input.
// The readers under test open it by its path as any file; nothing goes to
// the disk per input.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace korv::fuzz {

class TMemoryFile {
public:
    explicit TMemoryFile(std::string path) : path_(std::move(path)) {
        fd_ = ::memfd_create("korv_fuzz", 0);
        ::unlink(path_.c_str());
        if (fd_ < 0 || ::symlink(("/proc/self/fd/" + std::to_string(fd_)).c_str(), path_.c_str()) != 0)
            std::abort();
    }
    ~TMemoryFile() { ::unlink(path_.c_str()); }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    void Fill(const uint8_t* data, size_t size) {
        if (::ftruncate(fd_, 0) != 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};

// A folder of its own for a target's memory files, made once: "/tmp/" + name
// + the process number + "/". It is removed at exit, after the memory files
// made in it (made later, so ended first) have removed their links.
inline const std::string& FuzzFolder(const std::string& name) {
    struct TFolder {
        explicit TFolder(std::string p) : path(std::move(p)) { ::mkdir(path.c_str(), 0700); }
        ~TFolder() { ::rmdir(path.c_str()); }
        TFolder(const TFolder&) = delete;
        TFolder& operator=(const TFolder&) = delete;
        std::string path;
    };
    static const TFolder folder("/tmp/" + name + "_" + std::to_string(::getpid()) + "/");
    return folder.path;
}

} // namespace korv::fuzz
