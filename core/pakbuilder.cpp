/*
 * Packs a folder tree, or the folders and files named in the build lists, into one archive. Run
 * drives a build: an update first copies the old member bytes to a temporary file, then the source
 * walk appends new and changed files, and the directory and trailer go last. The temporary file
 * takes the archive's place only after all of that has worked. Expected write failures are
 * recorded in a flag that stops further packing and are raised at the end, while exceptions
 * discard the temporary file at once. One builder object serves one build, because its offsets and
 * entry list start from zero.
 */
#include "core/pakbuilder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/crc32.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/paksettings.h"
#include "core/random.h"
#include "platform/error.h"

namespace korv {

// Each folder or file is paired by index with its base in the matching list; a base list that is
// too short supplies an empty base for the rest.
std::vector<std::string> BuildFolders;
std::vector<std::string> BuildFolderBases;
std::vector<std::string> BuildFiles;
std::vector<std::string> BuildFileBases;
std::string MakeLangSuffix = "\\";
bool BuildingIntros = false;

namespace {

const char* const kLangCodes[8] = {"FRA", "GER", "ITA", "SPA", "CZE", "JAP", "POL", "RUS"};

// The steady clock ignores changes to the system time, so differences between two calls can be
// trusted, but a single value means nothing as a date.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A dot before the last slash belongs to a folder name and does not count: "x/Foo.wav" gives
// ".WAV", while "a.b/c" gives an empty string.
std::string UpperExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return PakUpperCase(path.substr(dot));
}

} // namespace

void SetProgressText(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    // Flushing shows the line at once even when the output goes to a pipe or file, where it would
    // otherwise wait in the buffer.
    std::fflush(stdout);
    DebugLog(1, text);
}

void ReadMakeParams(platform::TFileSystem& files) {
    // The neutral value is set first, so a missing or empty file, or an unknown code, resets an
    // earlier choice.
    MakeLangSuffix.assign(1, '\\');
    std::string text;
    if (!files.ReadWhole(DiskPath(GameFolder() + "_make_params.txt", files), std::string::npos, text) || text.empty()) return;
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string up = PakUpperCase(line);
    // The whole first line must match, without regard to case: "#ger" gives ".GER\", but "#ger "
    // with a trailing space leaves the neutral value.
    for (const char* code : kLangCodes)
        if (up == std::string("#") + code) MakeLangSuffix = std::string(".") + code + "\\";
}

// One build or update of a pak's archive.
class TPakBuilder {
public:
    explicit TPakBuilder(TPak& pak) : pak_(pak), files_(pak.files_) {}

    void Progress(const std::string& text) {
        if (pak_.quietBuild_) DebugLog(1, text);
        else SetProgressText(text);
    }

    // A fresh build of a folder pak into an archive path of its own.
    static void BuildInto(TPak& folderPak, const std::string& pakPath) {
        // Run takes its target and its messages from pakPath_, so the folder pak is given the path
        // for the build and loses it again once the build has succeeded.
        folderPak.pakPath_ = pakPath;
        TPakBuilder(folderPak).Run(false);
        folderPak.pakPath_.clear();
    }

    void Run(bool update) {
        if (update) {
            pak_.ReadDirectory(true);
            // New members start where the old directory began, so they overwrite no member and the
            // old offsets stay valid. With a directory at 5000, a first new member of 300 stored
            // bytes gets offset 5000 and the next one 5300.
            runningOffset_ = pak_.dirOffset_;
        }
        temp_ = pak_.pakPath_ + ".tmp~";
        out_ = files_.Open(temp_, platform::TOpenMode::Create);
        if (!out_) {
            pak_.ClosePakFile();
            throw Error("Unable to create file:\"" + pak_.pakPath_ +
                        "\", file may be in use or drive is write protected...");
        }
        try {
            // The members of the old archive stay where they are: its bytes up
            // to the old directory come first.
            if (update) CopyOldMembers();
            // The old bytes are copied by now; AddMembers compares directory entries and reads
            // source files, not the archive.
            pak_.ClosePakFile();
            AddMembers();
            if (!diskFull_) WriteDirectory();
        } catch (...) {
            Discard();
            throw;
        }
        // Failures noted by Fail do not unwind by themselves; here they become the exception the
        // caller sees, after the temporary file is gone.
        if (diskFull_) {
            Discard();
            throw Error(failure_);
        }
        // The new archive is flushed to the disk before it takes the old
        // one's place.
        errno = 0;
        const bool closed = out_->Close();
        // errno is read directly after Close, before another call can change it.
        std::string why = closed ? std::string() : SystemReason(errno);
        out_.reset();
        if (!closed || !files_.CommitAtomic(temp_, pak_.pakPath_, &why)) {
            files_.Remove(temp_);
            throw Error("Cannot write " + pak_.pakPath_ + (why.empty() ? "" : " (" + why + ")") +
                        "\r\nThe archive was left unchanged. ");
        }
    }

private:
    void Discard() {
        // The file is closed before it is removed, since some systems refuse to delete an open
        // file.
        out_.reset();
        files_.Remove(temp_);
        pak_.ClosePakFile();
    }

