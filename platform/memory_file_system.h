#pragma once
// A file system in memory with the operations of platform::TFileSystem: the
// stand-in for the host's where tests and fuzz targets run the writers that
// update files in place. Names are taken as they are given ('/' separators,
// a trailing '/' of a folder left out); a replaced or removed file stays
// readable through the handles that have it open, as on the host.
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
    bool CopyFile(const std::string& from, const std::string& to, std::string* error) override;
    bool Remove(const std::string& name) override;
    bool CommitAtomic(const std::string& temp, const std::string& name, std::string* error) override;
    bool WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) override;
    bool ReadWhole(const std::string& name, size_t maxBytes, std::string& out) override;
    bool AllowOwnerWrite(const std::string& name) override;
    void MarkExecutable(const std::string& name) override;

    // Puts a file of these bytes in place (the folders above it need not exist).
    void SetFile(const std::string& name, const uint8_t* data, size_t size);
    // The bytes of a file; null when there is none.
    const TBytes* File(const std::string& name) const;
    // Whether MarkExecutable was called for the file.
    bool IsExecutable(const std::string& name) const { return executable_.count(name) != 0; }
    // The names of the files, in order.
    std::vector<std::string> FileNames() const;
    // Forgets every file and folder.
    void Clear();

private:
    std::map<std::string, std::shared_ptr<TBytes>> files_;
    std::set<std::string> folders_;
    std::set<std::string> executable_;
};

} // namespace korv::platform
