/*
 * Reads, checks and changes a block-structured archive in a working copy and then commits it. Open
 * parses the header, block table and root records in file order and fills the tree, which calls
 * back into ClaimChain and ReadFileData. Later edits arrive through WriteChain, RewriteChain,
 * FreeChain and WriteRootRecord; these write to the working copy at once and keep the block table,
 * claims and root records in memory in step with it. Flush writes the text area, digest and header
 * in that order, commits the copy and then deals with the hash file.
 */
#include "installer/archives/vfsfile.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/pakformat.h"
#include "installer/archives/md5.h"
#include "installer/archives/vfshashfile.h"
#include "installer/archives/vfstree.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

uint32_t Get32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never meets
    // a sign bit and the result does not depend on the host's byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Limits of what an archive may claim, so that nothing read makes the
// installer allocate or walk without bound.
constexpr uint32_t kMaxBlockSize = 16u << 20;
constexpr uint32_t kMaxTextSize = 1u << 20;
constexpr uint32_t kMaxRootCount = 255; // slot 255 marks a node below the root
constexpr size_t kDigestPiece = 262144;

} // namespace

uint32_t VFSToday() {
    // The DOS date sits in the high 16 bits and the time in the low 16, so the mask keeps the day
    // and sets the time to midnight.
    return static_cast<uint32_t>(DosDateTime(std::time(nullptr))) & 0xFFFF0000u;
}

void EncodeVFSRecord(const TVFSRecord& r, uint8_t* o) {
    // Clearing first supplies the name's padding and the three bytes between offset 65 and the
    // attributes at 68. A name of exactly 65 bytes fills its field and has no terminating zero.
    std::memset(o, 0, kVFSRecordSize);
    std::memcpy(o, r.Name.data(), std::min(r.Name.size(), kVFSNameSize));
    Put32(o + 68, r.Attributes);
    Put32(o + 72, r.Date);
    Put32(o + 76, r.FirstBlock);
    Put32(o + 80, r.StoredSize);
    Put32(o + 84, r.UnpackedSize);
}

void DecodeVFSRecord(const uint8_t* in, TVFSRecord& r) {
    // The search stops at the field's end, because a 65-byte name carries no zero; such a name is
    // taken at full length.
    const void* zero = std::memchr(in, 0, kVFSNameSize);
    const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - in) : kVFSNameSize;
    r.Name.assign(reinterpret_cast<const char*>(in), n);
    r.Attributes = Get32(in + 68);
    r.Date = Get32(in + 72);
    r.FirstBlock = Get32(in + 76);
    r.StoredSize = Get32(in + 80);
    r.UnpackedSize = Get32(in + 84);
}

// The tree gets a reference to this object while it is still being constructed, so its constructor
// must not use the archive yet.
TVFSFile::TVFSFile(platform::TFileSystem& files) : files_(files), tree_(std::make_unique<TVFSTree>(*this)) {}

TVFSFile::~TVFSFile() { Close(); }

void TVFSFile::Fail(const std::string& what) const { throw Error("VFS archive " + name_ + ": " + what); }

void TVFSFile::ReadExact(int64_t at, void* buffer, size_t n) {
    if (at < 0 || !file_->ReadAt(static_cast<uint64_t>(at), buffer, n))
        Fail("cannot read " + std::to_string(n) + " bytes at " + std::to_string(at));
}

void TVFSFile::WriteExact(int64_t at, const void* buffer, size_t n) {
    if (at < 0 || !file_->WriteAt(static_cast<uint64_t>(at), buffer, n))
        Fail("cannot write " + std::to_string(n) + " bytes at " + std::to_string(at) + " (disk full?)");
}

