/*
 * Reads, writes and extracts a payload: the data of the entries, then a directory with one record
 * for each, then a fixed-size trailer that points back to the directory. OpenPayload reads from
 * the end of the file into entries_, and lookup, group walks and extraction work with indexes into
 * that list. To build a payload, AddPayloadEntry registers the entries, the WriteEntry methods
 * append their data, and WritePayloadDirectory comes last. Entries below kBigEntrySize pass
 * through memory and may be compressed, while larger ones are raw and copied in chunks. Offsets
 * are 32-bit and count from the start of the file, which therefore must stay below 4 GiB.
 */
#include "installer/tpak.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/crc32.h"
#include "core/pakformat.h"
#include "installer/binhelpers.h"
#include "installer/setupglobals.h"
#include "installer/uninstalllist.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace korv::setup {
namespace {

constexpr char kMagic[4] = {'Z', 'U', 'R', 'A'};

// Bytes the entry occupies in the file.
uint64_t StoredCount(const TPakFile& e) { return e.StoredSize != 0 ? e.StoredSize : e.Size; }

std::string FileStatusText(const std::string& name) {
    std::string text = LanguageString(18);
    const std::string tag = "<%FILENAME%>";
    // The search goes on behind the inserted name, so a name that itself contains the tag cannot
    // make the loop endless.
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + name.size()))
        text.replace(at, tag.size(), name);
    return text;
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using TFilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

TPak::~TPak() { ClosePayload(); }

// entries_ stays filled after closing; reading data then fails because file_ is null. OpenPayload
// is what clears the list.
void TPak::ClosePayload() {
    if (file_)
        file_->Close();
    file_.reset();
}

bool TPak::OpenPayload(const std::string& fileName, bool create, bool append) {
    ClosePayload();
    entries_.clear();
    trailer_ = TPayloadTrailer{};
    damaged_ = false;
    groupCursor_ = 0;
    // Appending does not read a payload the file may already carry: entries_ starts empty, and the
    // current size becomes baseOffset_, where the new data begins.
    if (append) {
        file_ = files_.Open(fileName, platform::TOpenMode::Update);
        if (!file_)
            return false;
        const uint64_t size = EndOfFile();
        if (size > 0xFFFFFFFFu)
            throw Error("File " + fileName + " is too large to carry a payload");
        baseOffset_ = static_cast<uint32_t>(size);
        return true;
    }
    if (create) {
        file_ = files_.Open(fileName, platform::TOpenMode::Create);
        baseOffset_ = 0;
        return file_ != nullptr;
    }
    file_ = files_.Open(fileName, platform::TOpenMode::Read);
    if (!file_)
        return false;
    // The result just tells that the file could be opened. A file without a payload, or with a
    // damaged one, also gives true, with entries_ left empty.
    ReadPayloadDirectory();
    return true;
}

uint64_t TPak::EndOfFile() { return file_->Size(); }

bool TPak::HasMagic() const { return std::memcmp(trailer_.Magic, kMagic, 4) == 0; }

// The data must lie between the payload's start and its directory. The sum is made in 64 bits
// because offset 0xFFFFFFF0 plus 0x20 bytes would wrap to 0x10 in 32 and pass. An entry without
// data is in place wherever its offset points.
bool TPak::EntryDataInPlace(const TPakFile& e) const {
    const uint64_t n = StoredCount(e);
    return n == 0 || (e.Offset >= trailer_.BaseOffset && uint64_t{e.Offset} + n <= trailer_.DirOffset);
}

