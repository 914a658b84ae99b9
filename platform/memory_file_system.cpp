#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace korv::platform {
namespace {

using TBytes = TMemoryFileSystem::TBytes;

std::string FolderName(const std::string& name) {
    std::string n = name;
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

class TMemoryFile final : public TFile {
public:
    TMemoryFile(std::shared_ptr<TBytes> bytes, bool writable) : bytes_(std::move(bytes)), writable_(writable) {}

    bool ReadAt(uint64_t offset, void* buffer, size_t n) override {
        if (!bytes_ || offset > bytes_->size() || n > bytes_->size() - offset)
            return false;
        if (n > 0)
            std::memcpy(buffer, bytes_->data() + offset, n);
        return true;
    }
    size_t ReadSomeAt(uint64_t offset, void* buffer, size_t n) override {
        if (!bytes_ || offset >= bytes_->size())
            return 0;
        const size_t count = std::min<uint64_t>(n, bytes_->size() - offset);
        std::memcpy(buffer, bytes_->data() + offset, count);
        return count;
    }
    bool WriteAt(uint64_t offset, const void* data, size_t n) override {
        if (!bytes_ || !writable_)
            return false;
        if (offset + n > bytes_->size())
            bytes_->resize(offset + n);
        if (n > 0)
            std::memcpy(bytes_->data() + offset, data, n);
        return true;
    }
    uint64_t Size() override { return bytes_ ? bytes_->size() : 0; }
    bool Resize(uint64_t size) override {
        if (!bytes_ || !writable_)
            return false;
        bytes_->resize(size);
        return true;
    }
    bool Flush() override { return bytes_ != nullptr; }
    bool Close() override {
        bytes_.reset();
        return true;
    }

private:
    std::shared_ptr<TBytes> bytes_;
    bool writable_;
};

} // namespace

std::unique_ptr<TFile> TMemoryFileSystem::Open(const std::string& name, TOpenMode mode) {
    auto it = files_.find(name);
    if (mode == TOpenMode::Create) {
        if (folders_.count(FolderName(name)))
            return nullptr;
        if (it == files_.end())
            it = files_.emplace(name, std::make_shared<TBytes>()).first;
        else
            it->second->clear();
    } else if (it == files_.end()) {
        return nullptr;
    }
    return std::make_unique<TMemoryFile>(it->second, mode != TOpenMode::Read);
}

bool TMemoryFileSystem::IsFile(const std::string& name) { return files_.count(name) != 0; }

bool TMemoryFileSystem::IsFolder(const std::string& name) {
    const std::string n = FolderName(name);
    return n == "/" || folders_.count(n) != 0;
}

bool TMemoryFileSystem::MakeFolder(const std::string& name) {
    const std::string n = FolderName(name);
    if (n.empty() || n == "/" || files_.count(n))
        return false;
    return folders_.insert(n).second;
}

bool TMemoryFileSystem::FileSize(const std::string& name, uint64_t& size) {
    const TBytes* f = File(name);
    if (!f)
        return false;
    size = f->size();
    return true;
}

bool TMemoryFileSystem::CopyFile(const std::string& from, const std::string& to, std::string* error) {
    const TBytes* f = File(from);
    if (!f || folders_.count(FolderName(to))) {
        if (error)
            *error = "cannot copy " + from + " to " + to;
        return false;
    }
    auto& slot = files_[to];
    slot = std::make_shared<TBytes>(*f);
    return true;
}

bool TMemoryFileSystem::Remove(const std::string& name) {
    executable_.erase(name);
    return files_.erase(name) != 0;
}

bool TMemoryFileSystem::CommitAtomic(const std::string& temp, const std::string& name, std::string* error) {
    const auto it = files_.find(temp);
    if (it == files_.end() || folders_.count(FolderName(name))) {
        if (error)
            *error = "cannot rename " + temp + " to " + name;
        return false;
    }
    std::shared_ptr<TBytes> bytes = it->second;
    files_.erase(it);
    files_[name] = std::move(bytes);
    return true;
}

bool TMemoryFileSystem::WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) {
    if (folders_.count(FolderName(name))) {
        if (error)
            *error = "cannot write " + name;
        return false;
    }
    files_[name] = std::make_shared<TBytes>(bytes.begin(), bytes.end());
    return true;
}

bool TMemoryFileSystem::ReadWhole(const std::string& name, size_t maxBytes, std::string& out) {
    const TBytes* f = File(name);
    if (!f || f->size() > maxBytes)
        return false;
    out.assign(f->begin(), f->end());
    return true;
}

bool TMemoryFileSystem::AllowOwnerWrite(const std::string& name) { return IsFile(name); }

void TMemoryFileSystem::MarkExecutable(const std::string& name) {
    if (IsFile(name))
        executable_.insert(name);
}

void TMemoryFileSystem::SetFile(const std::string& name, const uint8_t* data, size_t size) {
    auto& slot = files_[name];
    if (!slot)
        slot = std::make_shared<TBytes>();
    slot->assign(data, data + size);
}

const TBytes* TMemoryFileSystem::File(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TMemoryFileSystem::FileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_)
        names.push_back(name);
    return names;
}

void TMemoryFileSystem::Clear() {
    files_.clear();
    folders_.clear();
    executable_.clear();
}

} // namespace korv::platform