void TVFSFile::Open(const std::string& fileName, bool rebuildHash) {
    Close();
    name_ = fileName;
    temp_ = fileName + ".update";
    hashName_ = VFSHashFileName(fileName);
    rebuildHash_ = rebuildHash;
    std::string error;
    if (!files_.CopyFile(fileName, temp_, &error))
        Fail("cannot make a working copy: " + error);
    file_ = files_.Open(temp_, platform::TOpenMode::Update);
    if (!file_) {
        Discard();
        Fail("cannot open the working copy");
    }
    try {
        // From here on a failure has a working copy to remove, so everything that reads it stays
        // inside the try block.
        const uint64_t fileSize = file_->Size();
        uint8_t h[48];
        ReadExact(0, h, sizeof h);
        TVFSHeader& hd = header_;
        hd.Identifier = Get32(h);
        hd.BlockSize = Get32(h + 4);
        hd.BlockCount = Get32(h + 8);
        hd.RootCount = Get32(h + 12);
        for (int i = 0; i < 3; ++i)
            hd.Kept[i] = Get32(h + 16 + 4 * i);
        std::memcpy(hd.Digest.data(), h + kVFSDigestOffset, 16);
        hd.TextSize = Get32(h + 44);
        // These limits come before any arithmetic or allocation that uses the fields. With them
        // the 64-bit positions below cannot overflow, whatever the header holds.
        if (hd.BlockSize == 0 || hd.BlockSize > kMaxBlockSize)
            Fail("block size " + std::to_string(hd.BlockSize) + " out of range");
        if (hd.BlockCount == 0 || hd.RootCount == 0 || hd.RootCount > kMaxRootCount)
            Fail("block count " + std::to_string(hd.BlockCount) + " or root count " + std::to_string(hd.RootCount) +
                 " out of range");
        if (hd.TextSize < kVFSTextSize || hd.TextSize > kMaxTextSize)
            Fail("text area size " + std::to_string(hd.TextSize) + " out of range");
        // With a text area of 256, 10 blocks of 1024 bytes and 2 roots, the table starts at 48 +
        // 256 + 4 = 308, the roots at 308 + 80 = 388, the data at 388 + 176 = 564, and the end is
        // 564 + 10240 = 10804.
        tablePos_ = 48 + int64_t(hd.TextSize) + 4;
        rootPos_ = tablePos_ + 8 * int64_t(hd.BlockCount);
        dataPos_ = rootPos_ + int64_t(kVFSRecordSize) * hd.RootCount;
        const uint64_t end = uint64_t(dataPos_) + uint64_t(hd.BlockSize) * hd.BlockCount;
        // This must precede the table allocation below: it ties the block count to the real file
        // size, so a small file cannot ask for a huge table. A longer file is accepted.
        if (end > fileSize)
            Fail("shorter (" + std::to_string(fileSize) + " bytes) than its " + std::to_string(hd.BlockCount) +
                 " blocks need (" + std::to_string(end) + ")");
        hd.Text.resize(kVFSTextSize);
        ReadExact(48, hd.Text.data(), kVFSTextSize);
        hd.Further.resize(hd.TextSize - kVFSTextSize);
        if (!hd.Further.empty())
            ReadExact(48 + kVFSTextSize, hd.Further.data(), hd.Further.size());
        uint8_t w[4];
        ReadExact(48 + hd.TextSize, w, 4);
        hd.BlocksInUse = Get32(w);

        std::vector<uint8_t> table(8 * size_t(hd.BlockCount));
        ReadExact(tablePos_, table.data(), table.size());
        blocks_.resize(hd.BlockCount);
        for (uint32_t i = 0; i < hd.BlockCount; ++i) {
            blocks_[i].InUse = Get32(table.data() + 8 * i);
            blocks_[i].Next = static_cast<int32_t>(Get32(table.data() + 8 * i + 4));
            // Values from -1 to the block count are the only ones with a meaning; 0 marks a free
            // block and the rest count from 1. The chains themselves are checked later by
            // ClaimChain.
            if (blocks_[i].Next < -1 || blocks_[i].Next > static_cast<int64_t>(hd.BlockCount))
                Fail("block " + std::to_string(i + 1) + " points to block " + std::to_string(blocks_[i].Next));
        }
        // The claims must be cleared before AddRoots, which claims a chain for each named root and
        // reads the root records decoded below.
        claimed_.assign(hd.BlockCount, 0);
        freeCursor_ = 0;

        std::vector<uint8_t> roots(kVFSRecordSize * hd.RootCount);
        ReadExact(rootPos_, roots.data(), roots.size());
        roots_.resize(hd.RootCount);
        for (uint32_t i = 0; i < hd.RootCount; ++i)
            DecodeVFSRecord(roots.data() + kVFSRecordSize * i, roots_[i]);
        tree_->Clear();
        tree_->AddRoots();
        // Without a rebuild only the root nodes exist in the tree; the content of folders stays
        // unread.
        if (rebuildHash_) {
            tree_->LoadFolders();
        } else {
            std::string bytes;
            // A false result is not an error: Flush then neither writes nor removes the hash file.
            // Bytes that do load are parsed only as a check, since Flush writes back the raw copy.
            hashLoaded_ = files_.ReadWhole(hashName_, 64u << 20, bytes);
            loadedHash_.assign(bytes.begin(), bytes.end());
            std::vector<TVFSHashEntry> entries;
            if (hashLoaded_ && !ParseVFSHashFile(loadedHash_, entries))
                Fail("its hash file " + hashName_ + " is damaged");
        }
    } catch (...) {
        Discard();
        throw;
    }
}