void TPak::ReadPayloadDirectory() {
    entries_.clear();
    damaged_ = false;
    trailer_ = TPayloadTrailer{};
    if (!file_)
        return;
    fileSize_ = EndOfFile();
    uint8_t t[kPayloadTrailerSize];
    // A file too short for a trailer, or without the magic, counts as having no payload and is not
    // marked as damaged.
    if (fileSize_ < kPayloadTrailerSize || !file_->ReadAt(fileSize_ - kPayloadTrailerSize, t, sizeof t))
        return;
    std::memcpy(trailer_.Magic, t, 4);
    trailer_.Version = GetWord(t + 4);
    trailer_.Count = GetWord(t + 6);
    trailer_.BaseOffset = GetDword(t + 8);
    trailer_.DirOffset = GetDword(t + 12);
    if (!HasMagic())
        return;
    // From here on a payload is known to exist, so it counts as damaged until the directory has
    // been read to its last byte. Each early return below relies on this and leaves entries_
    // empty.
    damaged_ = true;
    const uint64_t dirEnd = fileSize_ - kPayloadTrailerSize;
    if (trailer_.Version != kPayloadVersion || trailer_.DirOffset > dirEnd || trailer_.BaseOffset > trailer_.DirOffset)
        return;
    const uint64_t dirBytes = dirEnd - trailer_.DirOffset;
    // Even with empty names the records need this much room, so a false count is refused before
    // the list is allocated.
    if (uint64_t{trailer_.Count} * kPayloadRecordSize > dirBytes)
        return;
    std::vector<uint8_t> dir(dirBytes);
    if (dirBytes > 0 && !file_->ReadAt(trailer_.DirOffset, dir.data(), dir.size()))
        return;
    // Filled apart from entries_, so a directory that breaks off half way leaves no partial list.
    std::vector<TPakFile> entries(trailer_.Count);
    size_t pos = 0;
    for (TPakFile& e : entries) {
        // pos never passes dir.size(), which keeps this subtraction from wrapping.
        if (dir.size() - pos < 2)
            return;
        const uint16_t n = GetWord(&dir[pos]);
        pos += 2;
        // kPayloadRecordSize includes the length word already read, hence the 2 taken off; what
        // remains are the name and 18 bytes of fixed fields.
        if (dir.size() - pos < size_t{n} + kPayloadRecordSize - 2)
            return;
        e.Name.assign(reinterpret_cast<const char*>(&dir[pos]), n);
        pos += n;
        e.CRC = GetDword(&dir[pos]);
        e.Offset = GetDword(&dir[pos + 4]);
        e.StoredSize = GetDword(&dir[pos + 8]);
        e.Size = GetDword(&dir[pos + 12]);
        e.Group = GetWord(&dir[pos + 16]);
        pos += 18;
        // Big entries must be raw, since StreamBigEntry copies them without inflating.
        if (e.Size >= kBigEntrySize && e.StoredSize != 0)
            return;
    }
    // Bytes left over mean that the count and the records disagree.
    if (pos != dir.size())
        return;
    damaged_ = false;
    entries_ = std::move(entries);
}

// The first entry with this group and name decides. An entry without data gives false, as a
// missing one does, because DecompressEntry reports no content for it.
bool TPak::FindEntry(const std::string& name, uint16_t group, std::vector<uint8_t>& content) {
    content.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Group == group && PakSameText(entries_[i].Name, name))
            return DecompressEntry(static_cast<int32_t>(i), content);
    return false;
}

bool TPak::FirstInGroup(uint16_t group, int32_t& index) {
    groupCursor_ = 0;
    return NextInGroup(group, index);
}

// Goes on from groupCursor_, which is shared by all groups, so two walks cannot be interleaved.
// After the last match the cursor stands at the end, and further calls keep returning false with
// index -1 until FirstInGroup resets it.
bool TPak::NextInGroup(uint16_t group, int32_t& index) {
    for (size_t i = static_cast<size_t>(std::max(groupCursor_, 0)); i < entries_.size(); ++i) {
        if (entries_[i].Group == group) {
            index = static_cast<int32_t>(i);
            groupCursor_ = index + 1;
            return true;
        }
    }
    groupCursor_ = static_cast<int32_t>(entries_.size());
    index = -1;
    return false;
}

// Leaves groupCursor_ alone, so it can run inside a FirstInGroup and NextInGroup walk.
void TPak::ForEachInGroup(uint16_t group, const std::function<void(int32_t)>& procedure) const {
    if (!procedure)
        return;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Group == group)
            procedure(static_cast<int32_t>(i));
}

int32_t TPak::CountInstallEntries() const {
    return static_cast<int32_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const TPakFile& e) { return e.Group != 0; }));
}

int32_t TPak::CountGroup(uint16_t group) const {
    return static_cast<int32_t>(
        std::count_if(entries_.begin(), entries_.end(), [group](const TPakFile& e) { return e.Group == group; }));
}

