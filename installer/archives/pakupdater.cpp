/*
 * Changes a .KVP archive by way of a working copy. Open reads the directory, copies the archive
 * and cuts the copy where the old directory began; AddMember appends data from there and keeps the
 * new entries in memory; Commit writes directory and trailer behind the data and swaps the files.
 * The three Run functions at the end follow this order, each with its own change in the middle. A
 * replaced entry stays in list_, marked dead in live_, so the indexes in byName_ remain valid; its
 * old data stays in the copy without an entry.
 */
#include "installer/archives/pakupdater.h"

#include <climits>
#include <cstring>
#include <ctime>

#include "core/crc32.h"
#include "core/random.h"
#include "core/scrambler.h"
#include "installer/archives/setuparchives.h"
#include "installer/setupglobals.h"
#include "installer/setupthread.h"
#include "platform/msgbox.h"

#ifndef KORV_PAK_OFFICIAL_WORD
#define KORV_PAK_OFFICIAL_WORD "pelquir"
#endif

namespace korv::setup {
namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

[[noreturn]] void Corrupt(const std::string& name) { throw TPakUpdateError("File " + name + " has corrupted header."); }

bool Is4(const uint8_t* p, const char* m) { return std::memcmp(p, m, 4) == 0; }
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool EndsWithWav(const std::string& name) {
    const std::string up = PakUpperCase(name);
    return up.size() >= 4 && up.compare(up.size() - 4, 4, ".WAV") == 0;
}

// The plain header the updater takes: RIFF/WAVE, a 16-byte "fmt " chunk and
// the "data" chunk at 36 with a size above 0 that lies inside the content.
bool PlainPcmHeader(const std::vector<uint8_t>& d) {
    // The size test comes first because the fixed offsets read up to byte 43.
    if (d.size() < 44 || !Is4(d.data(), "RIFF") || !Is4(d.data() + 8, "WAVE") || !Is4(d.data() + 12, "fmt ") ||
        Get32(d.data() + 16) != 16 || !Is4(d.data() + 36, "data"))
        return false;
    const uint32_t size = Get32(d.data() + 40);
    // The subtraction cannot wrap after the size test above; a content of 100 bytes admits a data
    // size of 1 to 56.
    return size > 0 && size <= d.size() - 44;
}

// Today at 00:00 as a DOS date and time.
int32_t Today() { return static_cast<int32_t>(static_cast<uint32_t>(DosDateTime(std::time(nullptr))) & 0xFFFF0000u); }

std::string Progress(int32_t text, const std::string& name, int32_t count, int32_t total) {
    std::string s = ReplaceNoCase(LanguageString(text), "<%KVPNAME%>", name);
    s = ReplaceNoCase(s, "<%FNUM%>", std::to_string(count));
    return ReplaceNoCase(s, "<%FTOTAL%>", std::to_string(total));
}

} // namespace

const std::string& PakOfficialWord() {
    static const std::string word = PakLowerCase(KORV_PAK_OFFICIAL_WORD);
    return word;
}

// Tries all 25 pairs of key selectors that Commit may draw, since the pair is not known until then
// and the encrypted password must fit the trailer with whichever one comes up.
bool PasswordFitsTrailer(const std::string& password) {
    for (uint8_t a = 2; a <= 6; ++a)
        for (uint8_t b = 2; b <= 6; ++b)
            if (TTovanEncryptionType(a, b).Encrypt(password).size() > kPakMaxTagLength)
                return false;
    return true;
}

TPakSystem::~TPakSystem() { Discard(); }

bool TPakSystem::OpenForModify() {
    // Each Retry repeats all the checks from the start, so the user may restore the file, its
    // attributes or the access to it in the meantime.
    for (;;) {
        std::string text;
        if (!files_.IsFile(fullName_)) {
            text = "File not found: " + Quoted(fullName_) + ".";
        } else if (!files_.AllowOwnerWrite(fullName_)) {
            text = "Unable to modify " + Quoted(fullName_) + " attributes";
        } else if (std::unique_ptr<platform::TFile> f = files_.Open(fullName_, platform::TOpenMode::Update)) {
            // The handle only proves that the archive can be written; the work itself goes to the
            // copy.
            f->Close();
            return true;
        } else {
            text = "Unable to modify file:" + Quoted(fullName_) +
                   ", file may be in use or drive is write protected...";
        }
        if (platform::ShowMessageBox("Error", text, platform::TMsgButtons::RetryCancel, platform::TMsgKind::Warning,
                                     platform::TMsgAnswer::Cancel) != platform::TMsgAnswer::Retry)
            return false;
    }
}

