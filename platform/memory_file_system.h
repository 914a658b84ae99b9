#pragma once
// A file system in memory with the operations of platform::TFileSystem: the
// stand-in for the host's where tests and fuzz targets run the writers that
// update files in place. Names are taken as they are given ('/' separators,
// a trailing '/' of a folder left out); a replaced or removed file stays
// readable through the handles that have it open, as on the host. Its clock
// stands still: a file written gets the time SetClock set last (0 at first),
// and a handle must not outlive the file system that opened it.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv::platform {

class TMemoryFileSystem final : public TFileSystem {
public:
    using TBytes = std::vector<uint8_t>;

    std::unique_ptr<TFile> Open(const std::string& name, TOpenMode mode) override;
    bool IsFile(const std::string& name) override;
    bool IsFolder(const std::string& name) override;
    bool MakeFolder(const std::string& name) override;
    bool FileSize(const std::string& name, uint64_t& size) override;
    bool Status(const std::string& name, TFileStatus& status) override;
    bool ListFolder(const std::string& name, std::vector<std::string>& names) override;
    bool CopyFile(const std::string& from, const std::string& to, std::string* error) override;
    bool Remove(const std::string& name) override;
    bool RemoveFolder(const std::string& name) override;
    // It holds no links.
    bool IsLink(const std::string&) override { return false; }
    bool CommitAtomic(const std::string& temp, const std::string& name, std::string* error) override;
    bool WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) override;
    bool ReadWhole(const std::string& name, size_t maxBytes, std::string& out) override;
    bool AllowOwnerWrite(const std::string& name) override;
    void MarkExecutable(const std::string& name) override;
    std::string ExistingName(const std::string& name) override { return name; }

    // Puts a file of these bytes in place (the folders above it need not
    // exist), written at the clock's time.
    void SetFile(const std::string& name, const uint8_t* data, size_t size);
    // The time files written from now on get, in seconds since 1970.
    void SetClock(int64_t seconds) { clock_ = seconds; }
    // The bytes of a file; null when there is none.
    const TBytes* File(const std::string& name) const;
    // Whether MarkExecutable was called for the file.
    bool IsExecutable(const std::string& name) const { return executable_.count(name) != 0; }
    // The names of the files, in order.
    std::vector<std::string> FileNames() const;
    // Forgets every file and folder.
    void Clear();

    // A file's bytes and the time they were last written, shared with the
    // handles open on it.
    struct TContent {
        TBytes bytes;
        int64_t modified = 0;
    };

private:
    // Ordered by name, and looked up by a part of a name without a copy.
    std::map<std::string, std::shared_ptr<TContent>, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
    std::set<std::string> executable_;
    int64_t clock_ = 0;
};

} // namespace korv::platform