// Returns the bytes as they lie in the file, still compressed if the entry is. The CRC covers
// these stored bytes, so damage is found before anything is inflated. An entry without data
// succeeds with an empty buffer if its CRC is 0.
bool TPak::ReadStoredEntry(int32_t index, std::vector<uint8_t>& stored) {
    stored.clear();
    if (!file_ || index < 0 || static_cast<size_t>(index) >= entries_.size())
        return false;
    const TPakFile& e = entries_[index];
    // Checked before the resize below, which bounds the buffer by the size of the file instead of
    // by a number read from it.
    if (!EntryDataInPlace(e))
        return false;
    const uint64_t n = StoredCount(e);
    if (n == 0)
        return e.CRC == 0;
    stored.resize(n);
    if (!file_->ReadAt(e.Offset, stored.data(), stored.size()) || BufferCRC32(stored.data(), stored.size()) != e.CRC) {
        stored.clear();
        return false;
    }
    return true;
}

bool TPak::DecompressEntry(int32_t index, std::vector<uint8_t>& content) {
    content.clear();
    std::vector<uint8_t> stored;
    if (!ReadStoredEntry(index, stored) || stored.empty())
        return false;
    const TPakFile& e = entries_[index];
    // A stored size of 0 marks a raw entry.
    if (e.StoredSize == 0) {
        content = std::move(stored);
        return true;
    }
    if (e.Size == 0)
        return false;
    // Inflate into at most the recorded size; whatever the stream holds
    // beyond it is only counted, for the message. The buffer grows as the
    // output comes, so that a damaged size does not cost its whole length
    // before the first byte.
    content.resize(std::min<size_t>(e.Size, size_t{1} << 16));
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw Error("Decompression error");
    z.next_in = stored.data();
    z.avail_in = static_cast<uInt>(stored.size());
    z.next_out = content.data();
    z.avail_out = static_cast<uInt>(content.size());
    uint8_t scratch[16384];
    int rc = Z_OK;
    // The buffer doubles up to the recorded size: for 200000 bytes it goes 65536, 131072, 200000.
    // Once it is full, further output goes to scratch, again and again, so that total_out still
    // gives the stream's real length.
    for (;;) {
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR is no failure by itself; it says that inflate could not go on with the room
        // or input it had, and the branches below decide which one was lacking.
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR))
            break;
        if (z.avail_out == 0 && content.size() < e.Size) {
            const size_t filled = content.size();
            content.resize(std::min<size_t>(e.Size, filled * 2));
            // The resize may have moved the buffer, so the output pointer is set anew behind the
            // bytes already written.
            z.next_out = content.data() + filled;
            z.avail_out = static_cast<uInt>(content.size() - filled);
        } else if (z.avail_out == 0) {
            z.next_out = scratch;
            z.avail_out = sizeof scratch;
        } else if (rc == Z_BUF_ERROR || z.avail_in == 0) {
            break;
        }
    }
    // Read before inflateEnd; it includes the bytes that went to scratch.
    const uint64_t total = z.total_out;
    inflateEnd(&z);
    // A stream that is broken or ends early throws, whereas a complete stream of the wrong length
    // is reported in a message box and returns false.
    if (rc != Z_STREAM_END)
        throw Error("Decompression error in " + e.Name);
    if (total != e.Size) {
        content.clear();
        platform::ShowMessageBox("Error",
                                 e.Name + "\r\rError: DecompSize - " + std::to_string(total) + " OrigSize - " +
                                     std::to_string(e.Size),
                                 platform::TMsgButtons::Ok, platform::TMsgKind::Error, platform::TMsgAnswer::Ok);
        return false;
    }
    return true;
}

bool TPak::VerifyEntry(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return false;
    // Big entries are checked for position alone, which spares reading them twice; StreamBigEntry
    // compares their CRC while copying.
    if (entries_[index].Size >= kBigEntrySize)
        return EntryDataInPlace(entries_[index]);
    std::vector<uint8_t> content;
    return DecompressEntry(index, content);
}

namespace {

// The payload keeps no file modes: a program (an ELF file or a script with
// "#!") is installed executable (wherever reading is allowed, as far as the
// umask allows).
bool IsProgram(const uint8_t* content, size_t size) {
    const bool elf = size >= 4 && std::memcmp(content, "\x7f" "ELF", 4) == 0;
    const bool script = size >= 2 && content[0] == '#' && content[1] == '!';
    return elf || script;
}

} // namespace

