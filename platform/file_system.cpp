/*
 * Implements the program's file interfaces on the host system. The file system object opens files
 * as buffered streams wrapped in a file object, and answers questions about names through
 * std::filesystem or direct POSIX calls, reporting failures by return value. Writes gather in the
 * stream while reads bypass it, so a pending flag makes a read flush first. Atomic writes,
 * whole-file reads and the lookup of existing names are handed to other platform helpers.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace korv::platform {
namespace {

namespace fs = std::filesystem;

// A host file through the C library's buffered streams, so that the many
// small writes of the archive writers (a block entry, a record) are gathered.
// Reads go straight to the descriptor at their offset (after handing on any
// gathered writes): an archive member then comes into the caller's buffer in
// one system call, without a seek and a pass through the stream's buffer.
class THostFile final : public TFile {
public:
    explicit THostFile(std::FILE* f) : file_(f) {}
    // A failure of this last flush goes unseen; a caller that must know whether its data was
    // written calls Close itself and checks the result.
    ~THostFile() override { Close(); }

    bool ReadAt(uint64_t offset, void* buffer, size_t n) override { return ReadSomeAt(offset, buffer, n) == n; }
    // Returns the number of bytes read, which is short at the end of the file or after an error. A
    // closed file, an offset too large for off_t or a failed flush gives 0. ReadAt accepts nothing
    // less than the full count.
    size_t ReadSomeAt(uint64_t offset, void* buffer, size_t n) override {
        if (!file_ || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) || !HandOnWrites())
            return 0;
        const int fd = ::fileno(file_);
        auto* out = static_cast<uint8_t*>(buffer);
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
            // A signal interrupted the call before any byte arrived, so the same range is asked
            // for again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }
    bool WriteAt(uint64_t offset, const void* data, size_t n) override {
        if (!file_ || !Seek(offset))
            return false;
        // Set before the write, because even a failed fwrite may leave some bytes in the buffer
        // that a later read has to see.
        pending_ = true;
        // Success means the stream took the bytes; an error in writing them out may show only at a
        // later Seek, Flush or Close.
        return std::fwrite(data, 1, n, file_) == n;
    }
    // Seeking to the end also writes out gathered bytes, so they count in the size. The moved
    // position does no harm, since writes seek first and reads carry their own offset. A result of
    // 0 can also mean failure.
    uint64_t Size() override {
        if (!file_ || ::fseeko(file_, 0, SEEK_END) != 0)
            return 0;
        const off_t end = ::ftello(file_);
        return end < 0 ? 0 : static_cast<uint64_t>(end);
    }
    bool Resize(uint64_t size) override {
        // Flushing comes first, or gathered bytes could land after the cut and lengthen the file
        // again. Flush also fails on a closed file, which keeps fileno from being given a null
        // stream.
        return Flush() && ::ftruncate(::fileno(file_), static_cast<off_t>(size)) == 0;
    }
    bool Flush() override {
        if (!file_ || std::fflush(file_) != 0)
            return false;
        pending_ = false;
        return true;
    }
    bool Close() override {
        if (!file_)
            return true;
        // The stream is closed even when the flush fails, and either failure is reported. Clearing
        // the pointer makes a second Close harmless and successful.
        const bool written = std::fflush(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return written && closed;
    }

private:
    bool Seek(uint64_t offset) { return ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0; }
    // Writes the gathered bytes to the descriptor, so that a read at any
    // offset sees them.
    bool HandOnWrites() {
        return !pending_ || Flush();
    }

    std::FILE* file_;
    bool pending_ = false; // written through the stream since its last flush
};

class THostFileSystem final : public TFileSystem {
public:
    std::unique_ptr<TFile> Open(const std::string& name, TOpenMode mode) override {
        // Read and Update need an existing file; the remaining mode creates the file or empties
        // the one already there.
        const char* how = mode == TOpenMode::Read ? "rb" : mode == TOpenMode::Update ? "r+b" : "w+b";
        std::FILE* f = std::fopen(name.c_str(), how);
        if (!f)
            return nullptr;
        return std::make_unique<THostFile>(f);
    }
    bool IsFile(const std::string& name) override {
        std::error_code ec;
        return fs::is_regular_file(name, ec);
    }
    bool IsFolder(const std::string& name) override {
        std::error_code ec;
        return fs::is_directory(name, ec);
    }
    bool MakeFolder(const std::string& name) override {
        std::error_code ec;
        // False also when the folder already exists; the parent must exist, as only the last level
        // is made.
        return fs::create_directory(name, ec);
    }
    bool FileSize(const std::string& name, uint64_t& size) override {
        std::error_code ec;
        const uintmax_t n = fs::file_size(name, ec);
        if (ec)
            return false;
        size = n;
        return true;
    }
    bool Status(const std::string& name, TFileStatus& status) override {
        struct stat st;
        // Follows links, so a link reports the kind, size and time of its target. On failure the
        // caller's status stays untouched.
        if (::stat(name.c_str(), &st) != 0)
            return false;
        status = TFileStatus{};
        status.Kind = S_ISREG(st.st_mode)   ? TFileStatus::TKind::File
                      : S_ISDIR(st.st_mode) ? TFileStatus::TKind::Folder
                                            : TFileStatus::TKind::Other;
        if (status.Kind == TFileStatus::TKind::File)
            status.Size = static_cast<uint64_t>(st.st_size);
        status.Modified = static_cast<int64_t>(st.st_mtime);
        return true;
    }
    bool ListFolder(const std::string& name, std::vector<std::string>& names) override {
        // Cleared before opening, so a failed listing leaves no names from an earlier one.
        names.clear();
        DIR* d = ::opendir(name.c_str());
        if (!d)
            return false;
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
        // The host gives no order; sorted names make what is built from a
        // listing the same on every run.
        std::sort(names.begin(), names.end());
        return true;
    }
    bool CopyFile(const std::string& from, const std::string& to, std::string* error) override {
        std::error_code ec;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec && error)
            *error = ec.message();
        return !ec;
    }
    bool Remove(const std::string& name) override {
        std::error_code ec;
        // False when nothing was there to remove, as well as on an error. A link is removed
        // itself, not its target, and an empty folder goes too.
        return fs::remove(name, ec);
    }
    bool RemoveFolder(const std::string& name) override {
        struct stat st;
        // lstat looks at the name itself, so a link to a folder is refused; rmdir in turn refuses
        // a folder that still has entries.
        return ::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::rmdir(name.c_str()) == 0;
    }
    bool IsLink(const std::string& name) override {
        struct stat st;
        return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    bool CommitAtomic(const std::string& temp, const std::string& name, std::string* error) override {
        return CommitFileAtomic(temp, name, error);
    }
    bool WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) override {
        return WriteFileAtomic(name, bytes, error);
    }
    bool ReadWhole(const std::string& name, size_t maxBytes, std::string& out) override {
        return ReadWholeFile(name, maxBytes, out);
    }
    std::string ExistingName(const std::string& name) override { return FindExistingName(name); }
    bool AllowOwnerWrite(const std::string& name) override {
        std::error_code ec;
        const fs::file_status st = fs::status(name, ec);
        if (ec)
            return false;
        // Permissions that already let the owner write are left alone; otherwise only that one bit
        // is added.
        if ((st.permissions() & fs::perms::owner_write) != fs::perms::none)
            return true;
        fs::permissions(name, fs::perms::owner_write, fs::perm_options::add, ec);
        return !ec;
    }
    void MarkExecutable(const std::string& name) override {
        std::error_code ec;
        const auto mode = fs::status(name, ec).permissions();
        if (ec)
            return;
        using fs::perms;
        // Execution is granted just to those who may already read: 0644 becomes 0755, and 0640
        // becomes 0750, with nothing for others.
        auto add = perms::none;
        if ((mode & perms::owner_read) != perms::none) add |= perms::owner_exec;
        if ((mode & perms::group_read) != perms::none) add |= perms::group_exec;
        if ((mode & perms::others_read) != perms::none) add |= perms::others_exec;
        fs::permissions(name, add, fs::perm_options::add, ec);
    }
};

} // namespace

TFileSystem& HostFileSystem() {
    // Built on the first call and shared by all callers; it holds no data of its own, and each
    // open file keeps its own state.
    static THostFileSystem host;
    return host;
}

} // namespace korv::platform