bool TPakSystem::Open(const std::string& fullName, const std::string& displayName) {
    // Drops the copy of an earlier Open while temp_ still names it.
    Discard();
    fullName_ = fullName;
    displayName_ = displayName;
    temp_ = fullName + kUpdateSuffix;
    list_.clear();
    live_.clear();
    byName_.clear();
    written_ = 0;
    if (!OpenForModify())
        return false;
    // Comes before the copy is made, so a damaged archive costs no copying, and it sets
    // dirOffset_, where the copy is cut.
    ReadDirectory();
    // The copy holds the member data; the old directory and trailer go.
    if (files_.CopyFile(fullName_, temp_, nullptr))
        out_ = files_.Open(temp_, platform::TOpenMode::Update);
    // A copy that cannot be made, opened or cut is reported as a full disk in each case.
    if (!out_ || !out_->Resize(static_cast<uint64_t>(dirOffset_)))
        DiskFull();
    // New data starts where the old directory stood, so the offsets of the existing members stay
    // valid.
    writeOffset_ = dirOffset_;
    return true;
}

void TPakSystem::ReadDirectory() {
    const std::unique_ptr<platform::TFile> in = files_.Open(fullName_, platform::TOpenMode::Read);
    if (!in)
        Corrupt(displayName_);
    const uint64_t size = in->Size();
    TPakDirectory dir;
    try {
        if (size > static_cast<uint64_t>(INT64_MAX))
            Corrupt(displayName_);
        dir = ReadPakDirectory(
            [&in](int64_t offset, void* buffer, size_t n) {
                return offset >= 0 && in->ReadAt(static_cast<uint64_t>(offset), buffer, n);
            },
            static_cast<int64_t>(size), displayName_);
    } catch (const TPakUpdateError&) {
        // This error already has its final text and passes unchanged; other korv errors turn into
        // the corrupted header message below. The order matters, as TPakUpdateError is itself a
        // korv::Error.
        throw;
    } catch (const korv::Error&) {
        Corrupt(displayName_);
    }
    in->Close();
    // The updater writes members at offsets of 32 bits: the data must stay
    // below 2 GiB, and the header must be the one it knows.
    if (dir.HeaderDamaged || dir.DirOffset > INT32_MAX)
        Corrupt(displayName_);
    dirOffset_ = dir.DirOffset;
    tag_ = dir.Trailer.Tag;
    hasTag_ = dir.Trailer.HasTag;
    // The flag counts only when the trailer has its EIH part. Commit hands it to the new trailer,
    // so an update keeps it.
    official_ = dir.Trailer.HasEIH && dir.Trailer.Official;
    for (TPakDirEntry& e : dir.Entries) {
        e.Link = nullptr;
        Add(std::move(e));
    }
}

void TPakSystem::Add(TPakDirEntry entry) {
    // The key is made before the entry is moved from. If two entries share a name apart from case,
    // both stay live but try_emplace leaves the name pointing at the first.
    const std::string key = PakLowerCase(entry.Name);
    list_.push_back(std::move(entry));
    live_.push_back(true);
    byName_.try_emplace(key, list_.size() - 1);
}

void TPakSystem::SetTag(const std::string& tag) {
    tag_ = tag;
    // An empty tag means no tag, so a blank password leaves an untagged archive untagged.
    hasTag_ = !tag.empty();
}

std::vector<TPakDirEntry> TPakSystem::Entries() const {
    std::vector<TPakDirEntry> out;
    for (size_t i = 0; i < list_.size(); ++i)
        if (live_[i])
            out.push_back(list_[i]);
    return out;
}

// The caller sizes bytes to the length wanted. Reading from the copy reaches the old members as
// well as those added since Open.
bool TPakSystem::ReadBack(int64_t offset, std::vector<uint8_t>& bytes) {
    return offset >= 0 && out_->ReadAt(static_cast<uint64_t>(offset), bytes.data(), bytes.size());
}

void TPakSystem::DiskFull() {
    Discard();
    throw TPakUpdateError("Disk full, cannot update " + displayName_ + "\r\nThe archive was left unchanged. ");
}

