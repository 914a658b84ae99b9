/*
 * Converts between the bytes of a pak archive and their in-memory form: the trailer, the
 * directory, zlib members, stored WAV members and DOS time stamps. A pak is read from its end:
 * ReadPakDirectory parses the trailer, finds the header in front of it, then the compressed entry
 * table in front of that, with the member data before the table. MakePakDirectory and
 * MakePakTrailer produce the same blocks in writing order. Zlib members have their first word
 * XORed with a CRC of the rest, which the inflate functions undo. Sizes read from a file are
 * checked before memory is allocated for them.
 */
#include "core/pakformat.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <ctime>

#include "core/adpcm.h"
#include "core/crc32.h"
#include "core/scrambler.h"
#include "platform/error.h"

namespace korv {
namespace {

// The Get and Put helpers work byte by byte in little-endian order, so neither the host's byte
// order nor the alignment of the pointer matters. The caller guarantees that the bytes exist.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline bool Is4(const uint8_t* p, const char* magic) { return std::memcmp(p, magic, 4) == 0; }

// The XOR pad, computed from a fixed seed by a linear congruential generator modulo 2^32. The
// multiplier, the increment and the seed are part of the file format: changing one makes existing
// scrambled data unreadable.
struct Pad {
    std::array<uint8_t, kScramblePadSize> bytes{};
    uint32_t finalState = 0;
    Pad() {
        uint32_t state = kScramblePadSeed;
        for (auto& b : bytes) {
            state = state * 134775813u + 1u;
            // Scales the 32-bit state to 0..254 by taking the high half of a 64-bit product; the
            // value 255 never occurs.
            b = static_cast<uint8_t>((static_cast<uint64_t>(state) * 255u) >> 32);
        }
        finalState = state;
    }
};

// Built on the first call; the language makes the initialisation of a local static thread-safe.
const Pad& ThePad() {
    static const Pad pad;
    return pad;
}

// Windows-1252 upper case: ASCII letters, the accented letters of 0xE0..0xFE
// but the division sign, and the four letters of the 0x80 row.
struct CaseTables {
    std::array<uint8_t, 256> upper{}, lower{};
    constexpr CaseTables() {
        for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<uint8_t>(c);
        for (int c = 'a'; c <= 'z'; ++c) Pair(c - 32, c);
        // Lower and upper case lie 32 apart here, so 0xE0 pairs with 0xC0. 0xF7 is left out
        // because it and 0xD7 are the division and multiplication signs, not a letter pair.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) Pair(c - 32, c);
        Pair(0x8A, 0x9A);
        Pair(0x8C, 0x9C);
        Pair(0x8E, 0x9E);
        Pair(0x9F, 0xFF);
    }
    // Sets one direction in each table; bytes never paired keep mapping to themselves from the
    // first loop.
    constexpr void Pair(int up, int low) {
        upper[low] = static_cast<uint8_t>(up);
        lower[up] = static_cast<uint8_t>(low);
    }
};

constexpr CaseTables kCases;
const CaseTables& Cases() { return kCases; }

// Throws in every case, so callers can use it as the end of a failed check without a return.
[[noreturn]] void Corrupt(const std::string& path) { throw Error("File " + path + " has corrupted header."); }

// Inflates the concatenation of two input pieces into exactly expected bytes;
// false on any zlib complaint, a stream that ends early or one that would
// give more.
bool InflateExact(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out, size_t expected) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    constexpr size_t kSlice = 1u << 30; // zlib counts in 32-bit units
    const uint8_t* pieces[2] = {a, b};
    size_t left[2] = {aSize, bSize};
    int piece = 0;
    size_t outLeft = expected;
    z.next_out = out;
    uint8_t spare = 0;
    bool probing = false; // all expected bytes are out; any further byte is too many
    int rc = Z_OK;
    for (;;) {
        // Feeds the next slice once zlib has used up the last one, moving on from the first piece
        // to the second. An exhausted input leaves avail_in at 0, which the Z_BUF_ERROR branch
        // below recognises.
        if (z.avail_in == 0) {
            while (piece < 2 && left[piece] == 0) ++piece;
            if (piece < 2) {
                const size_t n = left[piece] < kSlice ? left[piece] : kSlice;
                z.next_in = const_cast<Bytef*>(pieces[piece]);
                z.avail_in = static_cast<uInt>(n);
                pieces[piece] += n;
                left[piece] -= n;
            }
        }
        // Once all expected bytes are out, zlib may still have the end mark and the checksum to
        // read. The one-byte spare buffer lets it go on and shows whether it would produce more.
        // With expected 0 the probe starts at once, so out is never written and may be null.
        if (z.avail_out == 0) {
            if (outLeft > 0) {
                const size_t n = outLeft < kSlice ? outLeft : kSlice;
                z.avail_out = static_cast<uInt>(n);
                outLeft -= n;
            } else if (!probing) {
                probing = true;
                z.next_out = &spare;
                z.avail_out = 1;
            } else {
                break; // produced a byte beyond the expected size
            }
        }
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR) {
            if (z.avail_in == 0 && left[0] == 0 && left[1] == 0) break; // input ran out
            continue;
        }
        if (rc != Z_OK) break;
    }
    // Success needs the stream's own end, every output slice handed out and filled, and an
    // untouched spare byte if probing began.
    const bool ok = rc == Z_STREAM_END && outLeft == 0 && (probing ? z.avail_out == 1 : z.avail_out == 0);
    inflateEnd(&z);
    return ok;
}

