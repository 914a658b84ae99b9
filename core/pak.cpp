/*
 * Opens an archive, or a plain folder when no archive name is given, and hands out its members by
 * name. The constructor has the archive made where needed and reads its directory into entries_, a
 * sorted list that owns the entries, and index_, a hash from name to the entry a lookup finds.
 * FindFile pins an entry until UnFindFile releases it; loads go through vfs_ and then inflate or
 * unscramble the bytes by the entry's method. Text files, string lists, bitmaps and extraction
 * build on these loads. Entries found through FindFile belong to one thread at a time; the game
 * folder, the registry and the byte count are shared by all threads.
 */
#include "core/pak.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/bitmap.h"
#include "core/log.h"
#include "core/pakbuilder.h"
#include "core/pakpath.h"
#include "core/pakvfs.h"
#include "core/random.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace korv {
namespace {

std::mutex g_folderLock;
std::string g_gameFolder;

// Every live pak with its registry text, for the shut-down report.
std::mutex g_registryLock;
// The pointer serves to find a pak's own record when it goes; the shut-down report uses only the
// text, so it touches no pak.
std::vector<std::pair<std::string, const TPak*>> g_registry;

// A plain total that guards no other data, so relaxed order is enough.
std::atomic<int64_t> g_bytesRead{0};

// Orders by name alone. Entries of equal name count as equal here, and their order is settled by
// MergeEntries.
bool NameLess(const std::unique_ptr<TPakDirEntry>& a, const std::unique_ptr<TPakDirEntry>& b) {
    return PakCompareText(a->Name, b->Name) < 0;
}

std::string WithSlashIfFolder(const std::string& s) { return AddTrailingSlash(s); }

// The stored bytes of compressed members pass through one buffer per
// thread, reused from load to load (never cleared: every byte used is read
// first). A buffer above 16 MiB, for a rare large member, is given back
// after its load.
class TStoredBytes {
public:
    static constexpr size_t kKept = size_t{16} << 20;
    static constexpr size_t kLine = 64;
    // Room for n bytes, starting at the same place within a 64-byte line as
    // the file offset they are read from: the kernel's copy out of the page
    // cache then moves whole lines.
    uint8_t* Room(size_t n, uint64_t fileOffset) {
        // The extra 64 bytes leave room for the shift below, which is at most 63.
        if (n + kLine > size_) {
            bytes_.reset();
            bytes_ = std::make_unique_for_overwrite<uint8_t[]>(n + kLine);
            size_ = n + kLine;
        }
        const auto at = reinterpret_cast<uintptr_t>(bytes_.get());
        // For file offset 100 and a block at 16 past a line, (100 - 16) & 63 is 20; the result
        // lies 36 past a line, just as 100 does.
        return bytes_.get() + ((fileOffset - at) & (kLine - 1));
    }
    void Trim() {
        if (size_ <= kKept) return;
        bytes_.reset();
        size_ = 0;
    }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

// One buffer for each thread needs no lock, but a pointer from Room holds only until the same
// thread's next Room or Trim.
TStoredBytes& ThreadStoredBytes() {
    thread_local TStoredBytes bytes;
    return bytes;
}

} // namespace

void AddBytesRead(int64_t n) { g_bytesRead.fetch_add(n, std::memory_order_relaxed); }
int64_t PakBytesRead() { return g_bytesRead.load(std::memory_order_relaxed); }

const std::string& GameFolder() {
    std::lock_guard<std::mutex> l(g_folderLock);
    // The program's folder is looked up only when no folder has been set by the first use.
    if (g_gameFolder.empty()) g_gameFolder = platform::ProgramFolder();
    return g_gameFolder;
}

void SetGameFolder(const std::string& folder) {
    std::lock_guard<std::mutex> l(g_folderLock);
    g_gameFolder = WithSlashIfFolder(folder);
}

uint64_t CurrentThreadKey() { return static_cast<uint64_t>(pthread_self()); }

void PakUnitStart() {
    SharedRandSeed = ScramblePadFinalState();
    ReadMakeParams();
}

// ---- text binding ------------------------------------------------------

TPakTextFile::~TPakTextFile() { Close(); }

// Ends a line at CR, LF or CR LF and leaves the end out of the text. "a\r\nb" gives "a" and "b"; a
// line end at the very end of the data starts no further empty line.
bool TPakTextFile::ReadLine(std::string& line) {
    if (!bound_ || pos_ >= data_.size()) return false;
    size_t end = pos_;
    while (end < data_.size() && data_[end] != '\n' && data_[end] != '\r') ++end;
    line.assign(reinterpret_cast<const char*>(data_.data()) + pos_, end - pos_);
    if (end < data_.size() && data_[end] == '\r') ++end;
    if (end < data_.size() && data_[end] == '\n') ++end;
    pos_ = end;
    return true;
}

void TPakTextFile::Close() {
    // The pin taken by AssignText is given back here, so the pak must outlive a text file bound to
    // it. A second Close finds null pointers and does nothing.
    if (pak_ && entry_) pak_->UnFindFile(entry_);
    pak_ = nullptr;
    entry_ = nullptr;
    data_.clear();
    pos_ = 0;
    bound_ = false;
}

// ---- the pak ------------------------------------------------------------

TPak::TPak(const std::string& debugName, const std::string& sourceFolder, const std::string& pakName,
           bool noCompress, bool noProgressLaunch, bool noScramble, platform::TFileSystem& files)
    : files_(files), noCompress_(noCompress), noScramble_(noScramble), noProgressLaunch_(noProgressLaunch), debugName_(debugName),
      ownerThread_(CurrentThreadKey()) {
    registryText_ = pakName + " | " + sourceFolder;
    {
        std::lock_guard<std::mutex> l(g_registryLock);
        g_registry.emplace_back(registryText_, this);
    }
    DebugLog(1, "Opening: " + registryText_);
    vfs_ = std::make_unique<TPakVFS>(*this);
    try {
        if (!sourceFolder.empty()) {
            // The two markers are kept as they are and not turned into paths, since later tests
            // compare sourceFolder_ with them.
            if (sourceFolder == kNoSourceFolder || sourceFolder == kBuildListsFolder) sourceFolder_ = sourceFolder;
            else {
                const std::string f = IsAbsolutePath(sourceFolder) ? sourceFolder : GameFolder() + sourceFolder;
                sourceFolder_ = AddTrailingSlash(DiskPath(f, files_));
            }
        }
        hasPakFile_ = !pakName.empty();
        // A pak without an archive name has no directory to read; FindFile looks for loose files
        // below its folder instead.
        if (!hasPakFile_) return;
        // A leading '|' means that the rest is already a full path: "|/data/a" opens
        // "/data/a.KVP", while "maps" opens "maps.KVP" in the game folder.
        pakPath_ = DiskPath(pakName[0] == '|' ? pakName.substr(1) + ".KVP" : GameFolder() + pakName + ".KVP", files_);
        if (!files_.IsFile(pakPath_)) {
            // With kNoSourceFolder there is nothing to make the archive from, so a missing file is
            // an error. With the same marker an existing file is read without a call of MakePak.
            if (sourceFolder_ == kNoSourceFolder) throw Error("File not found: " + pakPath_);
            MakePak(false);
        } else if (sourceFolder_ != kNoSourceFolder) {
            MakePak(true);
        }
        ReadDirectory(false);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the file and the
        // registry record must be dropped here; the record would otherwise keep a pointer to a
        // dead pak.
        ClosePakFile();
        std::lock_guard<std::mutex> l(g_registryLock);
        std::erase_if(g_registry, [this](const auto& r) { return r.second == this; });
        throw;
    }
}

TPak::~TPak() {
    ClosePakFile();
    if (LogSwitch) {
        // Pins still held at this point are lookups without their UnFindFile; each one is named as
        // often as it is still held.
        for (const auto& [entry, count] : pins_)
            for (int32_t i = 0; i < count; ++i) DebugLog(1, "NOT CLOSED: " + entry->Name);
        DebugLog(1, "Closing: " + debugName_ + " | " + sourceFolder_ + " : TotalOpenTime:" + std::to_string(openTime_) +
                        " TotalReadTime:" + std::to_string(readTime_));
    }
    // The file layer was made on this pak, so it is destroyed while the pak's members still exist.
    vfs_.reset();
    std::lock_guard<std::mutex> l(g_registryLock);
    std::erase_if(g_registry, [this](const auto& r) { return r.second == this; });
}

void TPak::ClosePakFile() { file_.reset(); }

bool TPak::ReadAt(int64_t offset, void* buffer, size_t n) {
    // A negative offset is refused before the cast, which would turn it into a huge position.
    // Without an open file every read fails.
    return file_ && offset >= 0 && file_->ReadAt(static_cast<uint64_t>(offset), buffer, n);
}

void TPak::ReadDirectory(bool /*fullCopies*/) {
    // Every entry is held whole; the builder rewrites names from it.
    hasTag_ = false;
    tag_.clear();
    // The index goes before the entries, because its keys are views into the entries' names.
    index_.clear();
    entries_.clear();
    ClosePakFile();
    file_ = files_.Open(pakPath_, platform::TOpenMode::Read);
    // If the archive cannot be opened the directory stays empty, and no error is raised here.
    if (!file_) return;
    TPakDirectory dir = ReadPakDirectory([this](int64_t off, void* buf, size_t n) { return ReadAt(off, buf, n); },
                                         static_cast<int64_t>(file_->Size()), pakPath_);
    dirOffset_ = dir.DirOffset;
    if (dir.Trailer.HasEIH) official_ = dir.Trailer.Official;
    hasEih_ = dir.Trailer.HasEIH;
    hasTag_ = dir.Trailer.HasTag;
    tag_ = dir.Trailer.Tag;
    std::vector<std::unique_ptr<TPakDirEntry>> batch;
    batch.reserve(dir.Entries.size());
    // Each entry gets its own block on the heap, so its address stays the same while the lists are
    // sorted and merged; the index and the pins hold such addresses.
    for (auto& e : dir.Entries) batch.push_back(std::make_unique<TPakDirEntry>(std::move(e)));
    MergeEntries(std::move(batch));
}

// Keeps entries_ sorted by name with the newest of equal names first. A batch a1, b1, a2 is sorted
// to a1, a2, b1 and turned to a2, a1, b1; merged into a list that holds a0 it gives a2, a1, a0,
// b1, and a lookup of a finds a2. With inLookupOrder the caller vouches that the batch already has
// this order, and nothing checks it.
void TPak::MergeEntries(std::vector<std::unique_ptr<TPakDirEntry>> batch, bool inLookupOrder) {
    // Later items of the batch go before earlier ones of the same name, and
    // the whole batch before the equal names already present.
    if (!inLookupOrder) {
        if (!std::is_sorted(batch.begin(), batch.end(), NameLess))
            std::stable_sort(batch.begin(), batch.end(), NameLess);
        // Equal names stay in batch order; turn each such run round.
        for (size_t i = 0; i < batch.size();) {
            size_t j = i + 1;
            while (j < batch.size() && PakSameText(batch[i]->Name, batch[j]->Name)) ++j;
            if (j - i > 1) std::reverse(batch.begin() + long(i), batch.begin() + long(j));
            i = j;
        }
    }
    // The batch's entries are now the ones lookups find: the first of each
    // run of equal names. The key is re-made from the new entry's name, so
    // that it never outlives the entry it was taken from.
    for (size_t i = 0; i < batch.size(); ++i) {
        // Only the first of a run goes into the index; a later one would displace the entry that
        // should be found.
        if (i > 0 && PakSameText(batch[i - 1]->Name, batch[i]->Name)) continue;
        // emplace alone would change nothing for a name already present, so the old pair has to go
        // first.
        index_.erase(std::string_view(batch[i]->Name));
        index_.emplace(std::string_view(batch[i]->Name), batch[i].get());
    }
    if (entries_.empty()) {
        entries_ = std::move(batch);
        return;
    }
    std::vector<std::unique_ptr<TPakDirEntry>> merged;
    merged.reserve(entries_.size() + batch.size());
    // On equal names std::merge takes from its first range, which puts the batch before the older
    // entries.
    std::merge(std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()),
               std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()),
               std::back_inserter(merged), NameLess);
    entries_ = std::move(merged);
}