void TVFSFile::ClaimChain(uint32_t first, uint32_t size, const std::string& what) {
    const uint32_t bs = header_.BlockSize;
    // Rounds up, with one block as the least, because an empty file also owns a block. For 2500
    // bytes in 1024-byte blocks this is 3523 / 1024 = 3.
    const uint64_t need = std::max<uint64_t>(1, (uint64_t(size) + bs - 1) / bs);
    uint64_t have = 0;
    int64_t b = first;
    for (;;) {
        if (b < 1 || b > static_cast<int64_t>(header_.BlockCount))
            Fail(what + ": block " + std::to_string(b) + " out of range");
        const TVFSBlock& e = blocks_[size_t(b - 1)];
        if (e.Next == 0)
            Fail(what + ": its chain runs into the free block " + std::to_string(b));
        // One mark catches both a loop and a block shared with another chain. It also ends the
        // walk, as no block can be passed twice.
        if (claimed_[size_t(b - 1)])
            Fail(what + ": its chain meets block " + std::to_string(b) + " twice or shares it");
        claimed_[size_t(b - 1)] = 1;
        ++have;
        if (e.Next == -1)
            break;
        b = e.Next;
    }
    // Only a chain that is too short is refused; extra blocks at its end are accepted and stay
    // claimed.
    if (have < need)
        Fail(what + ": " + std::to_string(have) + " blocks hold less than its " + std::to_string(size) + " bytes");
}

std::vector<uint8_t> TVFSFile::ReadFileData(const TVFSRecord& r) {
    std::vector<uint8_t> out(r.StoredSize);
    size_t done = 0;
    int64_t b = r.FirstBlock;
    uint64_t steps = 0;
    while (done < out.size()) {
        // The step count ends a looping chain after at most as many steps as there are blocks,
        // since this walk does not consult the claims.
        if (b < 1 || b > static_cast<int64_t>(header_.BlockCount) || ++steps > header_.BlockCount)
            Fail(r.Name + ": bad chain at block " + std::to_string(b));
        // The last block may be partly used, so only the remaining bytes are taken from it. A
        // stored size of 0 never enters the loop and gives an empty result.
        const size_t n = std::min<size_t>(out.size() - done, header_.BlockSize);
        ReadExact(dataPos_ + (b - 1) * int64_t(header_.BlockSize), out.data() + done, n);
        done += n;
        const int32_t next = blocks_[size_t(b - 1)].Next;
        if (next == -1)
            break;
        b = next;
    }
    if (done < out.size())
        Fail(r.Name + ": its chain ends after " + std::to_string(done) + " of " + std::to_string(out.size()) +
             " bytes");
    return out;
}

uint32_t TVFSFile::FreeBlocks() const {
    return static_cast<uint32_t>(std::count_if(blocks_.begin(), blocks_.end(), [](const TVFSBlock& b) {
        // The next field alone decides whether a block is free; the in-use word is not consulted.
        return b.Next == 0;
    }));
}

void TVFSFile::WriteBlockEntry(uint32_t i) {
    uint8_t e[8];
    Put32(e, blocks_[i].InUse);
    // The cast keeps the bit pattern, so the chain end -1 is stored as 0xFFFFFFFF and Open turns
    // it back into -1.
    Put32(e + 4, static_cast<uint32_t>(blocks_[i].Next));
    WriteExact(tablePos_ + 8 * int64_t(i), e, 8);
}