// Walks the group with the shared cursor, so nothing called from the loop may start another walk
// on this object. An entry that fails throws and ends the extraction, leaving the files written
// before it in place.
void TPak::ExtractGroup(const std::string& folder, uint16_t group) {
    int32_t index = -1;
    bool found = FirstInGroup(group, index);
    if (found)
        SetStatusText(FileStatusText(entries_[index].Name));
    while (found) {
        const TPakFile& e = entries_[index];
        std::string destination;
        try {
            // Entry names come from the payload. One that would lead out of the folder makes
            // NameInFolder throw, and the error is replaced by one that names the entry.
            destination = platform::NameInFolder(folder, e.Name);
        } catch (const Error&) {
            throw Error("Error: the payload entry \"" + e.Name + "\" names a file outside the install folder");
        }
        if (!destination.empty() && destination.back() == '/')
            throw Error("Error: the payload entry \"" + e.Name + "\" names no file");
        // Recorded before any data is written, so a file whose extraction breaks off is already in
        // the uninstall list.
        UninstallList().AddFile(destination);
        if (e.Size > kBigEntrySize - 1) {
            const size_t slash = destination.rfind('/');
            // The slash is kept in the folder name passed on. A file directly under "/" has its
            // slash at position 0 and needs no folder.
            if (slash != std::string::npos && slash > 0)
                ForceDirectoriesLogged(destination.substr(0, slash + 1), files_);
            StreamBigEntry(destination, e.Name, e.Size, index);
        } else {
            std::vector<uint8_t> content;
            // DecompressEntry returns false for an entry without data, so empty files skip it and
            // are written with no bytes.
            if (e.Size != 0 && !DecompressEntry(index, content))
                throw Error("Error: Verification Failed. Setup is corrupt.\rFilename: " + e.Name);
            WriteFileWithDirs(destination, content.data(), content.size(), files_,
                              IsProgram(content.data(), content.size()));
        }
        StepProgressGauge(true);
        found = NextInGroup(group, index);
        if (found)
            SetStatusText(FileStatusText(entries_[index].Name));
    }
}

void TPak::StreamBigEntry(const std::string& destination, const std::string& displayName, uint32_t size,
                          int32_t index) {
    if (!file_ || index < 0 || static_cast<size_t>(index) >= entries_.size())
        throw Error("Error: no payload entry for " + displayName);
    const TPakFile& e = entries_[index];
    // The caller's size must match the entry, because it controls the loop below.
    if (e.StoredSize != 0 || e.Size != size || !EntryDataInPlace(e))
        throw Error("Error: the payload entry " + displayName + " is not a raw entry of " + std::to_string(size) +
                    " bytes");
    // Written under its part name and renamed into place once complete.
    const std::string part = destination + kPartSuffix;
    // Tested before the part file exists, so this error leaves nothing to remove.
    if (files_.IsFolder(destination))
        throw Error("Cannot create file " + destination);
    std::unique_ptr<platform::TFile> out = files_.Open(part, platform::TOpenMode::Create);
    if (!out)
        throw Error("Cannot create file " + destination);
    // Closes the part file before removing it and then throws, so no call to it returns. The
    // destination itself has not been touched at that point.
    const auto fail = [&](const std::string& text) {
        out.reset();
        files_.Remove(part);
        throw Error(text);
    };
    // The first four bytes are enough for IsProgram, which looks at no more than the ELF magic;
    // the rest of the file need not be kept.
    uint8_t head[4] = {0, 0, 0, 0};
    size_t headSize = 0;
    std::vector<uint8_t> chunk(std::min<uint32_t>(size, kStreamChunkSize));
    uint32_t done = 0;
    uint32_t crc = 0xFFFFFFFFu;
    while (done < size) {
        SetStatusText(FileStatusText(displayName + " - " + SizeToText(done) + " / " + SizeToText(size)));
        const uint32_t n = std::min(size - done, kStreamChunkSize);
        if (!file_->ReadAt(uint64_t{e.Offset} + done, chunk.data(), n))
            fail("Error: the payload entry " + displayName + " is cut short. Setup is corrupt.");
        // The running value starts at all ones and is inverted just for the comparison at the end,
        // so it must be passed on unchanged between chunks.
        crc = UpdateCRC32(crc, chunk.data(), n);
        if (!out->WriteAt(done, chunk.data(), n))
            fail("Cannot write file " + destination);
        if (done == 0) {
            headSize = std::min<size_t>(n, sizeof head);
            std::memcpy(head, chunk.data(), headSize);
        }
        done += n;
    }
    // Payloads of our own tool carry the real CRC of big entries; 0 means
    // the builder recorded none.
    if (e.CRC != 0 && ~crc != e.CRC)
        fail("Error: Verification Failed. Setup is corrupt.\rFilename: " + displayName);
    // Closing can still report a failed write, so its result is checked before the part file takes
    // the final name.
    const bool closed = out->Close();
    out.reset();
    if (!closed)
        fail("Cannot write file " + destination);
    // Done on the part file, so the program is already executable when it appears under its own
    // name.
    if (IsProgram(head, headSize))
        files_.MarkExecutable(part);
    if (!CommitPartFile(destination, files_))
        throw Error("Cannot write file " + destination);
}