bool TPakSystem::AddMember(const std::string& name, const std::vector<uint8_t>& content) {
    // Sizes and offsets are 32-bit signed in an entry. A member beyond the limits is logged and
    // skipped, and the rest of the update goes on.
    if (!out_ || name.size() > kPakMaxNameLength || content.size() > INT32_MAX) {
        DebugLine("kvpupdate: " + name + " left out of " + displayName_);
        return false;
    }
    const std::string key = PakLowerCase(name);
    const auto old = byName_.find(key);
    std::vector<uint8_t> stored;
    uint8_t method = kMethodZlib;
    // A zlib member of the same content is unchanged: inflating the old one
    // costs far less than packing the new one to compare the packed bytes.
    if (old != byName_.end() && !EndsWithWav(name)) {
        const TPakDirEntry& e = list_[old->second];
        std::vector<uint8_t> was(static_cast<size_t>(e.StoredSize)), unpacked;
        // The cheap tests on method and size come first, so the old data is read and inflated only
        // when it could match.
        if (e.Method == kMethodZlib && static_cast<size_t>(e.Size) == content.size() && ReadBack(e.Offset, was) &&
            InflateZlibMember(was.data(), was.size(), e.Size, unpacked) && unpacked == content)
            return true;
    }
    if (EndsWithWav(name)) {
        bool compressed = false;
        if (!PlainPcmHeader(content) || !MakeWavMember(content.data(), content.size(), name, stored, compressed)) {
            DebugLine("kvpupdate: " + name + " is not a plain PCM wave; left out of " + displayName_);
            return false;
        }
        method = kMethodWav;
    } else {
        stored = MakeZlibMember(content.data(), content.size());
    }
    if (old != byName_.end()) {
        const TPakDirEntry& e = list_[old->second];
        // Compares the packed forms, which is how an unchanged wave is found. Equal sizes and an
        // equal CRC-32 count as unchanged, and the old entry keeps its date.
        if (static_cast<size_t>(e.StoredSize) == stored.size() && static_cast<size_t>(e.Size) == content.size()) {
            std::vector<uint8_t> was(stored.size());
            if (ReadBack(e.Offset, was) &&
                BufferCRC32(was.data(), was.size()) == BufferCRC32(stored.data(), stored.size()))
                return true;
        }
    }
    // The end of the data must stay within 2147483647, because the next offset is stored in 32
    // bits.
    if (writeOffset_ + static_cast<int64_t>(stored.size()) > INT32_MAX) {
        Discard();
        throw TPakUpdateError("File " + displayName_ + " would grow past 2 GiB; it was left unchanged.");
    }
    if (!out_->WriteAt(static_cast<uint64_t>(writeOffset_), stored.data(), stored.size()))
        DiskFull();
    TPakDirEntry e;
    e.Mark = kPakEntryMark;
    e.Method = method;
    e.Date = Today();
    e.StoredSize = static_cast<int32_t>(stored.size());
    e.Size = static_cast<int32_t>(content.size());
    e.Offset = static_cast<int32_t>(writeOffset_);
    e.Name = name;
    writeOffset_ += static_cast<int64_t>(stored.size());
    // The name and the live flag are reached through old before erase ends that iterator. The
    // erase must come before Add, whose try_emplace would otherwise keep the index of the dead
    // entry. The new entry moves to the end of the directory.
    if (old != byName_.end()) {
        e.Name = list_[old->second].Name; // the old spelling stays
        live_[old->second] = false;
        byName_.erase(old);
    }
    Add(std::move(e));
    ++written_;
    return true;
}

bool TPakSystem::AddEntry(int32_t payloadIndex) {
    TPak& payload = Globals().Payload;
    if (payloadIndex < 0 || static_cast<size_t>(payloadIndex) >= payload.Count())
        return false;
    std::vector<uint8_t> content;
    if (!PayloadEntryContent(payloadIndex, content))
        return false;
    return AddMember(payload.Entries()[static_cast<size_t>(payloadIndex)].Name, content);
}

void TPakSystem::DuplicateEntry(const std::string& source, const std::string& newName) {
    const auto src = byName_.find(PakLowerCase(source));
    if (src == byName_.end())
        return;
    const TPakDirEntry s = list_[src->second];
    // The new name is stored in lower case and cut to the longest length allowed, and the lookup
    // uses that same cut form.
    const std::string key = PakLowerCase(newName).substr(0, kPakMaxNameLength);
    const auto dst = byName_.find(key);
    if (dst == byName_.end()) {
        TPakDirEntry e = s;
        e.Name = key;
        e.Link = nullptr;
        Add(std::move(e));
        return;
    }
    TPakDirEntry& d = list_[dst->second];
    // The name already refers to the same data, so only its mark, method and date are brought in
    // line; repeating the command adds no second entry.
    if (d.Offset == s.Offset && d.Size == s.Size && d.StoredSize == s.StoredSize) {
        d.Mark = s.Mark;
        d.Method = s.Method;
        d.Date = s.Date;
    }
}

