/*
 * Opens WAV data through the pak file system and delivers it as PCM bytes. Opening parses the
 * header, finds the "data" chunk, settles sizes and loop points, and leaves the handle at the
 * first sample byte. Reading then either passes bytes straight through or decodes ADPCM blocks
 * into a buffer that is handed out piecemeal. The file handle's position is shared state: the
 * header walk, the cue point reader, Read and Seek all move it.
 */
#include "core/wavfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/pak.h"
#include "core/pakvfs.h"
#include "platform/audio.h"
#include "platform/error.h"

namespace korv {
namespace {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
    // Each byte is widened to unsigned before shifting, so a high top byte cannot run into a sign
    // bit, and the source needs no alignment.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An open pak handle as a byte source.
class HandleSource : public TByteSource {
public:
    HandleSource(TPakVFS& vfs, int32_t h) : vfs_(vfs), h_(h) {}
    int32_t Read(void* buffer, int32_t count) override { return vfs_.FileRead(h_, buffer, count); }
    bool SeekTo(int64_t position) override {
        // FileSeek takes a 32-bit offset, so a larger position is refused here and not truncated.
        return position >= 0 && position <= INT32_MAX && vfs_.FileSeek(h_, static_cast<int32_t>(position), 0) == position;
    }
    int64_t Position() override { return vfs_.FileSeek(h_, 0, 1); }
    int64_t Size() override { return vfs_.FileSize(h_); }

private:
    TPakVFS& vfs_;
    int32_t h_;
};

} // namespace

void ReadWavCuePoints(TPak& pak, int32_t handle, TStoredWavHeader& header) {
    HandleSource src(pak.VFS(), handle);
    ReadWavCuePoints(src, header);
}

TWavFile::~TWavFile() {
    // The handle is closed through the pak, which must therefore outlive this object.
    if (pak_ && handle_ != -1) pak_->VFS().FileClose(handle_);
}

void TWavFile::Invalid() const {
    throw Error("File " + name_ +
                " is invalid, run MAKE_SOUND. (Napred nezapomen najit a smazat ten KVP soubor ve kterem se nachazi)");
}

// Returns null when the file cannot be opened or its header is not usable, and raises Error when a
// size points beyond the end of the file. Once wav owns the handle, both ways out close it through
// the destructor.
std::unique_ptr<TWavFile> TPak::OpenWavFile(const std::string& name, bool wantLoop, bool allowAbsolute) {
    TPakVFS& vfs = VFS();
    const int32_t h = vfs.FileOpen(name, false, allowAbsolute);
    if (h == -1) return nullptr;
    std::unique_ptr<TWavFile> wav(new TWavFile());
    wav->pak_ = this;
    wav->handle_ = h; // closed by the object from here on
    wav->name_ = name;
    const TPakDirEntry* entry = vfs.FindHandle(h);
    // Members written as stored WAV carry the 58-byte header; anything else
    // (a loose file, a WAV member the builder kept as it was) is a plain file.
    const bool stored = entry->Mark != 0 && entry->Method == kMethodWav;
    const int64_t size = vfs.FileSize(h);
    uint8_t head[36];
    // These 36 bytes are the 12-byte RIFF header, the 8-byte "fmt " chunk header and the 16 basic
    // format bytes.
    if (vfs.FileRead(h, head, 36) != 36) return nullptr;
    TStoredWavHeader hdr;
    hdr.RiffSize = Get32(head + 4);
    hdr.FmtSize = Get32(head + 16);
    hdr.FormatTag = Get16(head + 20);
    hdr.Channels = Get16(head + 22);
    hdr.SamplesPerSec = Get32(head + 24);
    hdr.BytesPerSec = Get32(head + 28);
    hdr.BlockAlign = Get16(head + 32);
    hdr.BitsPerSample = Get16(head + 34);
    const bool riff = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0 &&
                      std::memcmp(head + 12, "fmt ", 4) == 0;
    if (!stored) {
        // 16 format bytes are already read, so a size of 18 leaves 2 to skip and a size of 30
        // leaves 14; the walk below must start exactly on a chunk header.
        if (hdr.FmtSize == 18) vfs.FileSeek(h, 2, 1);
        else if (hdr.FmtSize == 30) vfs.FileSeek(h, 14, 1);
    }
    // Walk the chunks up to "data", inside the file and never on a zero or
    // overflowing size.
    bool haveData = false;
    uint32_t dataChunk = 0;
    for (;;) {
        const int64_t at = vfs.FileSeek(h, 0, 1);
        uint8_t chunk[8];
        if (at < 0 || at + 8 > size || vfs.FileRead(h, chunk, 8) != 8) break;
        const uint32_t csize = Get32(chunk + 4);
        // This test must come before the bounds check: in a compressed member the data size is the
        // decoded length, which may exceed the bytes in the member.
        if (std::memcmp(chunk, "data", 4) == 0) {
            haveData = true;
            dataChunk = csize;
            break;
        }
        if (csize == 0 || at + 8 + int64_t(csize) > size) {
            if (riff) throw Error("File " + name + " is not a valid WAV file: chunk size beyond the end of the file");
            break;
        }
        if (vfs.FileSeek(h, static_cast<int32_t>(at + 8 + csize), 0) != at + 8 + csize) break;
    }
    if (stored) {
        // Packed without padding: compression flag at 0, loop start at 1, loop end at 5,
        // loop-to-end flag at 9 and stored byte count at 10.
        uint8_t extra[14];
        if (!haveData || vfs.FileRead(h, extra, 14) != 14) return nullptr;
        wav->compressed_ = extra[0] != 0;
        hdr.LoopStart = static_cast<int32_t>(Get32(extra + 1));
        hdr.LoopEnd = static_cast<int32_t>(Get32(extra + 5));
        hdr.LoopToEnd = extra[9];
        hdr.StoredDataSize = Get32(extra + 10);
        wav->dataOffset_ = static_cast<int32_t>(kStoredWavHeaderSize);
        hdr.DataSize = dataChunk;
        // The stored bytes must be in the member.
        if (int64_t(hdr.StoredDataSize) > size - int64_t(kStoredWavHeaderSize) || hdr.DataSize > INT32_MAX ||
            (!wav->compressed_ && hdr.DataSize > hdr.StoredDataSize))
            throw Error("File " + name + " is not a valid WAV file: data beyond the end of the file");
    } else {
        if (!riff || (hdr.FmtSize != 16 && hdr.FmtSize != 18 && hdr.FmtSize != 30) || !haveData || dataChunk == 0)
            return nullptr;
        const int64_t at = vfs.FileSeek(h, 0, 1);
        if (int64_t(dataChunk) > size - at)
            throw Error("File " + name + " is not a valid WAV file: data beyond the end of the file");
        wav->dataOffset_ = static_cast<int32_t>(at);
        hdr.DataSize = dataChunk;
        hdr.StoredDataSize = dataChunk;
        // Equal values mean no loop, because hasLoop_ below requires the start to lie before the
        // end.
        hdr.LoopStart = hdr.LoopEnd = -1;
        hdr.LoopToEnd = 0;
        wav->compressed_ = false;
        // This has to run while the handle still stands right after the "data" chunk header.
        if (wantLoop) ReadWavCuePoints(*this, h, hdr);
    }
    wav->format_ = {hdr.FormatTag, hdr.Channels, hdr.SamplesPerSec, hdr.BytesPerSec,
                    hdr.BlockAlign, hdr.BitsPerSample, 18};
    wav->dataSize_ = static_cast<int32_t>(hdr.DataSize);
    wav->storedDataSize_ = static_cast<int32_t>(hdr.StoredDataSize);
    wav->loopStart_ = hdr.LoopStart;
    wav->loopEnd_ = hdr.LoopEnd;
    wav->loopToEnd_ = wantLoop && hdr.LoopToEnd != 0;
    wav->hasLoop_ = wantLoop && hdr.LoopStart < hdr.LoopEnd;
    // Whatever the loop point reader did to the position, Read must begin at the first sample
    // byte.
    vfs.FileSeek(h, wav->dataOffset_, 0);
    return wav;
}

int32_t TWavFile::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!compressed_) {
        // Never past the sample data into the chunks after it.
        const int64_t n = std::min<int64_t>(count, int64_t(dataSize_) - position_);
        if (n <= 0) return 0;
        const int32_t got = pak_->VFS().FileRead(handle_, out, static_cast<int32_t>(n));
        position_ += got;
        return got;
    }
    if (consumed_ == 0) state_ = TAdpcmState{};
    // Decoding starts from a fresh state; consumed_ is zero only until the first block has been
    // read.
    const bool stereo = format_.Channels == 2;
    int32_t done = 0;
    while (done < count) {
        if (delivered_ >= dataSize_) break;
        if (pending_ == 0) {
            const int32_t c = std::min(storedDataSize_ - consumed_, kAdpcmBlockBytes);
            // A block needs its state and at least one code byte.
            if (c <= 6) Invalid();
            if (pak_->VFS().FileRead(handle_, block_, c) != c) Invalid();
            consumed_ += c;
            // c - 6 code bytes give two 16-bit samples each, so c = 100 yields 94 * 4 = 376 bytes,
            // or 188 samples.
            const int32_t bytes = 4 * c - 24;
            // The samples are placed against the end of pcm_, so that a short last block also ends
            // there and pending_ alone tells where the next unread byte lies.
            AdpcmDecode(block_, pcm_ + (kAdpcmBlockPcmBytes - bytes) / 2, 2 * c - 12, stereo, state_);
            // The last six bytes of this block are the state passed in with the next one, so they
            // are saved before block_ is overwritten.
            std::memcpy(state_.bytes, block_ + c - 6, 6);
            pending_ = bytes;
        }
        // The last limit drops surplus samples of the final block, keeping the total at dataSize_.
        // Bytes that do not fit the caller's buffer stay pending for the next call.
        const int32_t n = std::min({pending_, count - done, dataSize_ - delivered_});
        std::memcpy(out + done, reinterpret_cast<const uint8_t*>(pcm_) + kAdpcmBlockPcmBytes - pending_, n);
        pending_ -= n;
        done += n;
        delivered_ += n;
    }
    return done;
}

