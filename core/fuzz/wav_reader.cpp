// Fuzz target: the input as a plain WAV file in a folder pak and as the
// stored form of a WAV member of an archive, each opened with loops and read
// to the end in uneven pieces.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/pak.h"
#include "core/pakformat.h"
#include "core/wavfile.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The directory of one entry as the builder writes it, but with the table in
// a stored (uncompressed) zlib block: the reader inflates it the same way,
// and no compressor has to be set up for every input.
std::vector<uint8_t> StoredDirectory(const korv::TPakDirEntry& e) {
    uint8_t table[korv::kPakEntrySize] = {};
    korv::EncodePakDirEntry(e, table);
    const uint16_t n = korv::kPakEntrySize;
    std::vector<uint8_t> out = {0x78, 0x01, 0x01, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8),
                                static_cast<uint8_t>(~n & 0xFF), static_cast<uint8_t>((~n >> 8) & 0xFF)};
    out.insert(out.end(), table, table + n);
    const uLong sum = adler32(adler32(0, nullptr, 0), table, n);
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    const uint32_t packed = static_cast<uint32_t>(out.size());
    Put32(out, packed);
    Put32(out, n);
    Put32(out, korv::kPakVersion);
    Put32(out, 1);
    Put32(out, 0);
    return out;
}

void Drain(korv::TPak& pak, const std::string& name) {
    try {
        auto wav = pak.OpenWavFile(name, true);
        uint8_t buf[777];
        const int sizes[] = {1, 777, 13, 518};
        // A looping stream never ends: the work per input is bounded by the
        // bytes read, enough to wrap around a short sound a few times.
        int32_t total = 0;
        for (int k = 0; wav && k < 64 && total < 8192; ++k) {
            const int32_t n = wav->Read(buf, sizes[k % 4]);
            if (n == 0) break;
            total += n;
        }
    } catch (const korv::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both files live in a file system in memory, emptied again after every
    // input so that nothing the input made outlives it.
    static korv::platform::TMemoryFileSystem files;
    files.SetFile("/korv_fuzz/sound.wav", data, size);
    {
        korv::TPak pak("FuzzFolder", "/korv_fuzz/", "", false, false, false, files);
        Drain(pak, "sound.wav");
    }
    // The same bytes as a stored WAV member.
    korv::TPakDirEntry e;
    e.Method = korv::kMethodWav;
    e.Name = "sound.wav";
    e.StoredSize = static_cast<int32_t>(size);
    e.Size = static_cast<int32_t>(size);
    std::vector<uint8_t> archive(data, data + size);
    const auto dir = StoredDirectory(e);
    archive.insert(archive.end(), dir.begin(), dir.end());
    files.SetFile("/korv_fuzz/a.KVP", archive.data(), archive.size());
    try {
        korv::TPak pak("FuzzPak", "", "|/korv_fuzz/a", false, false, false, files);
        Drain(pak, "sound.wav");
    } catch (const korv::Error&) {
    }
    files.Clear();
    return 0;
}