void TPakSystem::Commit() {
    // Does nothing before Open, after Discard or after an earlier Commit.
    if (!out_)
        return;
    const std::vector<uint8_t> dir = MakePakDirectory(Entries());
    // The key selectors come from a generator of their own seeded from the
    // directory, so the same update gives the same archive.
    TThreadRandom random(BufferCRC32(dir.data(), dir.size()));
    // PasswordFitsTrailer tries the selectors 2 to 6, so a wider draw here needs wider loops
    // there.
    const uint8_t first = static_cast<uint8_t>(2 + random.Next(5));
    const uint8_t second = static_cast<uint8_t>(2 + random.Next(5));
    const std::vector<uint8_t> trailer = MakePakTrailer(tag_, official_, first, second);
    const uint64_t at = static_cast<uint64_t>(writeOffset_);
    // The trailer goes directly behind the directory, and the flush comes before the swap so that
    // the new archive is written out before it replaces the old one.
    if (!out_->WriteAt(at, dir.data(), dir.size()) || !out_->WriteAt(at + dir.size(), trailer.data(), trailer.size()) ||
        !out_->Flush())
        DiskFull();
    // The file must be closed before it is renamed, and a failed close counts as a failed write.
    const bool closed = out_->Close();
    out_.reset();
    std::string error;
    if (!closed || !files_.CommitAtomic(temp_, fullName_, &error)) {
        Discard();
        throw TPakUpdateError("Disk full, cannot update " + displayName_ + "\r\nThe archive was left unchanged. " +
                              error);
    }
    // The copy has become the archive. With the name cleared, the Discard in the destructor has
    // nothing to remove.
    temp_.clear();
}

// May be called repeatedly. The file is closed before removal, as an open one cannot be deleted on
// some systems; with out_ empty, AddMember then refuses and Commit does nothing.
void TPakSystem::Discard() {
    if (out_) {
        out_->Close();
        out_.reset();
    }
    if (!temp_.empty())
        files_.Remove(temp_);
}

namespace {

// Opens the archive or ends the program when the user cancelled.
bool OpenOrEnd(TPakSystem& pak, const std::string& file, const std::string& displayName) {
    if (pak.Open(file, displayName))
        return true;
    EndProgram(1);
    // Reached if EndProgram returns; the callers then leave without touching the archive.
    return false;
}

} // namespace

void KVPUpdateRun(uint16_t group, const std::string& pakFile, const std::string& displayName,
                  const std::string& password) {
    TPak& payload = Globals().Payload;
    const int32_t total = payload.CountGroup(group);
    // An empty group ends here before the user can be asked about the archive, and total is above
    // 0 for the division below.
    if (total <= 0)
        return;
    TPakSystem pak(SetupFiles());
    if (!OpenOrEnd(pak, pakFile, displayName))
        return;
    // A tagged archive demands its exact tag, case included. An untagged one takes the given
    // password as its new tag, once it is known to fit.
    if (pak.HasTag()) {
        if (password != pak.Tag()) {
            pak.Discard();
            throw TPakUpdateError("Error Incorrect Password\rFile: " + displayName);
        }
    } else {
        if (!PasswordFitsTrailer(password)) {
            pak.Discard();
            throw TPakUpdateError("The password for " + displayName + " is longer than " +
                                  std::to_string(kPakMaxTagLength) + " characters; the archive was left unchanged.");
        }
        pak.SetTag(password);
    }
    int32_t count = 0, last = 0;
    SetStatusText(Progress(19, displayName, 0, total));
    try {
        payload.ForEachInGroup(group, [&](int32_t index) {
            // Multiplied in 64 bits so that a large count cannot overflow. The count excludes the
            // current file: three files give 0, 33 and 66, and the gauge repaints only when the
            // figure has risen.
            const int32_t percent = static_cast<int32_t>(static_cast<int64_t>(count) * 100 / total);
            const bool repaint = percent > last;
            if (repaint)
                last = percent;
            SetStatusText(Progress(19, displayName, count, total));
            // The result is not used: a file left out does not stop the update and still counts as
            // progress.
            pak.AddEntry(index);
            StepProgressGauge(repaint);
            ++count;
        });
    } catch (...) {
        // Discards the copy before the error goes on to the caller.
        pak.Discard();
        throw;
    }
    SetStatusText(Progress(20, displayName, count, total));
    pak.Commit();
}

void KVPOfficialRun(const std::string& pakFile, const std::string& displayName, const std::string& accessWord,
                    bool official) {
    // Case is ignored, as both sides are lower-cased. A wrong word returns silently before the
    // archive is opened.
    if (PakLowerCase(accessWord) != PakOfficialWord())
        return;
    TPakSystem pak(SetupFiles());
    if (!OpenOrEnd(pak, pakFile, displayName))
        return;
    pak.SetOfficial(official);
    // The flag is part of the trailer, so the member data goes through unchanged, though the whole
    // archive is still copied and swapped.
    pak.Commit();
}

void DuplicateEntryRun(const std::string& pakFile, const std::string& displayName, const std::string& source,
                       const std::string& newName) {
    TPakSystem pak(SetupFiles());
    if (!OpenOrEnd(pak, pakFile, displayName))
        return;
    pak.DuplicateEntry(source, newName);
    // Runs even when DuplicateEntry found nothing to do; the archive is then rewritten with the
    // same entries.
    pak.Commit();
}

} // namespace korv::setup
