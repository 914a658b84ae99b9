#pragma once
// TPak: one open pak archive (a .KVP file), a folder of loose files presented
// the same way, or an archive built and kept up to date from a source folder.
// Members are found without regard to case; every FindFile must be paired
// with UnFindFile. A pak may be used only by the thread that owns it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/pakformat.h"
#include "platform/file_system.h"

namespace korv {

class TPakVFS;
class TWavFile;
class TFileList;
struct TBitmap;

// The program's folder, ending in '/'. Set once at the first use (from the
// platform's program folder) unless a tool or test sets it first.
const std::string& GameFolder();
void SetGameFolder(const std::string& folder);

// SourceFolder values with a meaning of their own.
inline const std::string kNoSourceFolder = "\\";
inline const std::string kBuildListsFolder = "A:\\";

// Identifies a thread for the owner check.
uint64_t CurrentThreadKey();

// A member bound for line reading; the member stays pinned until Close.
class TPakTextFile {
public:
    TPakTextFile() = default;
    ~TPakTextFile();
    TPakTextFile(const TPakTextFile&) = delete;
    TPakTextFile& operator=(const TPakTextFile&) = delete;

    // False when nothing is bound (the member was not found).
    bool IsOpen() const { return bound_; }
    bool Eof() const { return pos_ >= data_.size(); }
    // The next line without its CR/LF; false at the end.
    bool ReadLine(std::string& line);
    void Close();
    const std::string& Name() const { return name_; }

private:
    friend class TPak;
    TPak* pak_ = nullptr;
    const TPakDirEntry* entry_ = nullptr;
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    std::string name_;
    bool bound_ = false;
};

class TPak {
public:
    // Opens a pak. An empty sourceFolder means an archive alone, an empty
    // pakName a folder alone. A pakName beginning with "|" is a full path
    // without extension, any other a name in GameFolder (".KVP" is added).
    // With a source folder the archive is built, or brought up to date, from
    // it first. Raises "File not found: " + path for a missing archive
    // without source folder and "File " + path + " has corrupted header." for
    // a damaged one. The archive, the loose files and the sources of a build
    // are reached through files.
    TPak(const std::string& debugName, const std::string& sourceFolder, const std::string& pakName,
         bool noCompress = false, bool noProgressLaunch = false, bool noScramble = false,
         platform::TFileSystem& files = platform::HostFileSystem());
    ~TPak();
    TPak(const TPak&) = delete;
    TPak& operator=(const TPak&) = delete;

    // (Re)reads the directory of the archive.
    void ReadDirectory(bool fullCopies = false);

    // Finds a member (or, in a folder pak, a loose file) and pins it. Names
    // are relative; an absolute name reaches the disk only when the
    // program itself asks with allowAbsolute (never for names read from data
    // files or scripts). Raises the thread error when called from a thread
    // other than the owner.
    const TPakDirEntry* FindFile(const std::string& name, bool allowAbsolute = false);
    // Releases one pin; raises "TPak.UnFindFile failed. FileName=" + quoted
    // name for an entry that is not pinned. Nothing for nullptr.
    void UnFindFile(const TPakDirEntry* entry);

    // The whole member, decoded by its method (a WAV member comes back in its
    // stored form); nothing when missing, empty or unreadable. Raises
    // "Error decompressing " + name + " in " + the archive's path for a
    // damaged method-2 member.
    std::optional<std::vector<uint8_t>> LoadFileWithInfo(const std::string& name, TPakDirEntry& info,
                                                         bool allowAbsolute = false);
    // As above; size is the number of bytes that came back (the member's
    // Size for every member but a stored WAV), or -1 when it exists but could
    // not be loaded, or 0 when it does not exist or is empty.
    std::optional<std::vector<uint8_t>> LoadFile(const std::string& name, int32_t& size, bool allowAbsolute = false);
    std::optional<std::vector<uint8_t>> LoadFileData(const std::string& name) {
        int32_t size;
        return LoadFile(name, size);
    }
    // Writes a member to a disk file (replaced only when every byte was
    // written), giving it the member's date. False when nothing was written.
    bool ExtractFile(const std::string& name, const std::string& diskPath);
    // Binds a text file to a member for line reading.
    void AssignText(TPakTextFile& file, const std::string& name);
    // Clears the list and adds every line of the member. Raises an
    // input/output error when the member is missing.
    void LoadStringList(std::vector<std::string>& list, const std::string& name);
    // Decodes a BMP member into bitmap. Raises "Cannot load bitmap " + name
    // when the member is missing, empty or unreadable, and the decoder's
    // error for a damaged file; bitmap is left as it was on failure.
    void LoadBitmap(TBitmap& bitmap, const std::string& name);

    // SourceFolder + name as a disk path; absolute names and every name of a
    // pak without source folder come back unchanged.
    std::string ExpandOverlayPath(const std::string& name) const;
    // The path relative to SourceFolder (at most 255 characters) when it lies
    // there, otherwise unchanged.
    std::string RelativeName(const std::string& path) const;
    void ClosePakFile();

    // Moves the pak, and every pak linked into it, to another thread.
    void BindToCurrentThread();
    void BindToThread(uint64_t thread);

    // Opens a WAV stream; nothing when missing or not a WAV file.
    std::unique_ptr<TWavFile> OpenWavFile(const std::string& name, bool wantLoop, bool allowAbsolute = false);