// Registers the entry without writing data; offset, sizes and CRC are filled in by the WriteEntry
// methods, which take the index returned here. The name limit comes from the 16-bit length in the
// directory.
int32_t TPak::AddPayloadEntry(const std::string& name, const std::string& sourcePath, uint16_t group) {
    if (name.size() > kMaxString16)
        throw Error("Entry name longer than 65535 bytes: " + name.substr(0, 64) + "...");
    TPakFile e;
    e.Name = name;
    e.SourcePath = sourcePath;
    e.Group = group;
    entries_.push_back(e);
    return static_cast<int32_t>(entries_.size() - 1);
}

// Fills in the entry's Size, StoredSize and CRC and leaves the bytes to write in stored. False
// also means that there was no content to store, as for an empty file.
bool TPak::CompressEntry(int32_t index, const uint8_t* content, size_t length, std::vector<uint8_t>& stored) {
    stored.clear();
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return false;
    TPakFile& e = entries_[index];
    if (length > 0xFFFFFFFFu)
        throw Error("Entry " + e.Name + " is larger than 4 GiB");
    e.Size = static_cast<uint32_t>(length);
    if (!content || length == 0)
        return false;
    e.StoredSize = 0;
    if (length < kBigEntrySize) {
        // compressBound gives the worst case, which may exceed the input; the buffer is cut to the
        // real length afterwards.
        uLongf packed = compressBound(static_cast<uLong>(length));
        stored.resize(packed);
        if (compress2(stored.data(), &packed, content, static_cast<uLong>(length), 9) != Z_OK)
            throw Error("Compression error in " + e.Name);
        stored.resize(packed);
        e.StoredSize = static_cast<uint32_t>(packed);
    }
    // Compression is dropped when it makes the data longer: 10 bytes packed into 18 are stored raw
    // with StoredSize 0. Equal lengths stay compressed.
    if (length < e.StoredSize || length >= kBigEntrySize) {
        e.StoredSize = 0;
        stored.assign(content, content + length);
    }
    // Taken over the bytes as stored, because ReadStoredEntry checks them before inflating.
    e.CRC = BufferCRC32(stored.data(), stored.size());
    return true;
}

// The end of the file at the moment of the call becomes the entry's offset, so entries lie in the
// order they are written, not in the order they were added. The index must be valid, which the
// caller has checked.
bool TPak::AppendStored(int32_t index, const uint8_t* data, size_t n) {
    const uint64_t end = EndOfFile();
    if (end + n > 0xFFFFFFFFu)
        throw Error("The payload would pass 4 GiB at " + entries_[index].Name);
    entries_[index].Offset = static_cast<uint32_t>(end);
    return file_->WriteAt(end, data, n);
}

bool TPak::WriteEntryFromBuffer(int32_t index, const uint8_t* content, size_t length) {
    if (!file_ || index < 0 || static_cast<size_t>(index) >= entries_.size())
        return false;
    std::vector<uint8_t> stored;
    if (!CompressEntry(index, content, length, stored))
        return false;
    return AppendStored(index, stored.data(), stored.size());
}