void TVFSFile::WriteChain(TVFSRecord& r, const uint8_t* bytes, size_t size) {
    // An empty content must come with a null pointer, which is why callers pass nullptr for size
    // 0.
    if (bytes && size == 0)
        Fail("WriteFile: Error Buffer is Assigned but size is 0");
    if (size > UINT32_MAX)
        Fail(r.Name + ": " + std::to_string(size) + " bytes do not fit a record");
    const uint32_t bs = header_.BlockSize;
    const size_t need = std::max<size_t>(1, (size + bs - 1) / bs);
    // Every block is found before anything is written: a full archive is
    // refused as it was.
    std::vector<uint32_t> chain;
    chain.reserve(need);
    // No free block lies below freeCursor_, so the search can start there. It takes the lowest
    // free blocks, which need not be adjacent.
    for (uint32_t i = freeCursor_; i < header_.BlockCount && chain.size() < need; ++i)
        if (blocks_[i].Next == 0)
            chain.push_back(i);
    if (chain.size() < need)
        Fail("full: " + r.Name + " needs " + std::to_string(need) + " blocks, " + std::to_string(chain.size()) +
             " are free");
    // Every free block up to the last one taken is now used, so the cursor moves past it.
    // FreeChain moves it back when a lower block becomes free.
    freeCursor_ = chain.back() + 1;
    // Table indexes count from 0 and block numbers from 1. If 2500 bytes in 1024-byte blocks get
    // indexes 3, 4 and 9, the first block is 4, the next fields are 5, 10 and -1, and the last
    // block receives 2500 - 2048 = 452 bytes.
    r.FirstBlock = chain[0] + 1;
    r.StoredSize = static_cast<uint32_t>(size);
    r.Date = VFSToday();
    std::vector<uint8_t> zero;
    for (size_t k = 0; k < need; ++k) {
        const uint32_t i = chain[k];
        blocks_[i].InUse = 1;
        claimed_[i] = 1;
        blocks_[i].Next = k + 1 < need ? static_cast<int32_t>(chain[k + 1] + 1) : -1;
        WriteBlockEntry(i);
        const int64_t at = dataPos_ + int64_t(i) * bs;
        if (size == 0) {
            // An empty content still gets a whole block of zeros, so its record has a valid first
            // block for ClaimChain to find at the next open.
            zero.assign(bs, 0);
            WriteExact(at, zero.data(), bs);
        } else {
            const size_t n = std::min<size_t>(bs, size - k * bs);
            WriteExact(at, bytes + k * bs, n);
        }
    }
}

void TVFSFile::RewriteChain(TVFSRecord& r, const uint8_t* bytes, size_t size) {
    // The first block and stored size stay untouched, so the caller must pass as many bytes as the
    // record already states. Only the date in the caller's record changes; writing that record is
    // left to the caller.
    r.Date = VFSToday();
    size_t done = 0;
    int64_t b = r.FirstBlock;
    uint64_t steps = 0;
    while (done < size) {
        if (b < 1 || b > static_cast<int64_t>(header_.BlockCount) || ++steps > header_.BlockCount)
            Fail(r.Name + ": bad chain at block " + std::to_string(b));
        const size_t n = std::min<size_t>(size - done, header_.BlockSize);
        WriteExact(dataPos_ + (b - 1) * int64_t(header_.BlockSize), bytes + done, n);
        done += n;
        const int32_t next = blocks_[size_t(b - 1)].Next;
        if (next == -1)
            break;
        b = next;
    }
    if (done < size)
        Fail(r.Name + ": its chain is shorter than its data");
}

void TVFSFile::FreeChain(uint32_t first) {
    int64_t b = first;
    uint64_t steps = 0;
    // Unlike the readers, this walk ends quietly on a bad number. A record that never received
    // data has first block 0 and frees nothing.
    while (b >= 1 && b <= static_cast<int64_t>(header_.BlockCount) && ++steps <= header_.BlockCount) {
        const size_t i = size_t(b - 1);
        // The link has to be read before the entry is reset, or the rest of the chain would be
        // lost. The data bytes themselves stay in the file; only the table entry changes.
        const int32_t next = blocks_[i].Next;
        if (next == 0)
            break; // already free
        blocks_[i] = TVFSBlock{};
        claimed_[i] = 0;
        WriteBlockEntry(static_cast<uint32_t>(i));
        // Restores the rule that no free block lies below the cursor, so WriteChain will find this
        // one again.
        freeCursor_ = std::min<uint32_t>(freeCursor_, static_cast<uint32_t>(i));
        if (next == -1)
            break;
        b = next;
    }
}

void TVFSFile::WriteRootRecord(uint8_t slot, const TVFSRecord* r) {
    if (slot >= roots_.size())
        Fail("root slot " + std::to_string(slot) + " out of range");
    uint8_t out[kVFSRecordSize] = {};
    if (r) {
        EncodeVFSRecord(*r, out);
        roots_[slot] = *r;
    } else {
        // An empty name marks the slot as free, both here and in the zeroed record on disk, which
        // AddRoots skips.
        roots_[slot] = TVFSRecord{};
    }
    WriteExact(rootPos_ + int64_t(kVFSRecordSize) * slot, out, kVFSRecordSize);
}