    // The system's reason of a failed write ("No space left on device"),
    // empty where the file system gave none.
    static std::string SystemReason(int err) { return err != 0 ? std::strerror(err) : std::string(); }
    std::string Reason() const { return writeError_.empty() ? std::string() : " (" + writeError_ + ")"; }

    // Each write is handed to the file system at once, so that a full disk
    // is found at the member that no longer fits.
    bool Write(const void* data, size_t n) {
        // Cleared first, so that a failure without a system reason does not report a stale one.
        errno = 0;
        if (!out_->WriteAt(written_, data, n) || !out_->Flush()) {
            writeError_ = SystemReason(errno);
            return false;
        }
        // Advances only on success. Once the old members are copied, written_ and runningOffset_
        // agree and grow by the same stored sizes, which keeps the recorded offsets true.
        written_ += n;
        return true;
    }

    void Fail(const std::string& text) {
        // The first failure keeps its message. The flag stands for any recorded failure, including
        // a file or archive that is too large, not just a full disk.
        if (!diskFull_) failure_ = text;
        diskFull_ = true;
    }

    void CopyOldMembers() {
        // Pieces of at most 1 MB; a small archive needs no more than its size.
        std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(1 << 20, runningOffset_)));
        // With 2,500,000 old bytes the pieces are 1,048,576, 1,048,576 and 402,848; with none the
        // loop does not run.
        for (int64_t at = 0; at < runningOffset_;) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(int64_t(buf.size()), runningOffset_ - at));
            if (!pak_.ReadAt(at, buf.data(), n)) {
                Fail("Cannot read " + pak_.pakPath_ + "\r\nThe archive was left unchanged. ");
                return;
            }
            if (!Write(buf.data(), n)) {
                Fail("Disk full, cannot update " + pak_.pakPath_ + Reason() + "\r\nThe archive was left unchanged. ");
                return;
            }
            at += static_cast<int64_t>(n);
        }
    }

    void AddMembers() {
        // A copy is needed because the list branch below changes sourceFolder_ while it works.
        const std::string source = pak_.sourceFolder_;
        if (source != kNoSourceFolder && source != kBuildListsFolder) {
            AddDirectoryToPak(source);
        } else if (source == kBuildListsFolder) {
            for (size_t i = 0; i < BuildFolders.size(); ++i) {
                // RelativeName cuts sourceFolder_ from the front of member names, so the base must
                // be in place before the folder is walked.
                pak_.sourceFolder_ = AddTrailingSlash(DiskPath(i < BuildFolderBases.size() ? BuildFolderBases[i] : "", files_));
                AddDirectoryToPak(AddTrailingSlash(DiskPath(BuildFolders[i], files_)));
            }
            for (size_t i = 0; i < BuildFiles.size(); ++i) {
                const std::string path = DiskPath(BuildFiles[i], files_);
                platform::TFileStatus st;
                if (!files_.Status(path, st) || st.Kind != platform::TFileStatus::TKind::File) continue;
                pak_.sourceFolder_ = AddTrailingSlash(DiskPath(i < BuildFileBases.size() ? BuildFileBases[i] : "", files_));
                AddFileToPak(path, st);
            }
            // The marker goes back because the tests above use it to choose the list branch.
            pak_.sourceFolder_ = kBuildListsFolder;
        }
    }

    void AddDirectoryToPak(const std::string& folder) {
        // The folder must end in '/', as names are appended directly. After a failure the
        // remaining recursion returns here without touching the disk.
        if (diskFull_ || folder.find('^') != std::string::npos) return;
        const std::string dev = PakDeveloperRoot();
        if (HasPrefixText(DiskPath(dev + "gamedata/Interface/Arab", files_), folder) ||
            HasPrefixText(DiskPath(dev + "gamedata/Interface/Loading", files_), folder))
            return;
        const int64_t now = NowMs();
        if (now - lastProgress_ > 100) {
            lastProgress_ = now;
            Progress("Processing directory: " + folder);
        }
        // Sorted names (as the listing gives them) make builds reproducible.
        std::vector<std::string> names;
        if (!files_.ListFolder(folder, names)) return;
        std::vector<std::string> subfolders;
        for (const auto& n : names) {
            platform::TFileStatus st;
            if (!files_.Status(folder + n, st)) continue;
            if (st.Kind == platform::TFileStatus::TKind::Folder) subfolders.push_back(n);
            else if (st.Kind == platform::TFileStatus::TKind::File) AddFileToPak(folder + n, st);
        }
        // Subfolders wait until the folder's own files are added, so the member order depends on
        // the sorted names alone.
        for (const auto& s : subfolders) AddDirectoryToPak(folder + s + "/");
    }

    void AddFileToPak(const std::string& path, const platform::TFileStatus& st) {
        // The archive and its temporary file may lie inside the source folder and must not be
        // packed into themselves.
        if (PakSameText(path, pak_.pakPath_) || path == temp_) return;
        if (BuildingIntros && PakUpperCase(path).find("PLOCHA_C.WAV") != std::string::npos) return;
        std::string name = ToBackslashes(pak_.RelativeName(path));
        if (name.size() > kPakMaxNameLength) name.resize(kPakMaxNameLength);
        const int32_t date = DosDateTime(st.Modified);
        // Sizes are stored as signed 32-bit numbers, so 2,147,483,647 bytes is the largest file
        // accepted.
        if (st.Size > INT32_MAX) {
            Fail("File too large for an archive: " + path);
            return;
        }
        const int32_t size = static_cast<int32_t>(st.Size);
        // Equal size and date count as unchanged: the old entry is reused with its offset, and the
        // file is not read. Otherwise a new copy is appended, and the old bytes stay in the
        // archive without an entry.
        if (const TPakDirEntry* old = pak_.Lookup(name); old && old->Size == size && old->Date == date) {
            TPakDirEntry kept = *old;
            kept.Link = nullptr;
            entries_.push_back(kept);
            return;
        }
        if (path.find('^') != std::string::npos || diskFull_) return;
        const std::unique_ptr<platform::TFile> in = files_.Open(path, platform::TOpenMode::Read);
        // A file that cannot be opened is left out without an error, whereas a short read below
        // aborts the whole build.
        if (!in) return;
        Progress("Adding: " + path);
        std::vector<uint8_t> data(static_cast<size_t>(size));
        if (!in->ReadAt(0, data.data(), data.size())) throw Error("Assertion failed: short read of " + path);

        TPakDirEntry e;
        e.Mark = kPakEntryMark;
        e.Name = name;
        e.Date = date;
        e.Size = size;
        std::vector<uint8_t> stored;
        bool compressed = false;
        // MakeWavMember works on data without taking it over, so when it declines the file, the
        // next branch can still store the bytes as they are. Neither WAV branch looks at
        // noCompress_.
        if (UpperExtension(path) == ".WAV" && MakeWavMember(data.data(), data.size(), ToBackslashes(path), stored, compressed)) {
            e.Method = kMethodWav;
            if (!compressed) {
                LogSwitch = 1;
                DebugLog(1, "Stored without compression: " + path);
            }
        } else if (UpperExtension(path) == ".WAV") {
            e.Method = kMethodPlain;
            stored = std::move(data);
        } else if (!pak_.noCompress_) {
            e.Method = kMethodZlib;
            stored = MakeZlibMember(data.data(), data.size(), pak_.compressLevel_);
        } else {
            // noScramble_ matters only when compression is off; the pad is applied in place to the
            // bytes about to be written.
            e.Method = pak_.noScramble_ ? kMethodPlain : kMethodPad;
            stored = std::move(data);
            if (e.Method == kMethodPad) ApplyScramblePad(stored.data(), stored.size());
        }
        // Offsets are 32-bit too, so the sum is made in 64 bits: 2,147,000,000 plus 500,000
        // exceeds the limit and fails instead of wrapping.
        if (runningOffset_ + int64_t(stored.size()) > INT32_MAX) {
            Fail("Archive too large: cannot add " + path + " to " + pak_.pakPath_);
            return;
        }
        if (!Write(stored.data(), stored.size())) {
            Fail("Disk full, cannot add " + path + " to " + pak_.pakPath_ + Reason() +
                 "\r\nThe archive was left unchanged. ");
            return;
        }
        e.StoredSize = static_cast<int32_t>(stored.size());
        // The offset is taken before runningOffset_ moves on, and the entry is added after the
        // write succeeded, so the directory never names bytes that were not written.
        e.Offset = static_cast<int32_t>(runningOffset_);
        runningOffset_ += int64_t(stored.size());
        entries_.push_back(std::move(e));
    }

    void WriteDirectory() {
        const std::vector<uint8_t> dir = MakePakDirectory(entries_);
        // The key selectors come from a generator of the builder's own, seeded
        // from the directory: the simulation's shared generator is never
        // touched, and the same sources give the same archive.
        TThreadRandom random(BufferCRC32(dir.data(), dir.size()));
        // The two draws are separate statements to fix their order; as arguments of one call, the
        // compiler could choose it and the trailer could differ between builds.
        const uint8_t first = static_cast<uint8_t>(2 + random.Next(5));
        const uint8_t second = static_cast<uint8_t>(2 + random.Next(5));
        const std::vector<uint8_t> trailer = MakePakTrailer(pak_.tag_, pak_.official_, first, second);
        if (!Write(dir.data(), dir.size()) || !Write(trailer.data(), trailer.size()))
            Fail("Disk full, cannot finish " + pak_.pakPath_ + Reason() + "\r\nThe archive was left unchanged. ");
    }

    TPak& pak_;
    platform::TFileSystem& files_;
    std::string temp_;
    std::unique_ptr<platform::TFile> out_; // the new archive
    uint64_t written_ = 0;
    std::string writeError_; // the reason of the write that failed
    int64_t runningOffset_ = 0;
    bool diskFull_ = false;
    std::string failure_;
    std::vector<TPakDirEntry> entries_;
    // Far enough below zero that the first folder is reported even if the clock has just started.
    int64_t lastProgress_ = -1000;
};

void BuildPakArchive(const std::string& sourceFolder, const std::string& archivePath, bool noCompress,
                     bool noScramble) {
    TPakBuildOptions options;
    options.noCompress = noCompress;
    options.noScramble = noScramble;
    BuildPakArchive(sourceFolder, archivePath, options);
}

void BuildPakArchive(const std::string& sourceFolder, const std::string& archivePath, const TPakBuildOptions& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source = fs::absolute(sourceFolder, ec);
    if (ec || sourceFolder.empty() || !fs::is_directory(source, ec)) throw Error("Source folder not found: " + sourceFolder);
    const fs::path archive = fs::absolute(archivePath + ".KVP", ec);
    if (ec) throw Error("Cannot write " + archivePath + ".KVP");
    // The empty pak name opens the folder alone, so the constructor builds nothing and the level
    // and quiet settings can still be set before BuildInto starts.
    TPak pak("Build", AddTrailingSlash(source.string()), "", options.noCompress, true, options.noScramble);
    pak.SetCompressLevel(options.level);
    pak.SetQuietBuild(options.quiet);
    TPakBuilder::BuildInto(pak, archive.string());
}

void TPak::MakePak(bool update) {
    TPakBuilder builder(*this);
    builder.Run(update);
}

} // namespace korv
