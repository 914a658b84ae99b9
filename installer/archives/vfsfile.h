#pragma once
// A VFS archive: one file holding a tree of folders and files in fixed-size
// blocks. All numbers little-endian:
//
//   0   identifier, block size, block count, root record count, three kept
//       words, MD5 of the file from offset 44 to its end (16 bytes)
//   44  text area size T, 256 bytes of text, T - 256 further bytes, blocks
//       in use
//   then the block table (8 bytes a block: in-use word, next block counted
//   from 1, -1 at a chain's end, 0 for a free block), the root records
//   (88 bytes each) and the data blocks.
//
// Record: 65-byte name, 3 zero bytes, attributes (1 file, 2 folder, +8 when
// the data is compressed), DOS date, first block (from 1), stored size,
// unpacked size (compressed files only). A folder's data is the records of
// its children.
//
// The archive is the user's data: Open works on a copy beside it
// ("<name>.update") and only Flush puts the copy in place, so an update that
// fails or is never flushed leaves the archive as it was. Everything read is
// checked (sizes, block numbers, chains without loops or shared blocks,
// record counts); a damaged or full archive raises korv::Error.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv::setup {

constexpr size_t kVFSRecordSize = 88;
constexpr size_t kVFSNameSize = 65;
constexpr size_t kVFSTextSize = 256;
constexpr size_t kVFSDigestOffset = 28;
constexpr size_t kVFSDigestStart = 44;
constexpr uint32_t kVFSFile = 1, kVFSFolder = 2, kVFSCompressed = 8;
constexpr uint32_t kVFSChunkSize = 50000;

struct TVFSRecord {
    std::string Name;
    uint32_t Attributes = 0;
    uint32_t Date = 0;
    uint32_t FirstBlock = 0;
    uint32_t StoredSize = 0;
    uint32_t UnpackedSize = 0;
    bool IsFolder() const { return (Attributes & kVFSFolder) != 0; }
};

void EncodeVFSRecord(const TVFSRecord& r, uint8_t* out88);
void DecodeVFSRecord(const uint8_t* in88, TVFSRecord& r);

struct TVFSHeader {
    uint32_t Identifier = 0;
    uint32_t BlockSize = 0;
    uint32_t BlockCount = 0;
    uint32_t RootCount = 0;
    uint32_t Kept[3] = {0, 0, 0};
    std::array<uint8_t, 16> Digest{};
    uint32_t TextSize = kVFSTextSize;
    std::vector<uint8_t> Text;    // 256 bytes
    std::vector<uint8_t> Further; // TextSize - 256 bytes
    uint32_t BlocksInUse = 0;
};

struct TVFSBlock {
    uint32_t InUse = 0;
    int32_t Next = 0;
};

class TVFSTree;

class TVFSFile {
public:
    // The archive and its hash file are reached through files (the host's
    // unless a test gives another).
    explicit TVFSFile(platform::TFileSystem& files = platform::HostFileSystem());
    ~TVFSFile();
    TVFSFile(const TVFSFile&) = delete;
    TVFSFile& operator=(const TVFSFile&) = delete;

    // Opens the archive (a local path). With rebuildHash the whole tree is
    // loaded and the hash file is made from it at the flush; otherwise the
    // hash file is loaded and written back as it was.
    void Open(const std::string& fileName, bool rebuildHash);
    bool IsOpen() const { return file_ != nullptr; }
    // Writes the header (with the MD5 digest unless withoutDigest) and puts
    // the archive in place, then writes the hash file. The archive is
    // closed afterwards.
    void Flush(bool withoutDigest = false);
    // Closes; changes not flushed are dropped.
    void Close();

    // The stored bytes of a record's chain.
    std::vector<uint8_t> ReadFileData(const TVFSRecord& r);
    // Stores bytes in new blocks (one zero block for none); sets the
    // record's first block, stored size and date.
    void WriteChain(TVFSRecord& r, const uint8_t* bytes, size_t size);
    // Stores bytes of the record's stored size along its existing chain.
    void RewriteChain(TVFSRecord& r, const uint8_t* bytes, size_t size);
    void FreeChain(uint32_t firstBlock);
    void WriteRootRecord(uint8_t slot, const TVFSRecord* r);

    const std::string& FileName() const { return name_; }
    const TVFSHeader& Header() const { return header_; }
    const std::vector<TVFSBlock>& Blocks() const { return blocks_; }
    const std::vector<TVFSRecord>& Roots() const { return roots_; }
    TVFSTree& Tree() { return *tree_; }
    uint32_t FreeBlocks() const;

    // Checks a chain read from the archive: blocks in range and in use, no
    // loop, enough blocks for size, no block claimed by another chain.
    void ClaimChain(uint32_t firstBlock, uint32_t size, const std::string& what);

    [[noreturn]] void Fail(const std::string& what) const;

private:
    void ReadExact(int64_t at, void* buffer, size_t n);
    void WriteExact(int64_t at, const void* buffer, size_t n);
    void WriteBlockEntry(uint32_t index);
    void Discard();

    std::string name_, temp_, hashName_;
    platform::TFileSystem& files_;
    std::unique_ptr<platform::TFile> file_;
    TVFSHeader header_;
    std::vector<TVFSBlock> blocks_;
    std::vector<TVFSRecord> roots_;
    std::vector<uint8_t> claimed_;
    int64_t tablePos_ = 0, rootPos_ = 0, dataPos_ = 0;
    uint32_t freeCursor_ = 0;
    bool rebuildHash_ = false;
    std::unique_ptr<TVFSTree> tree_;
    // The hash file as loaded when it is not rebuilt.
    std::vector<uint8_t> loadedHash_;
    bool hashLoaded_ = false;
};

// Today at 00:00 as a DOS date and time.
uint32_t VFSToday();

} // namespace korv::setup