// Takes out the entries that point into the given linked pak. The order of the rest is kept, so
// the list stays sorted for the binary search below. The removed entries live until the function
// returns, because index keys may still view their names.
void TPak::RemoveLinkedEntries(const TPak* linked) {
    std::vector<std::unique_ptr<TPakDirEntry>> removed;
    std::vector<std::unique_ptr<TPakDirEntry>> kept;
    kept.reserve(entries_.size());
    for (auto& e : entries_) (e->Link == linked ? removed : kept).push_back(std::move(e));
    entries_ = std::move(kept);
    // Names whose found entry went: the next of their equal names, if any,
    // is found from now on.
    for (const auto& r : removed) {
        auto it = index_.find(std::string_view(r->Name));
        // The name may be served by another entry that stays; its index pair must then be left
        // alone.
        if (it == index_.end() || it->second != r.get()) continue;
        index_.erase(it);
        // The lower bound is the first entry of that name, which is the newest one left.
        auto next = std::lower_bound(entries_.begin(), entries_.end(), r->Name,
                                     [](const std::unique_ptr<TPakDirEntry>& e, const std::string& n) {
                                         return PakCompareText(e->Name, n) < 0;
                                     });
        if (next != entries_.end() && PakSameText((*next)->Name, r->Name))
            index_.emplace(std::string_view((*next)->Name), next->get());
    }
}

