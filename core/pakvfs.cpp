/*
 * Gives handle-based access to the stored bytes of pak members and loose files, and lists folders
 * by mask. FileOpen gets an entry from pak_.FindFile and keeps it in a Record, which the other
 * calls look up by handle; the entry goes back through UnFindFile when opening fails or at
 * FileClose. A member of a linked pak is opened in that pak's own TPakVFS, and reads, seeks and
 * the close are passed on through linkedHandle. With PassThrough set, reading, seeking and sizing
 * take the handle as a system file descriptor. The listing functions share TMaska and
 * IsNameExcluded.
 */
#include "core/pakvfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "core/log.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/widefind.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv {

void AddBytesRead(int64_t n); // pak.cpp

namespace {

int64_t NowMs() {
    // The steady clock is used because these values are only subtracted from each other, and a
    // change of the system time must not distort the difference.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool SameLower(const std::string& a, const std::string& b) { return PakLowerCase(a) == PakLowerCase(b); }

bool InList(const std::string& name, const std::vector<std::string>& list) {
    for (const auto& s : list)
        if (SameLower(s, name)) return true;
    return false;
}

} // namespace

TPakVFS::~TPakVFS() = default;

// The pointer leads into handles_ and is good only until a Record is added or erased.
TPakVFS::Record* TPakVFS::Find(int32_t handle) {
    for (auto& r : handles_)
        if (r.handle == handle) return &r;
    return nullptr;
}

const TPakVFS::Record* TPakVFS::Find(int32_t handle) const {
    for (const auto& r : handles_)
        if (r.handle == handle) return &r;
    return nullptr;
}

const TPakDirEntry* TPakVFS::FindHandle(int32_t handle) const {
    const Record* r = Find(handle);
    return r ? r->entry : nullptr;
}

int32_t TPakVFS::FileOpen(const std::string& name, bool allowStored, bool allowAbsolute) {
    const TPakDirEntry* entry = pak_.FindFile(name, allowAbsolute);
    if (!entry) return -1;
    Record rec;
    rec.entry = entry;
    if (entry->Link) {
        // The linked pak looks the name up again among its own entries and returns a handle of its
        // own. That number means nothing to the caller, who gets a separate one from this object.
        const int32_t linked = entry->Link->VFS().FileOpen(name, allowStored, allowAbsolute);
        if (linked == -1) {
            pak_.UnFindFile(entry);
            return -1;
        }
        rec.linkedHandle = linked;
        rec.handle = nextHandle_++;
        handles_.push_back(std::move(rec));
        return handles_.back().handle;
    }
    if (LogSwitch) DebugLog(1, "FileOpen: " + pak_.RelativeName(name));
    // Reads return the bytes as they lie in the archive, which for these two methods are a zlib
    // stream or scrambled data. A caller that wants exactly those bytes says so with allowStored.
    // Method 1 is let through, so its reads begin with the 58-byte stored header.
    if (!allowStored && (entry->Method == kMethodZlib || entry->Method == kMethodPad)) {
        pak_.UnFindFile(entry);
        throw Error("VFS.FileOpen not supported on compressed/crypted files (" + name + ")");
    }
    // A loose disk file gets a file object of its own. Members of the archive need just a
    // position, since FileRead fetches them through pak_.ReadAt.
    if (entry->Mark == 0) {
        const int64_t t0 = NowMs();
        rec.file = pak_.files_.Open(entry->Name, platform::TOpenMode::Read);
        pak_.openTime_ += NowMs() - t0;
        if (!rec.file) {
            pak_.UnFindFile(entry);
            return -1;
        }
    }
    // Numbers count up and freed ones are not handed out again, so the handle of a closed file
    // finds no Record instead of someone else's.
    rec.handle = nextHandle_++;
    handles_.push_back(std::move(rec));
    return handles_.back().handle;
}

int32_t TPakVFS::FileRead(int32_t handle, void* buffer, int32_t count) {
    if (PassThrough) {
        if (count <= 0) return 0;
        const ssize_t n = ::read(handle, buffer, static_cast<size_t>(count));
        if (n <= 0) return 0;
        AddBytesRead(n);
        return static_cast<int32_t>(n);
    }
    Record* r = Find(handle);
    if (!r || count <= 0) return 0;
    // The linked object adds to the time and byte counts itself; returning here keeps the bytes
    // from being counted twice.
    if (r->linkedHandle != -1) return r->entry->Link->VFS().FileRead(r->linkedHandle, buffer, count);
    const int64_t t0 = NowMs();
    int64_t got = 0;
    if (r->file) {
        got = static_cast<int64_t>(r->file->ReadSomeAt(static_cast<uint64_t>(r->position), buffer, static_cast<size_t>(count)));
        r->position += got;
    } else {
        // The read is cut at the end of the member so that it cannot run into what follows in the
        // archive. With StoredSize 100 and position 90, a request for 32 bytes gives 10, and the
        // next one gives 0.
        const int64_t n = std::min<int64_t>(count, int64_t(r->entry->StoredSize) - r->position);
        if (n <= 0 || r->position < 0) return 0;
        // A failed read returns 0 and leaves the position where it was.
        if (!pak_.ReadAt(int64_t(r->entry->Offset) + r->position, buffer, static_cast<size_t>(n))) return 0;
        got = n;
        r->position += n;
    }
    pak_.readTime_ += NowMs() - t0;
    AddBytesRead(got);
    return static_cast<int32_t>(got);
}

namespace {

int32_t PlatformSeek(int fd, int32_t offset, int32_t origin) {
    const off_t p = ::lseek(fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    // Only the returned number is capped at INT32_MAX; the descriptor itself stands at the true
    // position.
    return p < 0 ? -1 : static_cast<int32_t>(std::min<off_t>(p, INT32_MAX));
}

} // namespace

int32_t TPakVFS::FileSeek(int32_t handle, int32_t offset, int32_t origin) {
    if (origin < 0 || origin > 2) return -1;
    if (PassThrough) return PlatformSeek(handle, offset, origin);
    Record* r = Find(handle);
    if (!r) return -1;
    if (r->linkedHandle != -1) return r->entry->Link->VFS().FileSeek(r->linkedHandle, offset, origin);
    if (r->file) {
        // As a file descriptor's seek: anywhere from the start on, past the
        // end too; before the start it fails and the position stays.
        const int64_t at = (origin == 0 ? 0 : origin == 1 ? r->position : static_cast<int64_t>(r->file->Size())) + offset;
        if (at < 0) return -1;
        r->position = at;
        return static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX));
    }
    const int64_t base = origin == 0 ? 0 : origin == 1 ? r->position : r->entry->StoredSize;
    // Unlike a loose file, a member keeps its position within 0 and StoredSize. With StoredSize
    // 100 and origin 2, offset -20 gives 80, offset 50 gives 100 and offset -200 gives 0.
    r->position = std::clamp<int64_t>(base + offset, 0, r->entry->StoredSize);
    return static_cast<int32_t>(r->position);
}

