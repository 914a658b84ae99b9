#pragma once
// The installer's payload archive: named entries, each packed on its own
// with zlib (or stored raw) and tagged with a group number, appended to a
// program file and found from its end. Unrelated to the game's pak archive.
//
//   front part | entry data | directory | trailer
//   trailer (16 bytes): "ZURA", u16 version 1, u16 count, u32 base offset,
//                       u32 directory offset
//   record: u16 name length, name, u32 CRC-32 of the stored bytes,
//           u32 offset, u32 stored size (0 = raw), u32 size, u16 group
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv::setup {

// Entries of this size or more are stored raw, never unpacked in memory and
// copied in chunks.
constexpr uint32_t kBigEntrySize = 0x4600000;
constexpr uint32_t kStreamChunkSize = 0x1900000;
constexpr size_t kPayloadTrailerSize = 16;
constexpr size_t kPayloadRecordSize = 20; // without the name
constexpr uint16_t kPayloadVersion = 1;

struct TPakFile {
    std::string Name;
    std::string SourcePath; // only while writing
    uint32_t CRC = 0;
    uint32_t Offset = 0;
    uint32_t StoredSize = 0;
    uint32_t Size = 0;
    uint16_t Group = 0;
};

struct TPayloadTrailer {
    char Magic[4] = {0, 0, 0, 0};
    uint16_t Version = 0;
    uint16_t Count = 0;
    uint32_t BaseOffset = 0;
    uint32_t DirOffset = 0;
};

class TPak {
public:
    // The payload and the files it extracts are reached through files (the
    // host's unless a test gives another); source files of the builder are
    // always the host's.
    explicit TPak(platform::TFileSystem& files = platform::HostFileSystem()) : files_(files) {}
    ~TPak();
    TPak(const TPak&) = delete;
    TPak& operator=(const TPak&) = delete;

    // append: open an existing file for writing after its end (base offset
    // := its size); create: a new (truncated) file; else open for reading
    // and read trailer and directory. False when the file cannot be opened.
    bool OpenPayload(const std::string& fileName, bool create, bool append);
    void ReadPayloadDirectory();
    void ClosePayload();
    bool IsOpen() const { return file_ != nullptr; }

    // The trailer starts with "ZURA".
    bool HasMagic() const;
    // The magic is there but the directory does not fit the file (a version
    // other than 1, offsets outside the file, records that overrun the
    // trailer or leave a gap before it, a name or entry data outside its
    // place, a packed entry of the big size): the entry list is empty.
    bool DirectoryDamaged() const { return damaged_; }
    const TPayloadTrailer& Trailer() const { return trailer_; }
    const std::vector<TPakFile>& Entries() const { return entries_; }
    size_t Count() const { return entries_.size(); }

    // The first entry with that name (case ignored) in that group; its
    // content, or false.
    bool FindEntry(const std::string& name, uint16_t group, std::vector<uint8_t>& content);
    // Walks a group from the start (First) or from the cursor (Next).
    bool FirstInGroup(uint16_t group, int32_t& index);
    bool NextInGroup(uint16_t group, int32_t& index);
    void ForEachInGroup(uint16_t group, const std::function<void(int32_t)>& procedure) const;
    int32_t CountInstallEntries() const;
    int32_t CountGroup(uint16_t group) const;

    // The stored bytes, read and checked against the CRC; false on a short
    // read, a mismatch, an index out of range or data outside its place.
    bool ReadStoredEntry(int32_t index, std::vector<uint8_t>& stored);
    // The content, unpacked to exactly the recorded size and never beyond.
    // A length mismatch shows "Error: DecompSize - ..."; a damaged stream
    // raises korv::Error.
    bool DecompressEntry(int32_t index, std::vector<uint8_t>& content);
    bool VerifyEntry(int32_t index);

    // Writes every entry of a group below folder (a local path). Names are
    // outside input: one that would leave the folder raises korv::Error
    // naming it. Each file is recorded in the uninstall list and written
    // under its part name, then renamed over the old one (WriteFileWithDirs).
    void ExtractGroup(const std::string& folder, uint16_t group);
    // Copies a raw entry in 25 MiB chunks to the destination's part name,
    // checking its CRC on the way when one is recorded, and renames it into
    // place; a mismatch removes the part file and raises (the old file stays).
    void StreamBigEntry(const std::string& destination, const std::string& displayName, uint32_t size,
                        int32_t index);

    // Writing.
    int32_t AddPayloadEntry(const std::string& name, const std::string& sourcePath, uint16_t group);
    // Sets the size, packs, chooses raw or zlib and sets the CRC.
    bool CompressEntry(int32_t index, const uint8_t* content, size_t length, std::vector<uint8_t>& stored);
    bool WriteEntryFromBuffer(int32_t index, const uint8_t* content, size_t length);
    // Packs the entry's source file; a big file is copied in chunks with its
    // CRC computed on the way. An empty file writes nothing (false).
    bool WriteEntryFromFile(int32_t index);
    // Raises korv::Error for more than 65535 entries or an archive past 4 GiB.
    void WritePayloadDirectory();

private:
    bool EntryDataInPlace(const TPakFile& e) const;
    bool AppendStored(int32_t index, const uint8_t* data, size_t n);
    uint64_t EndOfFile();

    platform::TFileSystem& files_;
    std::unique_ptr<platform::TFile> file_;
    std::vector<TPakFile> entries_;
    TPayloadTrailer trailer_;
    uint64_t fileSize_ = 0;
    uint32_t baseOffset_ = 0;
    int32_t groupCursor_ = 0;
    bool damaged_ = false;
};

// A whole disk file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace korv::setup
