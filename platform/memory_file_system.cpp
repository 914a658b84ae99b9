/*
 * Keeps files and folders in sorted containers in memory and gives out handles that work on the
 * files' bytes. A handle shares ownership of the content it was opened on, so it goes on working
 * after the name is removed or given other content. Opening for creation and SetFile change an
 * existing content in place, which open handles see; CopyFile, WriteAtomic and CommitAtomic put
 * another content object under the name, which they do not. Folders are a separate set of names
 * without a '/' at the end, and creating a file does not ask for its parent folder.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace korv::platform {
namespace {

using TBytes = TMemoryFileSystem::TBytes;
using TContent = TMemoryFileSystem::TContent;

// The name without the '/' at its end (a lookup key into the name itself).
std::string_view FolderName(std::string_view name) {
    // The size test keeps the root: "/a//" becomes "/a", but "//" stops at "/".
    while (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    return name;
}

// With the overload for map entries, this lets HasNameBelow walk the folder set and the file map
// alike.
const std::string& NameOf(const std::string& name) { return name; }
template <typename TValue>
const std::string& NameOf(const std::pair<const std::string, TValue>& entry) {
    return entry.first;
}

// Whether one of the sorted names (a set's or a map's keys) lies below the
// folder prefix, which ends in '/': the names that begin with the prefix
// sort together, the prefix itself first.
template <typename TNames>
bool HasNameBelow(const TNames& names, const std::string& prefix) {
    // For the prefix "/a/" the search passes over "/a-b", which sorts before it, and finds "/a/x";
    // a name such as "/ab" sorts after the whole run and ends it. A name equal to the prefix is
    // stepped over, as it is not below the folder.
    for (auto it = names.lower_bound(prefix); it != names.end(); ++it) {
        const std::string& name = NameOf(*it);
        if (name.compare(0, prefix.size(), prefix) != 0)
            return false;
        if (name.size() > prefix.size())
            return true;
    }
    return false;
}

// A handle on shared content. It holds the clock by reference, so a write is stamped with the time
// at the write and not at the opening, and the clock must outlive the handle.
class TMemoryFile final : public TFile {
public:
    TMemoryFile(std::shared_ptr<TContent> content, bool writable, const int64_t& clock)
        : content_(std::move(content)), writable_(writable), clock_(clock) {}

    bool ReadAt(uint64_t offset, void* buffer, size_t n) override {
        // The offset is tested first so that the subtraction cannot wrap. In a 10-byte file, 4
        // bytes at offset 8 fail whole, as only 2 remain; ReadSomeAt would return those 2.
        if (!content_ || offset > Bytes().size() || n > Bytes().size() - offset)
            return false;
        if (n > 0)
            std::memcpy(buffer, Bytes().data() + offset, n);
        return true;
    }
    size_t ReadSomeAt(uint64_t offset, void* buffer, size_t n) override {
        if (!content_ || offset >= Bytes().size())
            return 0;
        const size_t count = std::min<uint64_t>(n, Bytes().size() - offset);
        std::memcpy(buffer, Bytes().data() + offset, count);
        return count;
    }
    bool WriteAt(uint64_t offset, const void* data, size_t n) override {
        if (!content_ || !writable_)
            return false;
        TBytes& bytes = Bytes();
        const uint8_t* from = static_cast<const uint8_t*>(data);
        if (offset == bytes.size()) {
            // Appended without filling the new room first.
            bytes.insert(bytes.end(), from, from + n);
        } else {
            // A write may start past the end: 2 bytes at offset 6 of a 4-byte file make it 8 bytes
            // long.
            if (offset + n > bytes.size())
                bytes.resize(offset + n);
            if (n > 0)
                std::memcpy(bytes.data() + offset, from, n);
        }
        content_->modified = clock_;
        return true;
    }
    uint64_t Size() override { return content_ ? Bytes().size() : 0; }
    bool Resize(uint64_t size) override {
        if (!content_ || !writable_)
            return false;
        Bytes().resize(size);
        content_->modified = clock_;
        return true;
    }
    bool Flush() override { return content_ != nullptr; }
    bool Close() override {
        // The null pointer marks the handle as closed: reads, writes and Flush then fail and Size
        // gives 0. Closing twice does no harm.
        content_.reset();
        return true;
    }

private:
    TBytes& Bytes() { return content_->bytes; }

    std::shared_ptr<TContent> content_;
    bool writable_;
    const int64_t& clock_;
};

} // namespace

std::unique_ptr<TFile> TMemoryFileSystem::Open(const std::string& name, TOpenMode mode) {
    auto it = files_.find(name);
    if (mode == TOpenMode::Create) {
        if (folders_.count(FolderName(name)))
            return nullptr;
        // An existing file is emptied in place, so handles already open on it see it shrink to
        // nothing and then see the new bytes.
        if (it == files_.end())
            it = files_.emplace(name, std::make_shared<TContent>()).first;
        else
            it->second->bytes.clear();
        it->second->modified = clock_;
    } else if (it == files_.end()) {
        return nullptr;
    }
    return std::make_unique<TMemoryFile>(it->second, mode != TOpenMode::Read, clock_);
}

bool TMemoryFileSystem::IsFile(const std::string& name) { return files_.count(name) != 0; }

bool TMemoryFileSystem::IsFolder(const std::string& name) {
    const std::string_view n = FolderName(name);
    return n == "/" || folders_.count(n) != 0;
}

bool TMemoryFileSystem::MakeFolder(const std::string& name) {
    const std::string_view n = FolderName(name);
    // A file and a folder may not share a name. The parent is not checked, and a folder that
    // already exists also gives false, through emplace.
    if (n.empty() || n == "/" || files_.count(n))
        return false;
    return folders_.emplace(n).second;
}

bool TMemoryFileSystem::FileSize(const std::string& name, uint64_t& size) {
    const TBytes* f = File(name);
    if (!f)
        return false;
    size = f->size();
    return true;
}

bool TMemoryFileSystem::Status(const std::string& name, TFileStatus& status) {
    status = TFileStatus{};
    // Files are looked up by the exact name, folders without the '/' at the end. A folder leaves
    // Size and Modified at their defaults.
    if (const auto it = files_.find(name); it != files_.end()) {
        status.Kind = TFileStatus::TKind::File;
        status.Size = it->second->bytes.size();
        status.Modified = it->second->modified;
        return true;
    }
    if (!IsFolder(name))
        return false;
    status.Kind = TFileStatus::TKind::Folder;
    return true;
}

bool TMemoryFileSystem::ListFolder(const std::string& name, std::vector<std::string>& names) {
    names.clear();
    if (!IsFolder(name))
        return false;
    const std::string n(FolderName(name));
    const std::string prefix = n == "/" ? n : n + "/";
    // The direct children: the part of every longer name up to its next '/'.
    // A run of '/' parts names as one does on the host, so that a name
    // written with "//" gives its child, never an empty name (which the
    // caller would take for the folder itself).
    std::set<std::string> found;
    // With the prefix "/a/", both "/a/b/c" and "/a//b" give "b"; the set keeps it once and in
    // sorted order.
    const auto take = [&](const std::string& path) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            return;
        const size_t from = path.find_first_not_of('/', prefix.size());
        if (from == std::string::npos)
            return;
        found.insert(path.substr(from, path.find('/', from) - from));
    };
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        take(it->first);
    for (auto it = folders_.lower_bound(prefix); it != folders_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
        take(*it);
    names.assign(found.begin(), found.end());
    return true;
}

bool TMemoryFileSystem::CopyFile(const std::string& from, const std::string& to, std::string* error) {
    const TBytes* f = File(from);
    if (!f || folders_.count(FolderName(to))) {
        if (error)
            *error = "cannot copy " + from + " to " + to;
        return false;
    }
    // A content object of its own, so that later writes to one file leave the other alone. Handles
    // open on the old target keep the old bytes.
    auto copy = std::make_shared<TContent>();
    copy->bytes = *f;
    copy->modified = clock_;
    files_[to] = std::move(copy);
    return true;
}

bool TMemoryFileSystem::Remove(const std::string& name) {
    executable_.erase(name);
    return files_.erase(name) != 0;
}

bool TMemoryFileSystem::RemoveFolder(const std::string& name) {
    const std::string_view n = FolderName(name);
    if (n == "/")
        return false;
    const auto it = folders_.find(n);
    if (it == folders_.end())
        return false;
    // The added '/' keeps "/ab" from counting as a name below "/a".
    const std::string prefix = std::string(n) + '/';
    if (HasNameBelow(files_, prefix) || HasNameBelow(folders_, prefix))
        return false;
    folders_.erase(it);
    return true;
}

bool TMemoryFileSystem::CommitAtomic(const std::string& temp, const std::string& name, std::string* error) {
    const auto it = files_.find(temp);
    if (it == files_.end() || folders_.count(FolderName(name))) {
        if (error)
            *error = "cannot rename " + temp + " to " + name;
        return false;
    }
    // The entry moves to its new name with its node.
    auto node = files_.extract(it);
    node.key() = name;
    // When the name is taken, insert changes nothing and hands the node back in placed.node, so
    // its content is moved over the old one. The time stamp stays that of the temporary file.
    if (auto placed = files_.insert(std::move(node)); !placed.inserted)
        placed.position->second = std::move(placed.node.mapped());
    // The file in place is the temporary one, with its mode.
    executable_.erase(name);
    if (executable_.erase(temp))
        executable_.insert(name);
    return true;
}

bool TMemoryFileSystem::WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) {
    if (folders_.count(FolderName(name))) {
        if (error)
            *error = "cannot write " + name;
        return false;
    }
    // The new content is built in full before it goes under the name, so a handle open on the old
    // file never sees a part of it.
    auto content = std::make_shared<TContent>();
    content->bytes.assign(bytes.begin(), bytes.end());
    content->modified = clock_;
    files_[name] = std::move(content);
    executable_.erase(name);
    return true;
}

bool TMemoryFileSystem::ReadWhole(const std::string& name, size_t maxBytes, std::string& out) {
    const TBytes* f = File(name);
    // A file of exactly maxBytes is still read; on failure out keeps what it held.
    if (!f || f->size() > maxBytes)
        return false;
    out.assign(f->begin(), f->end());
    return true;
}

// No write permission is kept here, so the answer is only whether the file exists.
bool TMemoryFileSystem::AllowOwnerWrite(const std::string& name) { return IsFile(name); }

// Names without a file are ignored, so no mark lies in wait for a file created later.
void TMemoryFileSystem::MarkExecutable(const std::string& name) {
    if (IsFile(name))
        executable_.insert(name);
}

// Fills the existing content object if there is one, so open handles see the new bytes.
void TMemoryFileSystem::SetFile(const std::string& name, const uint8_t* data, size_t size) {
    auto& slot = files_[name];
    if (!slot)
        slot = std::make_shared<TContent>();
    slot->bytes.assign(data, data + size);
    slot->modified = clock_;
}

// The pointer is borrowed: it holds only while the content object lives, so removing or replacing
// the file can end it.
const TBytes* TMemoryFileSystem::File(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second->bytes;
}

std::vector<std::string> TMemoryFileSystem::FileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, content] : files_)
        names.push_back(name);
    return names;
}

// Handles still open keep their content alive, and the clock is left as it is.
void TMemoryFileSystem::Clear() {
    files_.clear();
    folders_.clear();
    executable_.clear();
}

} // namespace korv::platform