// Must fold letters exactly as NoCaseEqual does: names that compare equal but hash differently
// would not be found.
size_t TPak::NoCaseHash::operator()(std::string_view s) const {
    uint64_t h = 1469598103934665603ull; // FNV-1a over the upper-cased bytes
    for (char c : s) h = (h ^ PakUpperChar(static_cast<uint8_t>(c))) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool TPak::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (PakUpperChar(static_cast<uint8_t>(a[i])) != PakUpperChar(static_cast<uint8_t>(b[i]))) return false;
    return true;
}

const TPakDirEntry* TPak::Lookup(const std::string& name) const {
    auto it = index_.find(std::string_view(name));
    return it == index_.end() ? nullptr : it->second;
}

// The pins and loose entries are changed without a lock, so a lookup from a thread other than the
// owner is refused with an error.
void TPak::CheckThread(const std::string& name) const {
    if (CurrentThreadKey() != ownerThread_)
        throw Error("Invalid attempt to use " + debugName_ + " from different thread. \r\n(File: " + name + ")");
}

std::unique_ptr<TPakDirEntry> TPak::LooseEntry(const std::string& diskPath) const {
    platform::TFileStatus st;
    if (!files_.Status(diskPath, st) || st.Kind != platform::TFileStatus::TKind::File) return nullptr;
    auto e = std::make_unique<TPakDirEntry>();
    // Mark 0 without a Link is how UnFindFile recognises a loose entry.
    e->Mark = 0;
    e->Method = kMethodPlain;
    e->Date = DosDateTime(st.Modified);
    // A file above 2147483647 bytes is entered with that size, since the size fields are 32-bit.
    const int32_t size = st.Size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.Size);
    e->StoredSize = e->Size = size;
    e->Name = diskPath;
    return e;
}

