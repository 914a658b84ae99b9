#pragma once
// The .KVP archive layout, shared by every program that reads or writes it
// (the game's reader and builder, the installer's updater). All numbers are
// little-endian; there is no file header:
//
//   member data | zlib directory of 152-byte entries | 20-byte header | trailer
//
// The trailer is nothing, "KVP2" + 9 tag bytes, or "KVP3" 01 00 followed by an
// EIH block holding the scrambled tag and the official flag.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class TPak;

constexpr uint32_t kPakEntrySize = 152;
constexpr uint32_t kPakHeaderSize = 20;
constexpr uint32_t kPakVersion = 5;
constexpr uint16_t kPakEntryMark = 2573; // the bytes CR LF
constexpr size_t kPakMaxNameLength = 127;
constexpr size_t kPakMaxTagLength = 41; // an EIH block is at most 50 bytes
constexpr size_t kStoredWavHeaderSize = 58;
constexpr int32_t kAdpcmBlockPcmBytes = 2048;
constexpr int32_t kAdpcmBlockBytes = 518;

// Storage methods of a member.
enum : uint8_t { kMethodPlain = 0, kMethodWav = 1, kMethodZlib = 2, kMethodPad = 3 };

// One directory entry. In the file the name is a length byte and at most 127
// characters in a 128-byte area; Link is 0 there. In memory Link names the
// linked pak that really holds the member, and an entry made for a loose disk
// file has Mark 0 and its full path as Name.
struct TPakDirEntry {
    uint16_t Mark = kPakEntryMark;
    uint8_t Method = 0;
    int32_t Date = 0;
    int32_t StoredSize = 0;
    int32_t Size = 0;
    int32_t Offset = 0;
    TPak* Link = nullptr;
    std::string Name;
};

void EncodePakDirEntry(const TPakDirEntry& entry, uint8_t* out152);
// Fails (false) when the name length byte is above 127.
bool DecodePakDirEntry(const uint8_t* in152, TPakDirEntry& entry);

// Letter case of member names: one table of our own over Windows-1252.
extern const uint8_t kPakUpperTable[256];
inline uint8_t PakUpperChar(uint8_t c) { return kPakUpperTable[c]; }
std::string PakUpperCase(const std::string& text);
std::string PakLowerCase(const std::string& text);
// <0, 0, >0 comparing a and b without regard to case.
int PakCompareText(std::string_view a, std::string_view b);
inline bool PakSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && PakCompareText(a, b) == 0;
}

// The scramble pad of method 3: 5789 bytes drawn from the shared linear
// congruential generator started at kScramblePadSeed.
constexpr size_t kScramblePadSize = 5789;
constexpr uint32_t kScramblePadSeed = 0x4B565033u;
const uint8_t* ScramblePad();
// The generator state after the 5789 draws.
uint32_t ScramblePadFinalState();
// XORs data[k] with pad byte (start + k) mod 5789; its own inverse.
void ApplyScramblePad(uint8_t* data, size_t size, size_t start = 0);

// Method 2: XORs the first 32-bit word of a zlib stream longer than 4 bytes
// with the CRC-32 of the bytes from offset 4; its own inverse.
void XorFirstWordWithCRC(uint8_t* data, size_t size);
// The whole method-2 stored form of a file (zlib level 9, first word XORed).
std::vector<uint8_t> MakeZlibMember(const uint8_t* data, size_t size, int32_t level = 9);
// Undoes method 2 into out (resized to size). False when the stream is
// damaged or does not inflate to exactly size bytes. Works on a copy of the
// first word; stored is not changed.
// Inflates the whole buffer in one call (libdeflate).
bool InflateZlibMember(const uint8_t* stored, size_t storedSize, int32_t size, std::vector<uint8_t>& out);
// The same without the copy, for a caller that drops the stored bytes
// afterwards: stored is left as a plain zlib stream (its first word restored).
bool InflateZlibMemberInPlace(uint8_t* stored, size_t storedSize, int32_t size, std::vector<uint8_t>& out);
// The same through zlib's streaming inflater: the same result and bytes; the
// fallback when no whole-buffer decompressor can be made.
bool InflateZlibMemberStreaming(const uint8_t* stored, size_t storedSize, int32_t size, std::vector<uint8_t>& out);

// What the end of an archive says.
struct TPakTrailer {
    uint32_t Length = 0; // bytes after the directory header: 0, 13, or d + 6
    bool HasTag = false;
    std::string Tag;
    bool HasEIH = false;
    bool Official = false;
    // Values this reader does not know: a KVP3 block of another version, an
    // EIH block whose length disagrees with its tag length or whose key
    // selectors lie outside 2..6 (every writer draws them from 2 to 6), an
    // official flag other than 0 or 1. The archive is then refused as corrupted.
    bool Damaged = false;
};