    // Lists a folder of the pak: file names matching fileMask (";"-separated
    // wildcard masks) with their date and stored size, then, with a folder
    // mask, the subfolders it matches (time and size 0). Names already in the
    // list and names excluded by the two name lists are skipped.
    void FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                   TFileList& list, const std::vector<std::string>* onlyNames = nullptr,
                   const std::vector<std::string>* exceptNames = nullptr);

    // State.
    bool HasPakFile() const { return hasPakFile_; }
    const std::string& PakPath() const { return pakPath_; }
    const std::string& DebugName() const { return debugName_; }
    const std::string& SourceFolder() const { return sourceFolder_; }
    bool HasTag() const { return hasTag_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(const std::string& tag) { tag_ = tag; }
    // The deflate level of the members a build packs (9 unless set).
    void SetCompressLevel(int32_t level) { compressLevel_ = level; }
    // A quiet build tells its progress to the log only.
    void SetQuietBuild(bool quiet) { quietBuild_ = quiet; }
    bool Official() const { return official_; }
    // The archive ends with the EIH block every writer puts there.
    bool HasEIH() const { return hasEih_; }
    int64_t DirOffset() const { return dirOffset_; }
    uint64_t OwnerThread() const { return ownerThread_; }
    TPakVFS& VFS() { return *vfs_; }
    int64_t OpenTime() const { return openTime_; }
    int64_t ReadTime() const { return readTime_; }
    bool QueryMode = false;

    // The entries in lookup order (by name without case; the newest of equal
    // names first).
    size_t EntryCount() const { return entries_.size(); }
    const TPakDirEntry& Entry(size_t i) const { return *entries_[i]; }
    // Pins currently held.
    size_t PinCount() const;

    // Links (see paklink.h).
    struct TLinkName {
        std::string Name;
        int32_t Count = 0;
    };
    const std::vector<TLinkName>& LinkNames() const { return linkNames_; }
    const std::vector<std::unique_ptr<TPak>>& LinkedPaks() const { return linkedPaks_; }

private:
    friend class TPakVFS;
    friend class TWavFile;
    friend class TPakBuilder;
    friend bool AddPakFile(TPak& root, const std::string& name, bool mayFail);
    friend void RemovePakFile(TPak& root, const std::string& name);

    void CheckThread(const std::string& name) const;
    const TPakDirEntry* Lookup(const std::string& name) const;
    std::unique_ptr<TPakDirEntry> LooseEntry(const std::string& diskPath) const;
    // Adds a batch of entries as if one after another: each goes before the
    // equal names already there. Linear in the list, so linking stays cheap.
    // A batch taken from another pak's entries is already in lookup order.
    void MergeEntries(std::vector<std::unique_ptr<TPakDirEntry>> batch, bool inLookupOrder = false);
    void MakePak(bool update);
    // Reads n bytes of the archive at offset; false when fewer came.
    bool ReadAt(int64_t offset, void* buffer, size_t n);

    bool hasPakFile_ = false;
    // Pinned entries with their pin counts; few at a time, so a flat list.
    std::vector<std::pair<const TPakDirEntry*, int32_t>> pins_;
    std::vector<std::unique_ptr<TPakDirEntry>> loose_; // loose-file entries owned by their pin
    std::vector<TLinkName> linkNames_;
    std::vector<std::unique_ptr<TPak>> linkedPaks_;
    platform::TFileSystem& files_;
    std::unique_ptr<platform::TFile> file_; // the open archive
    std::string pakPath_;
    int64_t dirOffset_ = 0;
    bool hasTag_ = false;
    bool official_ = false;
    bool hasEih_ = false;
    std::string tag_;
    std::string sourceFolder_ = kNoSourceFolder;
    std::unique_ptr<TPakVFS> vfs_;
    std::vector<std::unique_ptr<TPakDirEntry>> entries_;
    // Name (without case) to the entry a lookup finds: the first of its equal
    // names in entries_. Kept up to date with entries_; only looked up.
    struct NoCaseHash {
        size_t operator()(std::string_view s) const;
    };
    struct NoCaseEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string_view, const TPakDirEntry*, NoCaseHash, NoCaseEqual> index_;
    // Takes out every entry that a linked pak brought in.
    void RemoveLinkedEntries(const TPak* linked);
    bool noCompress_ = false;
    int32_t compressLevel_ = 9; // the deflate level of the members the builder packs
    bool quietBuild_ = false;
    bool noScramble_ = false;
    bool noProgressLaunch_ = false;
    std::string debugName_;
    std::string registryText_;
    uint64_t ownerThread_ = 0;
    int64_t openTime_ = 0;
    int64_t readTime_ = 0;
};

// Bytes read through every pak's file system so far.
int64_t PakBytesRead();
// Logs the byte total and every pak still open on channel 1.
void PakShutdownReport();
// The pak unit's start: leaves the shared generator in the state after the
// scramble pad's 5789 draws, as the program's start-up expects, and reads the
// builder's language (ReadMakeParams).
void PakUnitStart();

// Reads every compressed member and every sound of the archive's own once,
// so that a damaged one is refused when the archive is taken into use
// ("Error decompressing <member> in <archive>") rather than when a game comes
// to need it: zlib members by their check values, sounds by their headers
// and ADPCM block states (StoredWavIntact). Plain members and a sound's PCM
// data carry no check value and are taken as they are.
void VerifyCompressedMembers(TPak& pak);

} // namespace korv