int32_t TPakVFS::FileSize(int32_t handle) {
    if (PassThrough) {
        struct stat st;
        if (::fstat(handle, &st) != 0) return -1;
        return static_cast<int32_t>(std::min<off_t>(st.st_size, INT32_MAX));
    }
    Record* r = Find(handle);
    if (!r) return -1;
    // This is the stored length, the same limit FileRead and FileSeek use for members, so a
    // compressed member reports its compressed size. A linked member needs no forwarding, because
    // its entry is a copy with the same StoredSize.
    return r->entry->StoredSize;
}

void TPakVFS::FileClose(int32_t handle) {
    Record* r = Find(handle);
    if (!r) return;
    // The Record is moved out first because the erase destroys the element r points to. The entry
    // is given back last, since closing the linked handle still goes through rec.entry->Link. A
    // loose file is closed when rec goes out of scope.
    const Record rec = std::move(*r);
    handles_.erase(handles_.begin() + (r - handles_.data()));
    if (rec.linkedHandle != -1) rec.entry->Link->VFS().FileClose(rec.linkedHandle);
    pak_.UnFindFile(rec.entry);
}

bool TPakVFS::FileExists(const std::string& name, bool allowAbsolute) {
    // QueryMode is on for this one lookup and must be cleared on both ways out, or later lookups
    // would still run with it.
    pak_.QueryMode = true;
    const TPakDirEntry* e = nullptr;
    try {
        e = pak_.FindFile(name, allowAbsolute);
    } catch (...) {
        pak_.QueryMode = false;
        throw;
    }
    pak_.QueryMode = false;
    pak_.UnFindFile(e);
    return e != nullptr;
}

int32_t TPakVFS::FileAge(const std::string& name, bool allowAbsolute) {
    const TPakDirEntry* e = pak_.FindFile(name, allowAbsolute);
    if (!e) return -1;
    // The date is read before UnFindFile, after which the entry is no longer held by this call.
    const int32_t date = e->Date;
    pak_.UnFindFile(e);
    return date;
}

