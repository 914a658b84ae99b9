#pragma once
// File-like access to the members of a pak: numbered handles that stream a
// member straight from the archive (or a loose file from the pak's folder),
// existence and date queries, and folder listings filtered by wildcard masks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pakformat.h"
#include "platform/file_system.h"

namespace korv {

class TPak;

class TPakVFS {
public:
    static constexpr int32_t kFirstHandle = 1000000;

    explicit TPakVFS(TPak& pak) : pak_(pak) {}
    ~TPakVFS();
    TPakVFS(const TPakVFS&) = delete;
    TPakVFS& operator=(const TPakVFS&) = delete;

    // A handle, or -1 when the file cannot be opened. Streaming a member
    // stored with method 2 or 3 needs allowStored, otherwise it raises
    // "VFS.FileOpen not supported on compressed/crypted files (" + name + ")".
    int32_t FileOpen(const std::string& name, bool allowStored, bool allowAbsolute = false);
    // Bytes read: 0 for a handle that is not open, a count of 0 or less, or a
    // position at or past the member's end.
    int32_t FileRead(int32_t handle, void* buffer, int32_t count);
    // Origin 0 start, 1 current, 2 end; the position is kept inside the
    // member. -1 for another origin or a handle that is not open.
    int32_t FileSeek(int32_t handle, int32_t offset, int32_t origin);
    // The stored size, or -1 for a handle that is not open.
    int32_t FileSize(int32_t handle);
    void FileClose(int32_t handle);
    // The entry behind an open handle, or nullptr.
    const TPakDirEntry* FindHandle(int32_t handle) const;
    bool FileExists(const std::string& name, bool allowAbsolute = false);
    // The member's DOS date, or -1.
    int32_t FileAge(const std::string& name, bool allowAbsolute = false);
    size_t OpenCount() const { return handles_.size(); }

    // While set, every handle passed to FileRead, FileSeek and FileSize is a
    // platform file descriptor, read, moved and sized straight on the disk:
    // code that works on pak handles (the cue-point reader) then works on a
    // file opened outside the pak. The caller sets it around such a use and
    // clears it again.
    bool PassThrough = false;

private:
    struct Record {
        int32_t handle = -1;
        std::unique_ptr<platform::TFile> file; // a loose file, read at position
        int32_t linkedHandle = -1; // a member of a linked pak
        int64_t position = 0;
        const TPakDirEntry* entry = nullptr;
    };
    Record* Find(int32_t handle);
    const Record* Find(int32_t handle) const;

    TPak& pak_;
    std::vector<Record> handles_;
    int32_t nextHandle_ = kFirstHandle;
};

// One listed file: name, packed DOS time and size.
struct TFileInfo {
    std::string Name;
    int32_t Time = 0;
    int32_t Size = 0;
};

class TFileList {
public:
    size_t Count() const { return items_.size(); }
    const TFileInfo& GetItem(size_t i) const { return items_[i]; }
    void Add(TFileInfo info) { items_.push_back(std::move(info)); }
    const std::vector<TFileInfo>& Items() const { return items_; }

private:
    std::vector<TFileInfo> items_;
};

// One listed file with a wide name.
struct TFileInfoW {
    std::u16string Name;
    int32_t Time = 0;
    int32_t Size = 0;
};

class TFileListW {
public:
    size_t Count() const { return items_.size(); }
    const TFileInfoW& GetItem(size_t i) const { return items_[i]; }
    void Add(TFileInfoW info) { items_.push_back(std::move(info)); }
    const std::vector<TFileInfoW>& Items() const { return items_; }

private:
    std::vector<TFileInfoW> items_;
};

// True when the list holds a record of that name (compared in lower case).
bool FileListContains(const std::string& name, const TFileList& list);
// With an only-names list: true when the name is not in it; otherwise with
// an except-names list: true when it is. Names are compared in lower case.
bool IsNameExcluded(const std::string& name, const std::vector<std::string>* onlyNames,
                    const std::vector<std::string>* exceptNames);

// -1 when name does not match mask, otherwise a positive number. "?" matches
// any one character, "*" any run; each segment after a "*" takes its first
// occurrence, without backtracking.
int32_t MatchMask(const std::string& name, const std::string& mask);

// A ";"-separated list of wildcard masks, matched in upper case; a name
// without a dot gets one appended before matching.
class TMaska {
public:
    void SetMasks(const std::string& text);
    bool Matches(const std::string& name) const;

private:
    std::vector<std::string> masks_;
};

// Lists a disk folder: subfolders matching folderMask, then files matching
// fileMask (both ";"-separated wildcard masks; an empty folder mask lists no
// folders), each added unless IsNameExcluded says so.
void FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
               TFileList& list, const std::vector<std::string>* onlyNames = nullptr,
               const std::vector<std::string>* exceptNames = nullptr);

// Lists a disk folder with wide names through the wide file search: first
// the subfolders matching folder + "\" + folderMask, then the files matching
// folder + "\" + fileMask (the search's own patterns: '*' and '?', without
// regard to case; an empty mask matches nothing). Hidden entries are listed
// too. The name lists are tested against each name in Windows-1252.
void FindFilesW(const std::u16string& folder, const std::u16string& fileMask, const std::u16string& folderMask,
                TFileListW& list, const std::vector<std::string>* onlyNames = nullptr,
                const std::vector<std::string>* exceptNames = nullptr);

} // namespace korv