// Returns a pinned entry, or null when nothing is found. Each success needs one UnFindFile with
// the same pointer. Archive entries win over loose files, and an absolute name is never looked up
// in the index; it needs allowAbsolute to be found at all.
const TPakDirEntry* TPak::FindFile(const std::string& name, bool allowAbsolute) {
    CheckThread(name);
    const bool absolute = IsAbsolutePath(name);
    const TPakDirEntry* found = absolute ? nullptr : Lookup(name);
    if (!found) {
        // A loose file: an absolute name the program itself gave, or in a
        // folder pak a safe name below its folder.
        std::string disk;
        if (absolute && allowAbsolute) disk = DiskPath(name, files_);
        else if (!absolute && !hasPakFile_ && sourceFolder_ != kNoSourceFolder && sourceFolder_ != kBuildListsFolder &&
                 IsSafeRelativeName(name))
            disk = ExpandOverlayPath(name);
        if (!disk.empty()) {
            if (auto e = LooseEntry(disk)) {
                // Every loose lookup makes a new entry, so finding the same file twice gives two
                // pointers that are released separately.
                found = e.get();
                loose_.push_back(std::move(e));
            }
        }
    }
    if (!found) {
        if (LogSwitch)
            DebugLog(1, (QueryMode ? "NEGATIVE result for FileExists: " : "*********** WARNING *********: Cannot open: ") +
                            name);
        return nullptr;
    }
    auto pin = std::find_if(pins_.begin(), pins_.end(), [found](const auto& p) { return p.first == found; });
    if (pin == pins_.end()) pins_.emplace_back(found, 1);
    else ++pin->second;
    return found;
}

// Null is ignored, but an entry that holds no pin raises an error, so a release too many is
// noticed as long as the entry still exists.
void TPak::UnFindFile(const TPakDirEntry* entry) {
    if (!entry) return;
    auto it = std::find_if(pins_.begin(), pins_.end(), [entry](const auto& p) { return p.first == entry; });
    if (it == pins_.end()) throw Error("TPak.UnFindFile failed. FileName=\"" + entry->Name + "\"");
    if (--it->second == 0) {
        pins_.erase(it);
        // The last release destroys a loose entry, and the caller's pointer is dead from then on.
        // An archive entry stays in entries_ and can be pinned again.
        if (entry->Mark == 0 && !entry->Link)
            std::erase_if(loose_, [entry](const std::unique_ptr<TPakDirEntry>& e) { return e.get() == entry; });
    }
}