// ---- lists and masks --------------------------------------------------------

bool FileListContains(const std::string& name, const TFileList& list) {
    const std::string low = PakLowerCase(name);
    for (const auto& i : list.Items())
        if (PakLowerCase(i.Name) == low) return true;
    return false;
}

bool IsNameExcluded(const std::string& name, const std::vector<std::string>* onlyNames,
                    const std::vector<std::string>* exceptNames) {
    // onlyNames takes precedence and exceptNames is then not looked at. A list that is given but
    // empty excludes every name.
    if (onlyNames) return !InList(name, *onlyNames);
    if (exceptNames) return InList(name, *exceptNames);
    return false;
}

namespace {

// The caller must make sure that seg fits into name from at on, as there is no bounds check here.
bool SegmentAt(const std::string& name, size_t at, const std::string& seg) {
    for (size_t k = 0; k < seg.size(); ++k)
        if (seg[k] != '?' && seg[k] != name[at + k]) return false;
    return true;
}

} // namespace

int32_t MatchMask(const std::string& name, const std::string& mask) {
    // The result is -1 for no match, otherwise 1 plus the number of characters used. "DATA.KVP"
    // against "D*.KVP": the lead "D" sets pos to 1, ".KVP" is found at 4, pos becomes 8 and the
    // result is 9. Letter case counts here, so TMaska converts both sides to upper case first.
    if (mask.empty()) return -1;
    const size_t star = mask.find('*');
    const size_t lead = star == std::string::npos ? mask.size() : star;
    if (name.size() < lead) return -1;
    for (size_t i = 0; i < lead; ++i)
        if (mask[i] != '?' && mask[i] != name[i]) return -1;
    size_t pos = lead;
    if (star != std::string::npos) {
        size_t s = star + 1;
        while (s <= mask.size()) {
            size_t e = mask.find('*', s);
            if (e == std::string::npos) e = mask.size();
            const std::string seg = mask.substr(s, e - s);
            // Two stars in a row or a star at the end give an empty segment, which asks nothing of
            // the name.
            if (!seg.empty()) {
                // The first place where the segment matches; a candidate too
                // close to the end fails the search.
                bool found = false;
                for (size_t at = pos; at < name.size(); ++at) {
                    if (seg[0] != '?' && seg[0] != name[at]) continue;
                    if (at + seg.size() > name.size()) return -1;
                    if (SegmentAt(name, at, seg)) {
                        pos = at + seg.size();
                        found = true;
                        break;
                    }
                }
                if (!found) return -1;
            }
            s = e + 1;
        }
    }
    // Without a star at the end, the mask must use up the whole name. With one the rest is free:
    // "DATA" against "D*" stops at pos 1 and returns 2.
    if (mask.back() != '*' && pos != name.size()) return -1;
    return static_cast<int32_t>(pos) + 1;
}

void TMaska::SetMasks(const std::string& text) {
    // New text replaces the old masks: "*.wav;*.mp3" gives "*.WAV" and "*.MP3". Empty text gives
    // one empty mask, which MatchMask refuses, so nothing matches.
    masks_.clear();
    size_t s = 0;
    for (;;) {
        const size_t e = text.find(';', s);
        masks_.push_back(PakUpperCase(text.substr(s, e == std::string::npos ? std::string::npos : e - s)));
        if (e == std::string::npos) break;
        s = e + 1;
    }
}

bool TMaska::Matches(const std::string& name) const {
    std::string n = PakUpperCase(name);
    // The added dot lets "*.*" match a name without an extension: "README" is tested as "README.".
    if (n.find('.') == std::string::npos) n += '.';
    for (const auto& m : masks_)
        if (MatchMask(n, m) != -1) return true;
    return false;
}

void FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
               TFileList& list, const std::vector<std::string>* onlyNames,
               const std::vector<std::string>* exceptNames) {
    const std::string dir = AddTrailingSlash(DiskPath(folder));
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::pair<std::string, bool>> found; // name, is folder
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        // An entry that cannot be examined, such as a link whose target is gone, is left out.
        if (::stat((dir + n).c_str(), &st) != 0) continue;
        found.emplace_back(n, S_ISDIR(st.st_mode));
    }
    ::closedir(d);
    // readdir promises no order, so sorting makes the listing the same each time.
    std::sort(found.begin(), found.end());
    TMaska files, folders;
    files.SetMasks(fileMask);
    folders.SetMasks(folderMask);
    // The first pass lists folders and the second files. An empty folderMask leaves the folders
    // out.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [n, isDir] : found) {
            if (isDir != (pass == 0)) continue;
            if (pass == 0 ? (folderMask.empty() || !folders.Matches(n)) : !files.Matches(n)) continue;
            if (IsNameExcluded(n, onlyNames, exceptNames)) continue;
            struct stat st;
            if (::stat((dir + n).c_str(), &st) != 0) continue;
            list.Add({n, DosDateTime(st.st_mtime), isDir ? 0 : static_cast<int32_t>(std::min<off_t>(st.st_size, INT32_MAX))});
        }
    }
}