// compress2 takes the buffer's capacity in bound and puts the real length there, so the buffer is
// cut to size afterwards.
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int32_t level) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(bound);
    if (compress2(out.data(), &bound, data, static_cast<uLong>(size), level) != Z_OK)
        throw Error("Compression failed");
    out.resize(bound);
    return out;
}

std::vector<uint8_t> Deflate9(const uint8_t* data, size_t size) { return Deflate(data, size, 9); }

// Presents a memory block as a TByteSource, so that ReadWavCuePoints can walk a WAV held in
// memory. It does not own the block, which must outlive it.
class MemorySource : public TByteSource {
public:
    MemorySource(const uint8_t* d, size_t n, int64_t pos) : data_(d), size_(static_cast<int64_t>(n)), pos_(pos) {}
    int32_t Read(void* buffer, int32_t count) override {
        // A position before the start or past the end reads as 0 bytes, not as an error; a request
        // running over the end is shortened to what is left.
        if (count <= 0 || pos_ < 0 || pos_ >= size_) return 0;
        const int64_t n = std::min<int64_t>(count, size_ - pos_);
        std::memcpy(buffer, data_ + pos_, static_cast<size_t>(n));
        pos_ += n;
        return static_cast<int32_t>(n);
    }
    bool SeekTo(int64_t position) override {
        pos_ = position;
        return position >= 0;
    }
    int64_t Position() override { return pos_; }
    int64_t Size() override { return size_; }

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t pos_;
};