void TVFSFile::Flush(bool withoutDigest) {
    // Without an open file there is nothing to commit, so a second Flush does nothing.
    if (!file_)
        return;
    TVFSHeader& hd = header_;
    // The count is derived from the table here, so the edits need not maintain it.
    hd.BlocksInUse = static_cast<uint32_t>(hd.BlockCount - FreeBlocks());
    // This area runs from offset 44 up to the block table: text size, 256 bytes of text, further
    // bytes and the block count. It must be on file before the digest is taken, because the digest
    // covers it.
    std::vector<uint8_t> area(4 + kVFSTextSize + hd.Further.size() + 4, 0);
    Put32(area.data(), hd.TextSize);
    std::memcpy(area.data() + 4, hd.Text.data(), kVFSTextSize);
    if (!hd.Further.empty())
        std::memcpy(area.data() + 4 + kVFSTextSize, hd.Further.data(), hd.Further.size());
    Put32(area.data() + area.size() - 4, hd.BlocksInUse);
    WriteExact(kVFSDigestStart, area.data(), area.size());
    if (!file_->Flush())
        Fail("cannot write (disk full?)");
    hd.Digest.fill(0);
    if (!withoutDigest) {
        TMd5 md5;
        const uint64_t size = file_->Size();
        // A piece at a time, never larger than what there is to read.
        std::vector<uint8_t> piece(size > kVFSDigestStart ? std::min<uint64_t>(kDigestPiece, size - kVFSDigestStart) : 0);
        // The digest field lies at 28 to 43, before the range that is hashed, so storing the
        // digest does not change what it was computed from.
        for (uint64_t at = kVFSDigestStart; at < size;) {
            const size_t n = file_->ReadSomeAt(at, piece.data(), piece.size());
            if (n == 0)
                Fail("MD5 Error");
            md5.Update(piece.data(), n);
            at += n;
        }
        hd.Digest = md5.Final();
    }
    uint8_t h[kVFSDigestStart];
    Put32(h, hd.Identifier);
    Put32(h + 4, hd.BlockSize);
    Put32(h + 8, hd.BlockCount);
    Put32(h + 12, hd.RootCount);
    for (int i = 0; i < 3; ++i)
        Put32(h + 16 + 4 * i, hd.Kept[i]);
    std::memcpy(h + kVFSDigestOffset, hd.Digest.data(), 16);
    WriteExact(0, h, sizeof h);
    // The handle is closed before the copy replaces the archive, and a failed close counts as a
    // failed write, so the old archive then stays.
    const bool closed = file_->Close();
    file_.reset();
    std::string error;
    if (!closed || !files_.CommitAtomic(temp_, name_, &error)) {
        Discard();
        Fail("cannot put the updated archive in place (disk full?) " + error);
    }
    // The copy has become the archive; forgetting its name keeps a later Discard from trying to
    // remove it.
    temp_.clear();
    // The hash file follows the archive.
    std::vector<uint8_t> hash;
    bool write = false;
    if (rebuildHash_) {
        // Built only now, when the stored sizes and first blocks in the tree are final.
        const auto table = BuildVFSHashTable(*tree_);
        write = !table.empty();
        if (write)
            hash = MakeVFSHashFile(table);
    } else if (hashLoaded_) {
        hash = loadedHash_;
        // More than 4 bytes means at least one entry follows the count. A hash file without
        // entries is removed below instead of being written.
        write = loadedHash_.size() > 4;
    }
    if (!write) {
        if (rebuildHash_ || hashLoaded_)
            files_.Remove(hashName_);
    } else if (!files_.WriteAtomic(hashName_, std::string_view(reinterpret_cast<const char*>(hash.data()),
                                                                        hash.size()),
                                          &error)) {
        // The archive is already in place at this point, so this error does not undo the update.
        throw Error("VFS archive " + name_ + ": its hash file could not be written: " + error);
    }
}

void TVFSFile::Discard() {
    // The file is closed before it is removed, and both members are reset, so repeated calls are
    // harmless.
    if (file_) {
        file_->Close();
        file_.reset();
    }
    if (!temp_.empty()) {
        files_.Remove(temp_);
        temp_.clear();
    }
}

void TVFSFile::Close() {
    Discard();
    // The header and names keep their old values after a close; IsOpen tells whether they belong
    // to an open archive.
    tree_->Clear();
    blocks_.clear();
    roots_.clear();
    claimed_.clear();
    loadedHash_.clear();
    hashLoaded_ = false;
}

} // namespace korv::setup
