#pragma once
// WAV streams out of a pak: stored WAV members (with IMA ADPCM blocks decoded
// on the fly, one block at a time) and plain WAV files. Open them with
// TPak::OpenWavFile; the object keeps the file open until it is destroyed.
#include <cstdint>
#include <string>

#include "core/adpcm.h"
#include "core/pakformat.h"

namespace korv {

class TPak;

// The wave format handed to the sound output.
struct TWaveFormat {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
    uint16_t Size = 18;
};

class TWavFile {
public:
    ~TWavFile();
    TWavFile(const TWavFile&) = delete;
    TWavFile& operator=(const TWavFile&) = delete;

    // Places up to count PCM bytes in buffer and returns how many; 0 at the
    // end of the data. A compressed file is decoded block by block and can
    // only be read forward; one whose stored data runs out early raises
    // "File <name> is invalid, run MAKE_SOUND. (...)".
    int32_t Read(void* buffer, int32_t count);
    // Moves an uncompressed file to a PCM byte position; returns the new file
    // position. A compressed file raises "Not implemented".
    int32_t Seek(int32_t position);

    const TWaveFormat& Format() const { return format_; }
    int32_t LoopStart() const { return loopStart_; }
    int32_t LoopEnd() const { return loopEnd_; }
    bool LoopToEnd() const { return loopToEnd_; }
    bool HasLoop() const { return hasLoop_; }
    int32_t DataSize() const { return dataSize_; }
    int32_t StoredDataSize() const { return storedDataSize_; }
    bool Compressed() const { return compressed_; }
    const std::string& Name() const { return name_; }
    int32_t DataOffset() const { return dataOffset_; }

private:
    friend class TPak;
    TWavFile() = default;
    [[noreturn]] void Invalid() const;

    int32_t handle_ = -1;
    TPak* pak_ = nullptr;
    int32_t consumed_ = 0;
    int32_t delivered_ = 0;
    int32_t pending_ = 0;
    int64_t position_ = 0; // PCM position of an uncompressed file
    uint8_t block_[kAdpcmBlockBytes] = {};
    int16_t pcm_[kAdpcmBlockPcmBytes / 2] = {};
    TAdpcmState state_;
    TWaveFormat format_;
    int32_t loopStart_ = -1;
    int32_t loopEnd_ = -1;
    bool loopToEnd_ = false;
    bool hasLoop_ = false;
    int32_t dataSize_ = 0;
    int32_t storedDataSize_ = 0;
    bool compressed_ = false;
    std::string name_;
    int32_t dataOffset_ = 0;
};

// True for a wave the sound system can play: 1 or 2 channels, 8 or 16
// bits, non-zero rates and its data inside the member.
bool WaveFormatPlayable(const TWavFile& wave);
// The length of a wave in milliseconds, rounded half to even.
int32_t WaveMs(const TWavFile& wave);

// Reads the loop points of an open file (positioned right after its "data"
// chunk header) from its "cue " chunk into the header's loop fields.
void ReadWavCuePoints(TPak& pak, int32_t handle, TStoredWavHeader& header);

} // namespace korv