bool IsTagChar(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

// The upper-case table for the inline PakUpperChar.
alignas(64) const uint8_t kPakUpperTable[256] = {
#define K(i) kCases.upper[i]
#define K8(i) K(i), K(i + 1), K(i + 2), K(i + 3), K(i + 4), K(i + 5), K(i + 6), K(i + 7)
#define K64(i) K8(i), K8(i + 8), K8(i + 16), K8(i + 24), K8(i + 32), K8(i + 40), K8(i + 48), K8(i + 56)
    K64(0), K64(64), K64(128), K64(192)
#undef K64
#undef K8
#undef K
};

// Writes one fixed-size directory record. Clearing it first makes the bytes no field covers, such
// as 3, 20 to 23 and those behind the name, always zero, so equal entries give equal bytes. A name
// over kPakMaxNameLength is cut.
void EncodePakDirEntry(const TPakDirEntry& e, uint8_t* out) {
    std::memset(out, 0, kPakEntrySize);
    Put16(out, e.Mark);
    out[2] = e.Method;
    Put32(out + 4, static_cast<uint32_t>(e.Date));
    Put32(out + 8, static_cast<uint32_t>(e.StoredSize));
    Put32(out + 12, static_cast<uint32_t>(e.Size));
    Put32(out + 16, static_cast<uint32_t>(e.Offset));
    const size_t n = std::min(e.Name.size(), kPakMaxNameLength);
    out[24] = static_cast<uint8_t>(n);
    std::memcpy(out + 25, e.Name.data(), n);
}

// Reads what EncodePakDirEntry writes. Link is a pointer of the running program and starts out
// null instead of being taken from the record. A length byte above the limit returns false with
// the other fields already set; the ranges of offsets and sizes are left to ReadPakDirectory.
bool DecodePakDirEntry(const uint8_t* in, TPakDirEntry& e) {
    e.Mark = Get16(in);
    e.Method = in[2];
    e.Date = static_cast<int32_t>(Get32(in + 4));
    e.StoredSize = static_cast<int32_t>(Get32(in + 8));
    e.Size = static_cast<int32_t>(Get32(in + 12));
    e.Offset = static_cast<int32_t>(Get32(in + 16));
    e.Link = nullptr;
    const uint8_t n = in[24];
    if (n > kPakMaxNameLength) return false;
    e.Name.assign(reinterpret_cast<const char*>(in + 25), n);
    return true;
}


std::string PakUpperCase(const std::string& text) {
    std::string s(text);
    // The cast to uint8_t matters: where char is signed, an accented letter would otherwise be a
    // negative index.
    for (auto& c : s) c = static_cast<char>(Cases().upper[static_cast<uint8_t>(c)]);
    return s;
}

std::string PakLowerCase(const std::string& text) {
    std::string s(text);
    for (auto& c : s) c = static_cast<char>(Cases().lower[static_cast<uint8_t>(c)]);
    return s;
}

// Compares by Windows-1252 upper case; only the sign of the result has meaning, and a text that is
// the start of the other sorts first. Folding to upper rather than lower case decides the order of
// characters between the two ranges: "a_b" sorts after "aab" because '_' is 95 and 'A' is 65,
// whereas 'a' is 97.
int PakCompareText(std::string_view a, std::string_view b) {
    const auto& up = Cases().upper;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = int(up[static_cast<uint8_t>(a[i])]) - int(up[static_cast<uint8_t>(b[i])]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

const uint8_t* ScramblePad() { return ThePad().bytes.data(); }
uint32_t ScramblePadFinalState() { return ThePad().finalState; }

// XOR undoes itself, so the same call scrambles and restores. start is the position of data[0] in
// the whole stream, which lets a long stream be handled in pieces: a start of kScramblePadSize + 3
// begins at pad byte 3.
void ApplyScramblePad(uint8_t* data, size_t size, size_t start) {
    const uint8_t* pad = ScramblePad();
    size_t k = start % kScramblePadSize;
    for (size_t i = 0; i < size; ++i) {
        data[i] ^= pad[k];
        if (++k == kScramblePadSize) k = 0;
    }
}

// Its own inverse: the CRC covers only the bytes from the fifth on, which this leaves alone, so a
// second call finds the same CRC and restores the word. Data of 4 bytes or less has nothing to sum
// and stays as it is.
void XorFirstWordWithCRC(uint8_t* data, size_t size) {
    if (size <= 4) return;
    const uint32_t crc = BufferCRC32(data + 4, size - 4);
    Put32(data, Get32(data) ^ crc);
}

// The CRC is taken over the compressed bytes, so the XOR has to follow the compression.
// InflateZlibMember and its variants reverse both steps.
std::vector<uint8_t> MakeZlibMember(const uint8_t* data, size_t size, int32_t level) {
    auto out = Deflate(data, size, level);
    XorFirstWordWithCRC(out.data(), out.size());
    return out;
}

namespace {

// Deflate never shrinks data more than 1032 to 1: a larger claim is damage,
// refused before anything is allocated.
bool PlausibleSize(size_t storedSize, int32_t size) {
    // For 10 stored bytes the largest size accepted is 10 * 1032 + 64 = 10384. The 64-bit product
    // cannot wrap for sizes that fit in memory.
    return size >= 0 && static_cast<uint64_t>(size) <= static_cast<uint64_t>(storedSize) * 1032u + 64u;
}

// One whole-buffer decompressor per thread, made on first use (every pak is
// used by its owner thread only). Nothing when it cannot be made.
libdeflate_decompressor* ThreadDecompressor() {
    struct Holder {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Holder() {
            if (d != nullptr) libdeflate_free_decompressor(d);
        }
    };
    // Each thread has its own holder, freed when the thread ends. If the allocation fails, the
    // null stays for that thread's lifetime and its callers use the zlib path.
    thread_local Holder holder;
    return holder.d;
}

} // namespace

// Inflates without changing or copying the stored data: only the first four bytes are restored, in
// a small local buffer that is fed to zlib ahead of the rest. When it returns false after the size
// check, out may hold partly written data.
bool InflateZlibMemberStreaming(const uint8_t* stored, size_t storedSize, int32_t size, std::vector<uint8_t>& out) {
    if (!PlausibleSize(storedSize, size)) return false;
    out.resize(static_cast<size_t>(size));
    // XorFirstWordWithCRC leaves so short a member unchanged, so there is no word to restore.
    if (storedSize <= 4) return InflateExact(stored, storedSize, nullptr, 0, out.data(), out.size());
    // The restored first word and then the untouched rest, as one stream.
    uint8_t head[4];
    std::memcpy(head, stored, 4);
    Put32(head, Get32(head) ^ BufferCRC32(stored + 4, storedSize - 4));
    return InflateExact(head, 4, stored + 4, storedSize - 4, out.data(), out.size());
}

// Leaves the stored bytes intact at the price of a copy; a caller that no longer needs them can
// save the copy with InflateZlibMemberInPlace.
bool InflateZlibMember(const uint8_t* stored, size_t storedSize, int32_t size, std::vector<uint8_t>& out) {
    if (!PlausibleSize(storedSize, size)) return false;
    if (ThreadDecompressor() == nullptr) return InflateZlibMemberStreaming(stored, storedSize, size, out);
    // The whole-buffer inflater wants the stream in one piece: a copy with
    // the first word restored.
    std::vector<uint8_t> stream(stored, stored + storedSize);
    return InflateZlibMemberInPlace(stream.data(), stream.size(), size, out);
}

// Normally overwrites the first word of stored with its restored value, so the same buffer must
// not be passed again: a second call would XOR the CRC back in.
bool InflateZlibMemberInPlace(uint8_t* stored, size_t storedSize, int32_t size, std::vector<uint8_t>& out) {
    if (!PlausibleSize(storedSize, size)) return false;
    libdeflate_decompressor* d = ThreadDecompressor();
    // This has to come before the XOR below, because the streaming version restores the first word
    // itself and would otherwise undo it.
    if (d == nullptr) return InflateZlibMemberStreaming(stored, storedSize, size, out);
    XorFirstWordWithCRC(stored, storedSize);
    out.resize(static_cast<size_t>(size));
    // An empty vector may have a null data pointer, so a member of size 0 gets the address of this
    // byte as its output.
    uint8_t none = 0;
    size_t used = 0;
    // Without an output count the call fails both when the stream ends before
    // size bytes and when it would give more; bytes after the stream's end
    // are ignored, as zlib ignores them.
    return libdeflate_zlib_decompress_ex(d, stored, storedSize, size > 0 ? out.data() : &none, out.size(), &used,
                                         nullptr) == LIBDEFLATE_SUCCESS;
}

// Recognises the optional block at the end of a pak from the last n bytes of the file. Without
// one, Length keeps its default. A KVP2 block is tested first and is always 13 bytes: the magic
// and 9 bytes of tag, which ends at the first byte that is not an ASCII letter or digit.
TPakTrailer ParsePakTrailer(const uint8_t* tail, size_t n) {
    TPakTrailer t;
    if (n >= 13 && Is4(tail + n - 13, "KVP2")) {
        t.Length = 13;
        const uint8_t* tag = tail + n - 9;
        size_t len = 0;
        while (len < 9 && IsTagChar(tag[len])) ++len;
        t.Tag.assign(reinterpret_cast<const char*>(tag), len);
        t.HasTag = !t.Tag.empty();
        return t;
    }
    size_t d = 0;
    bool hit = false;
    // d is the number of bytes behind the 4-byte magic and the 2-byte version. The search goes
    // backwards from the end, so the match nearest the end counts; d + 6 <= n keeps it inside the
    // buffer.
    for (; d <= 50 && d + 6 <= n; ++d)
        if (Is4(tail + n - d - 6, "KVP3")) {
            hit = true;
            break;
        }
    // A magic and version with nothing behind them are treated as no trailer at all.
    if (!hit || d == 0) return t;
    t.Length = static_cast<uint32_t>(d + 6);
    // Version 1 is the only KVP3 block there is.
    if (Get16(tail + n - d - 2) != 1) t.Damaged = true;
    const uint8_t* eih = tail + n - d; // the EIH block is the last d bytes
    // Another block than EIH1 or EIH2 after KVP3 is allowed and read as none.
    if (d >= 4 && (Is4(eih, "EIH1") || Is4(eih, "EIH2"))) {
        const bool eih2 = Is4(eih, "EIH2");
        t.HasEIH = true;
        t.Official = false;
        // The length field lies at bytes 6 and 7 and is read only if the block reaches that far.
        // For an EIH2 block with 4 bytes of scrambled tag, d must be 8 + 4 + 1 = 13, which makes
        // Length 19.
        const size_t len = d >= 8 ? Get16(eih + 6) : 0;
        // The block holds its header, the tag and, in EIH2, the flag: exactly.
        if (d < 8 || d != 8 + len + (eih2 ? 1 : 0)) {
            t.Damaged = true;
            return t;
        }
        // These two bytes parameterise the scrambler, so values outside 2..6 are refused before
        // one is constructed.
        if (eih[4] < 2 || eih[4] > 6 || eih[5] < 2 || eih[5] > 6) {
            t.Damaged = true;
            return t;
        }
        TTovanEncryptionType scrambler(eih[4], eih[5]);
        t.Tag = scrambler.Decrypt(std::string(reinterpret_cast<const char*>(eih + 8), len));
        t.HasTag = !t.Tag.empty();
        if (eih2) {
            // The flag is strictly 0 or 1; any other value marks the trailer as damaged.
            if (eih[8 + len] > 1) t.Damaged = true;
            t.Official = eih[8 + len] == 1;
        }
    }
    return t;
}

// Writes a KVP3 trailer with an EIH2 block that ParsePakTrailer can read back. first and second
// must be within 2..6, or the parser will call the block damaged. The parser looks back at most 50
// bytes for the block, so the scrambled tag may take up no more than 41: 8 + 41 + 1 = 50.
std::vector<uint8_t> MakePakTrailer(const std::string& tag, bool official, uint8_t first, uint8_t second) {
    const std::string cut = tag.substr(0, std::min(tag.size(), kPakMaxTagLength));
    TTovanEncryptionType scrambler(first, second);
    const std::string scrambled = scrambler.Encrypt(cut);
    std::vector<uint8_t> out(6 + 8 + scrambled.size() + 1);
    std::memcpy(out.data(), "KVP3", 4);
    Put16(out.data() + 4, 1);
    uint8_t* eih = out.data() + 6;
    std::memcpy(eih, "EIH2", 4);
    eih[4] = first;
    eih[5] = second;
    Put16(eih + 6, static_cast<uint16_t>(scrambled.size()));
    std::memcpy(eih + 8, scrambled.data(), scrambled.size());
    eih[8 + scrambled.size()] = official ? 1 : 0;
    return out;
}

// Reads and checks the whole directory through readAt, which need not be a file. Failed reads and
// impossible values alike end in the exception of Corrupt, so a returned directory has passed all
// the checks; a wrong version or reserved field is tolerated and reported in HeaderDamaged.
TPakDirectory ReadPakDirectory(const TPakReadAt& readAt, int64_t fileSize, const std::string& path) {
    TPakDirectory dir;
    if (fileSize < static_cast<int64_t>(kPakHeaderSize)) Corrupt(path);
    uint8_t tail[kPakTrailerProbe];
    const size_t tailSize = static_cast<size_t>(std::min<int64_t>(fileSize, kPakTrailerProbe));
    if (!readAt(fileSize - static_cast<int64_t>(tailSize), tail, tailSize)) Corrupt(path);
    dir.Trailer = ParsePakTrailer(tail, tailSize);
    if (dir.Trailer.Damaged) Corrupt(path);
    // The header sits directly in front of the trailer, so its place depends on the trailer length
    // just found.
    const int64_t headerPos = fileSize - dir.Trailer.Length - kPakHeaderSize;
    if (headerPos < 0) Corrupt(path);
    uint8_t header[kPakHeaderSize];
    if (!readAt(headerPos, header, kPakHeaderSize)) Corrupt(path);
    const uint32_t compressed = Get32(header), decompressed = Get32(header + 4), version = Get32(header + 8),
                   reserved = Get32(header + 16);
    uint32_t count = Get32(header + 12);
    if (version != kPakVersion || reserved != 0) {
        dir.HeaderDamaged = true;
        // The count of such a header is not relied on; only the first entry of the table is
        // decoded.
        count = 1;
    }
    // Checked before the subtraction, so the table cannot begin before the start of the file.
    if (compressed > static_cast<uint64_t>(headerPos)) Corrupt(path);
    dir.DirOffset = headerPos - compressed;
    // The table must hold count entries exactly (at least the one entry read
    // from a damaged header) and be reachable from its compressed size.
    const uint64_t need = uint64_t(count) * kPakEntrySize;
    if (dir.HeaderDamaged ? decompressed < need : decompressed != need) Corrupt(path);
    // The same limit as in PlausibleSize, applied before the two buffers below are allocated.
    if (uint64_t(decompressed) > uint64_t(compressed) * 1032u + 64u) Corrupt(path);
    std::vector<uint8_t> packed(compressed), table(decompressed);
    if (compressed > 0 && !readAt(dir.DirOffset, packed.data(), compressed)) Corrupt(path);
    if (!InflateExact(packed.data(), packed.size(), nullptr, 0, table.data(), table.size())) Corrupt(path);
    dir.Entries.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        TPakDirEntry& e = dir.Entries[i];
        if (!DecodePakDirEntry(table.data() + size_t(i) * kPakEntrySize, e)) Corrupt(path);
        // Member data must lie wholly in front of the directory. The sum is formed in 64 bits
        // because two large 32-bit values would overflow an int32_t.
        if (e.Offset < 0 || e.StoredSize < 0 || e.Size < 0 ||
            int64_t(e.Offset) + e.StoredSize > dir.DirOffset)
            Corrupt(path);
    }
    return dir;
}

// Returns the compressed entry table followed by its header, ready to be written after the member
// data; a trailer, if wanted, goes behind it. The entries keep the order given.
std::vector<uint8_t> MakePakDirectory(const std::vector<TPakDirEntry>& entries) {
    std::vector<uint8_t> table(entries.size() * kPakEntrySize);
    for (size_t i = 0; i < entries.size(); ++i) EncodePakDirEntry(entries[i], table.data() + i * kPakEntrySize);
    std::vector<uint8_t> out = Deflate9(table.data(), table.size());
    const size_t packed = out.size();
    out.resize(packed + kPakHeaderSize);
    uint8_t* h = out.data() + packed;
    // The reader steps back by this compressed size to find the table, and requires the next field
    // to be exactly the count times kPakEntrySize.
    Put32(h, static_cast<uint32_t>(packed));
    Put32(h + 4, static_cast<uint32_t>(table.size()));
    Put32(h + 8, kPakVersion);
    Put32(h + 12, static_cast<uint32_t>(entries.size()));
    Put32(h + 16, 0);
    return out;
}

// The first 44 bytes are laid out like an ordinary WAV header; the pak's own fields follow from
// byte 44 to 57. Several of those lie at odd offsets, so the header is written field by field and
// not copied from the struct.
void EncodeStoredWavHeader(const TStoredWavHeader& h, uint8_t* o) {
    std::memcpy(o, "RIFF", 4);
    Put32(o + 4, h.RiffSize);
    std::memcpy(o + 8, "WAVE", 4);
    std::memcpy(o + 12, "fmt ", 4);
    Put32(o + 16, h.FmtSize);
    Put16(o + 20, h.FormatTag);
    Put16(o + 22, h.Channels);
    Put32(o + 24, h.SamplesPerSec);
    Put32(o + 28, h.BytesPerSec);
    Put16(o + 32, h.BlockAlign);
    Put16(o + 34, h.BitsPerSample);
    std::memcpy(o + 36, "data", 4);
    Put32(o + 40, h.DataSize);
    o[44] = h.Compressed;
    Put32(o + 45, static_cast<uint32_t>(h.LoopStart));
    Put32(o + 49, static_cast<uint32_t>(h.LoopEnd));
    o[53] = h.LoopToEnd;
    Put32(o + 54, h.StoredDataSize);
}

// The counterpart of EncodeStoredWavHeader. It does not look at the chunk names; StoredWavIntact
// compares them first.
void DecodeStoredWavHeader(const uint8_t* i, TStoredWavHeader& h) {
    h.RiffSize = Get32(i + 4);
    h.FmtSize = Get32(i + 16);
    h.FormatTag = Get16(i + 20);
    h.Channels = Get16(i + 22);
    h.SamplesPerSec = Get32(i + 24);
    h.BytesPerSec = Get32(i + 28);
    h.BlockAlign = Get16(i + 32);
    h.BitsPerSample = Get16(i + 34);
    h.DataSize = Get32(i + 40);
    h.Compressed = i[44];
    h.LoopStart = static_cast<int32_t>(Get32(i + 45));
    h.LoopEnd = static_cast<int32_t>(Get32(i + 49));
    h.LoopToEnd = i[53];
    h.StoredDataSize = Get32(i + 54);
}

// Finds the loop of a sound in the "cue " chunks behind its sample data. src must stand at the
// first sample byte and h must already have its data size and rates; the position is put back at
// the end. Two points give a loop in ascending order, one gives a loop from there to the end of
// the data, none leaves both fields at -1.
void ReadWavCuePoints(TByteSource& src, TStoredWavHeader& h) {
    const int64_t start = src.Position();
    const int64_t end = src.Size();
    int64_t scan = start + h.DataSize;
    int32_t loop[2] = {-1, -1};
    int found = 0;
    while (scan >= 0 && scan + 8 <= end) {
        if (!src.SeekTo(scan)) break;
        uint8_t head[8];
        if (src.Read(head, 8) != 8) break;
        const uint32_t size = Get32(head + 4);
        if (Is4(head, "cue ")) {
            uint8_t word[4];
            if (size >= 4 && src.Read(word, 4) == 4) {
                // No more records than the chunk can hold; only two matter.
                uint32_t count = std::min<uint32_t>(Get32(word), (size - 4) / 24);
                for (uint32_t k = 0; k < count && k < 2; ++k) {
                    uint8_t rec[24];
                    if (src.Read(rec, 24) != 24) break;
                    if (h.SamplesPerSec == 0) continue;
                    // Two 32-bit factors: the product always fits 64 unsigned bits.
                    const uint64_t at = uint64_t(h.BytesPerSec / h.SamplesPerSec) * Get32(rec + 4);
                    // The loop fields are signed 32-bit values, so a point beyond their range is
                    // ignored.
                    if (at > INT32_MAX) continue;
                    // Several cue chunks can give more than two points; each further one replaces
                    // the second.
                    loop[found < 2 ? found : 1] = static_cast<int32_t>(at);
                    ++found;
                }
            }
        }
        if (size == 0) break;
        scan += int64_t(size) + 8; // an odd size is not rounded up
    }
    if (loop[0] >= 0 && loop[1] >= 0) {
        h.LoopStart = std::min(loop[0], loop[1]);
        h.LoopEnd = std::max(loop[0], loop[1]);
    } else if (loop[0] >= 0) {
        h.LoopStart = loop[0];
        h.LoopEnd = static_cast<int32_t>(std::min<uint32_t>(h.DataSize, INT32_MAX));
        h.LoopToEnd = 1;
    } else {
        h.LoopStart = h.LoopEnd = -1;
    }
    src.SeekTo(start);
}

// Accepts a WAV whose "fmt " chunk comes first and finds its "data" chunk, skipping others in
// between. out.DataOffset is where the samples start in d. It returns false if the data is empty
// or reaches past the buffer; out.Header may then be partly filled.
bool ParseSourceWav(const uint8_t* d, size_t size, TSourceWav& out, bool allowLongFormat) {
    if (size < 36 || !Is4(d, "RIFF") || !Is4(d + 8, "WAVE") || !Is4(d + 12, "fmt ")) return false;
    TStoredWavHeader& h = out.Header;
    h = TStoredWavHeader{};
    h.RiffSize = Get32(d + 4);
    h.FmtSize = Get32(d + 16);
    h.FormatTag = Get16(d + 20);
    h.Channels = Get16(d + 22);
    h.SamplesPerSec = Get32(d + 24);
    h.BytesPerSec = Get32(d + 28);
    h.BlockAlign = Get16(d + 32);
    h.BitsPerSample = Get16(d + 34);
    // 36 is the end of a 16-byte format chunk: 12 bytes of RIFF header, 8 of chunk header and 16
    // of fields. Longer formats move the first chunk to 38 or 50.
    size_t pos = 36;
    if (h.FmtSize == 18) pos += 2;
    else if (h.FmtSize == 30 && allowLongFormat) pos += 14;
    else if (h.FmtSize != 16) return false;
    while (pos + 8 <= size) {
        const uint32_t csize = Get32(d + pos + 4);
        if (Is4(d + pos, "data")) {
            // The loop condition guarantees pos + 8 <= size, so the subtraction cannot wrap below
            // zero.
            if (csize == 0 || csize > size - pos - 8 || csize > INT32_MAX) return false;
            h.DataSize = csize;
            out.DataOffset = pos + 8;
            return true;
        }
        if (csize == 0) return false;
        pos += size_t(csize) + 8;
    }
    return false;
}

// Turns a source WAV into its stored form: the extended header, then either the plain samples or
// ADPCM blocks. Returns false when ParseSourceWav refuses the input, with stored and compressed
// untouched.
bool MakeWavMember(const uint8_t* data, size_t size, const std::string& path, std::vector<uint8_t>& stored,
                   bool& compressed) {
    TSourceWav src;
    if (!ParseSourceWav(data, size, src)) return false;
    TStoredWavHeader h = src.Header;
    // The source starts at the sample data because ReadWavCuePoints takes its starting position as
    // the beginning of the data.
    MemorySource mem(data, size, static_cast<int64_t>(src.DataOffset));
    ReadWavCuePoints(mem, h);
    // Only 16-bit sounds without a loop and outside an "\\Effects\\" folder are compressed. The
    // path test is case-sensitive and expects backslashes.
    compressed = h.BitsPerSample == 16 && h.LoopStart == -1 && h.LoopEnd == -1 &&
                 path.find("\\Effects\\") == std::string::npos;
    const uint8_t* pcm = data + src.DataOffset;
    if (!compressed) {
        h.Compressed = 0;
        h.StoredDataSize = h.DataSize;
        stored.resize(kStoredWavHeaderSize + h.DataSize);
        EncodeStoredWavHeader(h, stored.data());
        std::memcpy(stored.data() + kStoredWavHeaderSize, pcm, h.DataSize);
        return true;
    }
    const bool stereo = h.Channels == 2;
    // Each 16-bit sample becomes 4 bits, so the data is cut to whole units that fill complete
    // bytes: 4 bytes in mono, 8 in stereo. A mono sound of 1003 bytes keeps 1000. If less than one
    // unit is there, only the header is stored.
    const uint32_t dataSize = h.DataSize - h.DataSize % (stereo ? 8u : 4u);
    const uint32_t blocks = (dataSize + kAdpcmBlockPcmBytes - 1) / kAdpcmBlockPcmBytes;
    h.DataSize = dataSize;
    h.Compressed = 1;
    // A quarter of the sample bytes plus 6 bytes of coder state per block: 1000 bytes that fit one
    // block take 250 + 6 = 256. StoredWavIntact repeats this sum, so the two must change together.
    h.StoredDataSize = (dataSize + 3) / 4 + 6 * blocks;
    stored.assign(kStoredWavHeaderSize + h.StoredDataSize, 0);
    EncodeStoredWavHeader(h, stored.data());
    uint8_t* o = stored.data() + kStoredWavHeaderSize;
    // One state runs through all blocks and is not reset between them. Its copy behind each block
    // is what StoredWavIntact compares while decoding.
    TAdpcmState state;
    int16_t samples[kAdpcmBlockPcmBytes / 2];
    for (uint32_t done = 0; done < dataSize;) {
        const uint32_t bytes = std::min<uint32_t>(kAdpcmBlockPcmBytes, dataSize - done);
        for (uint32_t k = 0; k < bytes / 2; ++k) samples[k] = static_cast<int16_t>(Get16(pcm + done + 2 * k));
        AdpcmEncode(samples, o, static_cast<int32_t>(bytes / 2), stereo, state);
        o += bytes / 4;
        std::memcpy(o, state.bytes, 6);
        o += 6;
        done += bytes;
    }
    // Guards the agreement between the size announced in the header and the bytes the loop has
    // written.
    if (o != stored.data() + stored.size()) throw Error("Assertion failed: stored WAV size");
    return true;
}

// Checks a stored WAV against itself. Plain samples are checked by size only; compressed ones are
// decoded block by block, and the decoder's state must match the 6 bytes saved after each block.
// The decoded samples are thrown away.
bool StoredWavIntact(const uint8_t* stored, size_t size) {
    if (size < kStoredWavHeaderSize) return false;
    if (std::memcmp(stored, "RIFF", 4) != 0 || std::memcmp(stored + 8, "WAVEfmt ", 8) != 0 ||
        std::memcmp(stored + 36, "data", 4) != 0)
        return false;
    TStoredWavHeader h;
    DecodeStoredWavHeader(stored, h);
    // Together with the size formula below, this ensures that the decoding loop stays inside the
    // buffer.
    if (h.StoredDataSize != size - kStoredWavHeaderSize) return false;
    if (h.Compressed == 0) return h.StoredDataSize == h.DataSize;
    if (h.Compressed != 1 || h.BitsPerSample != 16) return false;
    const bool stereo = h.Channels == 2;
    if (h.DataSize % (stereo ? 8u : 4u) != 0) return false;
    // Computed in 64 bits, so a huge DataSize cannot wrap round to a sum that happens to match.
    const uint64_t blocks = (uint64_t{h.DataSize} + kAdpcmBlockPcmBytes - 1) / kAdpcmBlockPcmBytes;
    if ((uint64_t{h.DataSize} + 3) / 4 + 6 * blocks != h.StoredDataSize) return false;
    const uint8_t* in = stored + kStoredWavHeaderSize;
    TAdpcmState state;
    int16_t samples[kAdpcmBlockPcmBytes / 2];
    for (uint32_t done = 0; done < h.DataSize;) {
        const uint32_t bytes = std::min<uint32_t>(kAdpcmBlockPcmBytes, h.DataSize - done);
        AdpcmDecode(in, samples, static_cast<int32_t>(bytes / 2), stereo, state);
        in += bytes / 4;
        if (std::memcmp(in, state.bytes, 6) != 0) return false;
        in += 6;
        done += bytes;
    }
    return true;
}

// Packs a local time into the DOS format, with the date in the high and the time in the low 16
// bits. For 2024-03-05 12:30:10 the date is 44 << 9 | 3 << 5 | 5 = 22629 and the time 12 << 11 |
// 30 << 5 | 5 = 25541. Seconds are halved, so an odd second is lost. From 2044 on the top bit is
// set and the result is negative.
int32_t DosDateTime(int64_t unixTime) {
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (1 << 5 | 1) << 16; // 1980-01-01 00:00
    // The year field has 7 bits, so years after 2107 are held at 2107; month, day and time stay as
    // they are.
    if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
    const uint32_t date = uint32_t(tm.tm_year - 80) << 9 | uint32_t(tm.tm_mon + 1) << 5 | uint32_t(tm.tm_mday);
    const uint32_t time = uint32_t(tm.tm_hour) << 11 | uint32_t(tm.tm_min) << 5 | uint32_t(tm.tm_sec / 2);
    return static_cast<int32_t>(date << 16 | time);
}

// Reverses DosDateTime, again in local time, so a round trip keeps the time to within two seconds
// only if the time zone is the same. The unsigned copy keeps the shifts from dragging in the sign
// bit.
int64_t UnixTimeOfDos(int32_t dos) {
    const uint32_t v = static_cast<uint32_t>(dos);
    std::tm tm{};
    tm.tm_year = int((v >> 25) & 0x7F) + 80;
    tm.tm_mon = int((v >> 21) & 0x0F) - 1;
    tm.tm_mday = int((v >> 16) & 0x1F);
    tm.tm_hour = int((v >> 11) & 0x1F);
    tm.tm_min = int((v >> 5) & 0x3F);
    tm.tm_sec = int(v & 0x1F) * 2;
    // Lets mktime work out whether daylight saving time applied on that date. mktime also
    // normalises fields out of range: a value of 0, with month and day 0, becomes 30 November
    // 1979.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

} // namespace korv