size_t TPak::PinCount() const {
    size_t n = 0;
    for (const auto& p : pins_) n += static_cast<size_t>(p.second);
    return n;
}

// Gives the unpacked bytes and a copy of the entry. A name that cannot be opened, a size of 0 or
// less and a short read all give nullopt; stored bytes that do not inflate raise an error.
std::optional<std::vector<uint8_t>> TPak::LoadFileWithInfo(const std::string& name, TPakDirEntry& info,
                                                            bool allowAbsolute) {
    info = TPakDirEntry{};
    info.Mark = 0;
    const int32_t h = vfs_->FileOpen(name, true, allowAbsolute);
    if (h == -1) return std::nullopt;
    // Closes the handle on each way out, the error thrown below included.
    struct Closer {
        TPakVFS& vfs;
        int32_t h;
        ~Closer() { vfs.FileClose(h); }
    } closer{*vfs_, h};
    const TPakDirEntry* entry = vfs_->FindHandle(h);
    // A copy, so the caller can still read the entry's fields after the handle is closed.
    info = *entry;
    const int32_t size = vfs_->FileSize(h);
    if (size <= 0) return std::nullopt;
    if (info.Method == kMethodZlib) {
        // The stored bytes are only the inflater's input: they go to the
        // thread's reused buffer, not to a block of their own.
        TStoredBytes& buffer = ThreadStoredBytes();
        // An oversized buffer is given back on errors too, once the inflater is done with it.
        struct Trimmer {
            TStoredBytes& b;
            ~Trimmer() { b.Trim(); }
        } trimmer{buffer};
        // Room uses only the lowest six bits of the offset, so cutting it to 32 bits changes
        // nothing.
        uint8_t* stored = buffer.Room(static_cast<size_t>(size), static_cast<uint32_t>(entry->Offset));
        if (vfs_->FileRead(h, stored, size) != size) return std::nullopt;
        std::vector<uint8_t> out;
        if (!InflateZlibMemberInPlace(stored, static_cast<size_t>(size), info.Size, out)) {
            // Named with the archive that holds the member, which for a
            // linked member is not this one.
            const TPak& holder = entry->Link ? *entry->Link : *this;
            throw Error("Error decompressing " + name + " in " + holder.PakPath());
        }
        if (out.empty()) return std::nullopt; // an empty member gives nothing, as a missing one
        return out;
    }
    std::vector<uint8_t> block(static_cast<size_t>(size));
    if (vfs_->FileRead(h, block.data(), size) != size) return std::nullopt;
    // The pad is applied in place and keeps the length. Any other method that gets here, WAV
    // members among them, is returned as stored.
    if (info.Method == kMethodPad) ApplyScramblePad(block.data(), block.size());
    return block;
}

// With no block, size tells the cases apart: -1 when the entry states a size but no bytes came,
// otherwise 0. AssignText relies on this.
std::optional<std::vector<uint8_t>> TPak::LoadFile(const std::string& name, int32_t& size, bool allowAbsolute) {
    TPakDirEntry info;
    auto block = LoadFileWithInfo(name, info, allowAbsolute);
    // The size is that of the block itself: a WAV member's Size is its
    // source file's, larger than the stored bytes that come back.
    if (block) size = static_cast<int32_t>(block->size());
    else size = info.Size != 0 ? -1 : 0;
    return block;
}