void FindFilesW(const std::u16string& folder, const std::u16string& fileMask, const std::u16string& folderMask,
                TFileListW& list, const std::vector<std::string>* onlyNames,
                const std::vector<std::string>* exceptNames) {
    std::u16string dir = folder;
    if (dir.empty() || (dir.back() != u'\\' && dir.back() != u'/')) dir += u'\\';
    for (int pass = 0; pass < 2; ++pass) {
        TSearchRecW rec;
        // FindCloseW belongs to a search that was started, so a failed FindFirstW skips it along
        // with the pass.
        if (FindFirstW(dir + (pass == 0 ? folderMask : fileMask), faAnyFile, rec) != 0) continue;
        do {
            const bool isDir = (rec.Attr & faDirectory) != 0;
            if (isDir != (pass == 0) || (rec.Attr & faVolumeID) != 0) continue;
            if (rec.Name == u"." || rec.Name == u"..") continue;
            // The two name lists hold Windows-1252 text, so the name is converted for this
            // comparison only; the list receives the UTF-16 name.
            if (IsNameExcluded(platform::Utf16ToCp1252(rec.Name), onlyNames, exceptNames)) continue;
            list.Add({rec.Name, rec.Time, isDir ? 0 : static_cast<int32_t>(std::min<int64_t>(rec.Size, INT32_MAX))});
        } while (FindNextW(rec) == 0);
        FindCloseW(rec);
    }
}

void TPak::FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                     TFileList& list, const std::vector<std::string>* onlyNames,
                     const std::vector<std::string>* exceptNames) {
    // A pak without an archive file lists the disk instead. A relative folder that fails the name
    // check adds nothing.
    if (!hasPakFile_) {
        if (IsAbsolutePath(folder) || IsSafeRelativeName(folder))
            korv::FindFiles(IsAbsolutePath(folder) ? folder : ExpandOverlayPath(folder), fileMask, folderMask, list,
                            onlyNames, exceptNames);
        return;
    }
    const std::string prefix = AddTrailingBackslash(folder);
    TMaska mask;
    mask.SetMasks(fileMask);
    // Folders exist only as parts of member names and may be spelled differently there; "Sound"
    // and "SOUND" become one subfolder under the spelling met first.
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const { return PakCompareText(a, b) < 0; }
    };
    std::set<std::string, NoCase> subfolders;
    // The names already listed, in lower case, so that a big folder is not
    // compared name by name against the whole list.
    std::set<std::string> listed;
    for (const auto& i : list.Items()) listed.insert(PakLowerCase(i.Name));
    auto add = [&](const std::string& n, int32_t time, int32_t size) {
        // The exclusion test comes first, so an excluded name is not entered in listed. The insert
        // fails for a name already there, so the first entry of a name wins.
        if (IsNameExcluded(n, onlyNames, exceptNames) || !listed.insert(PakLowerCase(n)).second) return;
        list.Add({n, time, size});
    };
    for (const auto& e : entries_) {
        if (!HasPrefixText(prefix, e->Name)) continue;
        // For the folder "Maps", "Maps\North\a.map" leaves "North\a.map" and yields the subfolder
        // "North", while "Maps\b.map" leaves "b.map", which is tested against the mask.
        const std::string rest = e->Name.substr(prefix.size());
        const size_t bs = rest.find('\\');
        if (bs != std::string::npos) {
            subfolders.insert(rest.substr(0, bs));
            continue;
        }
        if (mask.Matches(rest)) add(rest, e->Date, e->StoredSize);
    }
    // Folders follow the files here and carry date 0 and size 0, as the archive has no entry to
    // take them from.
    if (!folderMask.empty()) {
        TMaska fm;
        fm.SetMasks(folderMask);
        for (const auto& s : subfolders)
            if (fm.Matches(s)) add(s, 0, 0);
    }
}

} // namespace korv