int32_t TWavFile::Seek(int32_t position) {
    if (compressed_) throw Error("Not implemented");
    // position_ must follow the handle, since Read uses it to work out how many sample bytes
    // remain. Positions outside the data are clamped to its ends.
    position_ = std::clamp<int64_t>(position, 0, dataSize_);
    return pak_->VFS().FileSeek(handle_, static_cast<int32_t>(dataOffset_ + position_), 0);
}

bool WaveFormatPlayable(const TWavFile& wave) {
    const TWaveFormat& f = wave.Format();
    // The zero test on AvgBytesPerSec also covers the division in WaveMs.
    if (f.Channels == 0 || f.SamplesPerSec == 0 || f.AvgBytesPerSec == 0) return false;
    if (f.BitsPerSample != 8 && f.BitsPerSample != 16) return false;
    if (!platform::AudioFormatValid({f.Channels, f.SamplesPerSec, f.AvgBytesPerSec, f.BlockAlign, f.BitsPerSample}))
        return false;
    // An uncompressed member holds its data; a compressed one decodes to it.
    return wave.DataSize() >= 0 && (wave.Compressed() || wave.DataSize() <= wave.StoredDataSize());
}

// For example, 44100 bytes at 88200 bytes per second give 500 ms. The byte rate must not be zero.
int32_t WaveMs(const TWavFile& w) {
    return static_cast<int32_t>(std::nearbyint(double(w.DataSize()) / w.Format().AvgBytesPerSec * 1000.0));
}

} // namespace korv