bool TPak::ExtractFile(const std::string& name, const std::string& diskPath) {
    TPakDirEntry info;
    auto block = LoadFileWithInfo(name, info);
    if (!block) return false;
    const std::string target = DiskPath(diskPath);
    // The data goes to a temporary file beside the target, and only a complete one is renamed over
    // it. A failed extraction thus leaves an existing target as it was.
    const std::string temp = target + ".tmp~";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < block->size()) {
        const ssize_t w = ::write(fd, block->data() + done, block->size() - done);
        if (w <= 0) {
            // An interrupted write is tried again and a short one goes on from where it stopped;
            // any other failure ends the loop with done below the block's size.
            if (w < 0 && errno == EINTR) continue;
            break;
        }
        done += static_cast<size_t>(w);
    }
    // The data is forced to disk before the rename, so that the new name does not come to stand
    // for unwritten contents after a crash.
    const bool ok = done == block->size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The member's date is set before the rename, so the target appears with it. The call's result
    // is not tested, and a date that cannot be set does not fail the extraction.
    const int64_t t = UnixTimeOfDos(info.Date);
    struct timespec times[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
    ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void TPak::AssignText(TPakTextFile& file, const std::string& name) {
    file.Close();
    // Only the remembered name is cut to 259 characters; the lookup uses the whole name.
    file.name_ = name.substr(0, std::min<size_t>(name.size(), 259));
    // This pin belongs to the text file and lasts until its Close, apart from whatever the load
    // below takes and releases. If nothing is found the file stays unbound and no error is raised;
    // the caller tests IsOpen.
    const TPakDirEntry* entry = FindFile(name);
    if (!entry) return;
    int32_t size = 0;
    std::optional<std::vector<uint8_t>> block;
    try {
        block = LoadFile(name, size);
    } catch (...) {
        // The file is not bound yet, so its Close would not release this pin.
        UnFindFile(entry);
        throw;
    }
    // A member that is really empty has size 0 and goes on to be bound without data: it opens and
    // gives no lines.
    if (!block && size == -1) {
        UnFindFile(entry);
        throw Error("Cannot open " + name);
    }
    file.pak_ = this;
    file.entry_ = entry;
    if (block) file.data_ = std::move(*block);
    file.bound_ = true;
}

// The list is emptied first, so it holds no old lines when the file turns out to be missing and
// the error is raised.
void TPak::LoadStringList(std::vector<std::string>& list, const std::string& name) {
    list.clear();
    TPakTextFile f;
    AssignText(f, name);
    if (!f.IsOpen()) throw Error("I/O error 5");
    std::string line;
    while (f.ReadLine(line)) list.push_back(line);
}

void TPak::LoadBitmap(TBitmap& bitmap, const std::string& name) {
    const auto block = LoadFileData(name);
    if (!block) throw Error("Cannot load bitmap " + name);
    bitmap = DecodeBmp(block->data(), block->size(), name);
}

std::string TPak::ExpandOverlayPath(const std::string& name) const {
    if (IsAbsolutePath(name) || sourceFolder_ == kNoSourceFolder || sourceFolder_ == kBuildListsFolder) return name;
    return DiskPath(sourceFolder_ + name, files_);
}

// With the source folder "/g/data/", "/g/data/ui/a.bmp" gives "ui/a.bmp". A path outside the
// folder comes back whole, and only the shortened form is limited to 255 characters.
std::string TPak::RelativeName(const std::string& path) const {
    if (sourceFolder_.size() <= path.size() && PakSameText(path.substr(0, sourceFolder_.size()), sourceFolder_)) {
        const std::string rest = path.substr(sourceFolder_.size());
        return rest.substr(0, std::min<size_t>(rest.size(), 255));
    }
    return path;
}

void TPak::BindToCurrentThread() { BindToThread(CurrentThreadKey()); }

// Hands the pak over to another thread, after which FindFile raises an error on the previous one.
// The linked paks go along, because each checks its own owner.
void TPak::BindToThread(uint64_t thread) {
    ownerThread_ = thread;
    for (auto& linked : linkedPaks_) linked->BindToThread(thread);
}

void PakShutdownReport() {
    DebugLog(1, "Total: " + std::to_string(PakBytesRead()) + " bytes read.");
    {
        std::lock_guard<std::mutex> l(g_registryLock);
        // Destroyed paks have removed their records, so whatever is left here is still open.
        for (const auto& r : g_registry) DebugLog(1, "WARNING: PAK file not closed:" + r.first);
    }
    DebugLog(1, "PPAK shutdown.");
}

// Loads the compressed members this pak itself holds, to find damage before they are needed.
// Linked members are passed over, as their bytes lie in another pak. Damaged zlib data raises the
// error inside LoadFile; WAV members come back as stored, so they need the separate test below.
void VerifyCompressedMembers(TPak& pak) {
    for (size_t i = 0; i < pak.EntryCount(); ++i) {
        const TPakDirEntry& e = pak.Entry(i);
        if (e.Link != nullptr || (e.Method != kMethodZlib && e.Method != kMethodWav)) continue;
        int32_t size = 0;
        const std::optional<std::vector<uint8_t>> block = pak.LoadFile(e.Name, size);
        if (e.Method == kMethodWav && (!block || !StoredWavIntact(block->data(), block->size())))
            throw Error("Error decompressing " + e.Name + " in " + pak.PakPath());
    }
}

} // namespace korv