bool TPak::WriteEntryFromFile(int32_t index) {
    if (!file_ || index < 0 || static_cast<size_t>(index) >= entries_.size())
        return false;
    TPakFile& e = entries_[index];
    TFilePtr in(std::fopen(e.SourcePath.c_str(), "rb"));
    if (!in)
        throw Error("Cannot open file " + e.SourcePath);
    std::fseek(in.get(), 0, SEEK_END);
    const long size = std::ftell(in.get());
    std::fseek(in.get(), 0, SEEK_SET);
    if (size < 0)
        throw Error("Cannot read file " + e.SourcePath);
    // Small files are read whole and share the compression path of WriteEntryFromBuffer.
    if (static_cast<uint64_t>(size) < kBigEntrySize) {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size())
            throw Error("Cannot read file " + e.SourcePath);
        return WriteEntryFromBuffer(index, bytes.data(), bytes.size());
    }
    // A big file: raw, copied in chunks, its real CRC computed on the way.
    if (static_cast<uint64_t>(size) > 0xFFFFFFFFu)
        throw Error("Entry " + e.Name + " is larger than 4 GiB");
    e.Size = static_cast<uint32_t>(size);
    e.StoredSize = 0;
    std::vector<uint8_t> chunk(kStreamChunkSize);
    uint32_t crc = 0xFFFFFFFFu;
    // Taken once, before the first chunk: the file grows with each write, so later positions are
    // end + done.
    const uint64_t end = EndOfFile();
    if (end + e.Size > 0xFFFFFFFFu)
        throw Error("The payload would pass 4 GiB at " + e.Name);
    e.Offset = static_cast<uint32_t>(end);
    for (uint32_t done = 0; done < e.Size;) {
        const uint32_t n = std::min(e.Size - done, kStreamChunkSize);
        if (std::fread(chunk.data(), 1, n, in.get()) != n)
            throw Error("Cannot read file " + e.SourcePath);
        crc = UpdateCRC32(crc, chunk.data(), n);
        if (!file_->WriteAt(end + done, chunk.data(), n))
            return false;
        done += n;
    }
    e.CRC = ~crc;
    return true;
}

// Call this after all data is written, because the directory starts at the current end of the file
// and ReadPayloadDirectory expects nothing between the entries' data and the trailer but the
// records.
void TPak::WritePayloadDirectory() {
    if (!file_)
        throw Error("No payload open for writing");
    const uint16_t count = CheckedCount16(entries_.size(), "payload entries");
    const uint64_t dirOffset = EndOfFile();
    std::vector<uint8_t> out;
    // Order and widths must match ReadPayloadDirectory. A record takes 2 bytes of length, the name
    // and 18 bytes of fields, so "a.txt" needs 25.
    for (const TPakFile& e : entries_) {
        AppendString16(out, e.Name);
        AppendDword(out, e.CRC);
        AppendDword(out, e.Offset);
        AppendDword(out, e.StoredSize);
        AppendDword(out, e.Size);
        AppendWord(out, e.Group);
    }
    if (dirOffset + out.size() + kPayloadTrailerSize > 0xFFFFFFFFu)
        throw Error("The payload would pass 4 GiB");
    out.insert(out.end(), kMagic, kMagic + 4);
    AppendWord(out, kPayloadVersion);
    AppendWord(out, count);
    AppendDword(out, baseOffset_);
    AppendDword(out, static_cast<uint32_t>(dirOffset));
    if (!file_->WriteAt(dirOffset, out.data(), out.size()) || !file_->Flush())
        throw Error("Cannot write the payload directory");
    // Mirrors the trailer in memory. Until then DirOffset is 0 and EntryDataInPlace refuses every
    // entry with data; afterwards the entries just written can be read through the same object if
    // the file's mode allows it.
    std::memcpy(trailer_.Magic, kMagic, 4);
    trailer_.Version = kPayloadVersion;
    trailer_.Count = count;
    trailer_.BaseOffset = baseOffset_;
    trailer_.DirOffset = static_cast<uint32_t>(dirOffset);
}

// An empty file gives true and no bytes. After a read error the result is false, but bytes keeps
// what had been read so far.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    TFilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in)
        return false;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    return std::ferror(in.get()) == 0;
}

} // namespace korv::setup
