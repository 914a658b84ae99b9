#pragma once
// The file operations of writers that update files in place: open files
// reached at offsets, copies, atomic replacement and the few attribute
// changes they make. The host's file system is the one the programs use; a
// file system in memory (platform/memory_file_system.h) stands in for it
// where a test or a fuzz target runs a writer many times without touching
// the disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv::platform {

// An open file. Reads and writes go to the offsets given; a write past the
// end makes the file longer.
class TFile {
public:
    virtual ~TFile() = default;
    // Exactly n bytes at the offset; false when the file ends before them.
    virtual bool ReadAt(uint64_t offset, void* buffer, size_t n) = 0;
    // Up to n bytes at the offset; the count read (0 at or past the end).
    virtual size_t ReadSomeAt(uint64_t offset, void* buffer, size_t n) = 0;
    virtual bool WriteAt(uint64_t offset, const void* data, size_t n) = 0;
    virtual uint64_t Size() = 0;
    // Cuts or extends (with zeros) the file to size bytes.
    virtual bool Resize(uint64_t size) = 0;
    // Hands what was written to the file system; false when that failed.
    virtual bool Flush() = 0;
    // Flushes and closes; false when a write could not be completed. The
    // handle does nothing after it.
    virtual bool Close() = 0;
};

enum class TOpenMode {
    Read,   // an existing file, read only
    Update, // an existing file, read and written
    Create, // a new or emptied file, read and written
};

// What a name is, with a file's size and the time it was last written.
struct TFileStatus {
    enum class TKind { File, Folder, Other };
    TKind Kind = TKind::Other;
    uint64_t Size = 0;     // of a file; 0 otherwise
    int64_t Modified = 0;  // seconds since 1970-01-01 00:00 UTC
};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    // Null when the file cannot be opened in that mode.
    virtual std::unique_ptr<TFile> Open(const std::string& name, TOpenMode mode) = 0;
    virtual bool IsFile(const std::string& name) = 0;
    virtual bool IsFolder(const std::string& name) = 0;
    // Makes one folder; false when it exists already or cannot be made.
    virtual bool MakeFolder(const std::string& name) = 0;
    // False when name is not a file whose size can be read.
    virtual bool FileSize(const std::string& name, uint64_t& size) = 0;
    // False when nothing has that name.
    virtual bool Status(const std::string& name, TFileStatus& status) = 0;
    // The names in a folder ("." and ".." left out), sorted by their bytes;
    // false when name is no folder that can be read.
    virtual bool ListFolder(const std::string& name, std::vector<std::string>& names) = 0;
    // Copies a file over to (replacing it); false with the reason in error.
    virtual bool CopyFile(const std::string& from, const std::string& to, std::string* error) = 0;
    // Removes a file; false when there was none or it stays.
    virtual bool Remove(const std::string& name) = 0;
    // Removes an empty folder; false when name is no folder, holds
    // something or stays.
    virtual bool RemoveFolder(const std::string& name) = 0;
    // True when name itself is a symbolic link (whatever it points to).
    virtual bool IsLink(const std::string& name) = 0;
    // Puts a finished temporary file in place of name so that a crash leaves
    // the old or the new content, as platform::CommitFileAtomic.
    virtual bool CommitAtomic(const std::string& temp, const std::string& name, std::string* error) = 0;
    // Replaces name by bytes the same way, as platform::WriteFileAtomic.
    virtual bool WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) = 0;
    // A whole file of at most maxBytes; false when missing, larger or unreadable.
    virtual bool ReadWhole(const std::string& name, size_t maxBytes, std::string& out) = 0;
    // Gives the owner the right to write a file that lacks it; false when
    // the file lacked it and it could not be given.
    virtual bool AllowOwnerWrite(const std::string& name) = 0;
    // Lets whoever may read a file also run it.
    virtual void MarkExecutable(const std::string& name) = 0;
    // The spelling a name is stored under: on the host each part that does
    // not exist as given becomes the one that differs from it only in letter
    // case, as FindExistingName does; in memory a name is taken as it is.
    virtual std::string ExistingName(const std::string& name) = 0;
};

// The host's file system.
TFileSystem& HostFileSystem();

} // namespace korv::platform