// Reads the trailer from the last bytes of a file (tail holds the last
// tailSize bytes; 56 are enough for every form).
TPakTrailer ParsePakTrailer(const uint8_t* tail, size_t tailSize);
constexpr size_t kPakTrailerProbe = 56;

// The KVP3 block and an "EIH2" block with the tag (cut to 41 characters)
// scrambled with the two key selectors, and the official flag.
std::vector<uint8_t> MakePakTrailer(const std::string& tag, bool official, uint8_t first, uint8_t second);

// Reads n bytes at a file offset; false when fewer could be read.
using TPakReadAt = std::function<bool(int64_t offset, void* buffer, size_t n)>;

struct TPakDirectory {
    std::vector<TPakDirEntry> Entries;
    int64_t DirOffset = 0;
    TPakTrailer Trailer;
    // The header had another version or a non-zero reserved word; only the
    // first entry was read.
    bool HeaderDamaged = false;
};

// Finds the trailer and directory of an archive of fileSize bytes and reads
// every entry. Trusts nothing: the directory must lie inside the file,
// inflate to exactly count x 152 bytes, every name must be at most 127
// characters and every member must lie inside the member data. Otherwise it
// raises "File " + path + " has corrupted header.".
TPakDirectory ReadPakDirectory(const TPakReadAt& readAt, int64_t fileSize, const std::string& path);

// The compressed entry table followed by the 20-byte header, for the entries
// in the order given.
std::vector<uint8_t> MakePakDirectory(const std::vector<TPakDirEntry>& entries);

// The 58-byte header of a method-1 member.
struct TStoredWavHeader {
    uint32_t RiffSize = 0;
    uint32_t FmtSize = 16;
    uint16_t FormatTag = 1;
    uint16_t Channels = 1;
    uint32_t SamplesPerSec = 0;
    uint32_t BytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 16;
    uint32_t DataSize = 0;
    uint8_t Compressed = 0;
    int32_t LoopStart = -1;
    int32_t LoopEnd = -1;
    uint8_t LoopToEnd = 0;
    uint32_t StoredDataSize = 0;
};

void EncodeStoredWavHeader(const TStoredWavHeader& h, uint8_t* out58);
void DecodeStoredWavHeader(const uint8_t* in58, TStoredWavHeader& h);

// A random-access byte source for the cue-point reader.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual bool SeekTo(int64_t position) = 0;
    virtual int64_t Position() = 0;
    virtual int64_t Size() = 0;
};

// Reads the loop points from the "cue " chunk after the sample data: the scan
// starts dataSize bytes after the source's position, which is restored
// afterwards. One point gives loop start, loop end = dataSize and loop to
// end; two points are put in ascending order; otherwise both stay -1. The
// walk stays inside the source and stops on zero chunk sizes.
void ReadWavCuePoints(TByteSource& source, TStoredWavHeader& header);

// What a source WAV file says of itself.
struct TSourceWav {
    TStoredWavHeader Header; // format fields, DataSize, loops at -1
    size_t DataOffset = 0;   // where the sample data starts in the file
};

// Checks a WAV file for "RIFF", "WAVE", "fmt " of 16 or 18 bytes (with
// allowLongFormat also 30) and a "data" chunk of more than 0 bytes that lies
// inside the file. The chunk walk is bounded by the file.
bool ParseSourceWav(const uint8_t* data, size_t size, TSourceWav& out, bool allowLongFormat = false);

// The method-1 stored form of a valid WAV file: the 58-byte header, then the
// PCM data, or ADPCM blocks when the samples are 16-bit, there are no loop
// points and path (with backslashes) does not contain "\Effects\". False when
// the file fails the header test (it is then stored with method 0).
bool MakeWavMember(const uint8_t* data, size_t size, const std::string& path, std::vector<uint8_t>& stored,
                   bool& compressed);

// Whether the stored bytes of a method-1 member hold together: the header's
// chunk names and sizes agree with the member's size, and every ADPCM block
// decodes to the coder state stored after it (the one check value the form
// has: a damaged code byte changes the state that follows). PCM data
// carries no such value.
bool StoredWavIntact(const uint8_t* stored, size_t size);

// Packed DOS date and time (date high, time low) of a file time, local time.
int32_t DosDateTime(int64_t unixTime);
int64_t UnixTimeOfDos(int32_t dos);

} // namespace korv
