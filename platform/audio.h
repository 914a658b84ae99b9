#pragma once
// Sound output: our own mixer of sound buffers and the SDL2 device that
// pulls 16-bit stereo from it. A buffer holds PCM of any rate, 8 or 16 bits,
// mono or stereo; it has a play cursor that the mixer advances, plays once
// or as a ring, and carries a volume (hundredths of a decibel, 0 full,
// -10000 silent) and a pan (the far side lowered by |pan| hundredths of a
// decibel). Writers lock a region, fill it and unlock it; the mixer only
// reads. Without a device (tests, no sound card) the mixer is driven by
// calling Mix, which moves every cursor exactly as the device would.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korv::platform {

struct TAudioFormat {
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
};

// True for the formats a buffer can hold: 1 or 2 channels, 8 or 16 bits, a
// rate of 1..192000 Hz, the block alignment of its samples and a non-zero
// byte rate.
bool AudioFormatValid(const TAudioFormat& f);

inline constexpr int32_t kAudioSilent = -10000;
// Status bits of a buffer.
inline constexpr uint32_t kAudioStatusPlaying = 1;
inline constexpr uint32_t kAudioStatusLooping = 4;

class TAudioMixer;

class TAudioBuffer {
public:
    ~TAudioBuffer();
    TAudioBuffer(const TAudioBuffer&) = delete;
    TAudioBuffer& operator=(const TAudioBuffer&) = delete;

    const TAudioFormat& Format() const { return format_; }
    uint32_t Size() const { return static_cast<uint32_t>(data_.size()); }

    // The bytes of [offset, offset + bytes) of the ring: the first part up to
    // the end of the buffer, the second part from its start (n2 0 when the
    // region does not wrap). False for a region longer than the buffer.
    bool Lock(uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2, uint32_t* n2);
    // Publishes what was written since the last Lock to the mixer.
    void Unlock();

    void Play(bool loop);
    void Stop();
    uint32_t Status() const;
    // The play cursor in bytes (a multiple of the block alignment).
    uint32_t GetCurrentPosition() const;
    void SetCurrentPosition(uint32_t position);
    void SetVolume(int32_t volume); // clamped to -10000..0
    void SetPan(int32_t pan);       // clamped to -10000..10000
    int32_t Volume() const;
    int32_t Pan() const;

private:
    friend class TAudioMixer;
    TAudioBuffer(TAudioMixer* mixer, const TAudioFormat& format, uint32_t size);
    void Recompute(); // gains from volume and pan; under the mixer lock

    TAudioMixer* mixer_;
    TAudioFormat format_;
    std::vector<uint8_t> data_;
    uint32_t frames_;
    // Mixer state, under the mixer lock.
    uint32_t frame_ = 0;    // play cursor in sample frames
    uint32_t fraction_ = 0; // 16.16 fraction of the next frame
    uint32_t step_ = 0;     // source frames per output frame, 16.16
    bool playing_ = false;
    bool looping_ = false;
    int32_t volume_ = 0;
    int32_t pan_ = 0;
    int32_t gainLeft_ = 1 << 15; // 1.15 fixed point
    int32_t gainRight_ = 1 << 15;
};

class TAudioMixer {
public:
    explicit TAudioMixer(uint32_t outputRate);
    ~TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    uint32_t OutputRate() const { return rate_; }
    // A stopped buffer of size bytes (cut to whole blocks) filled with
    // silence; nothing for an invalid format or a size below one block. The
    // mixer must outlive it.
    std::unique_ptr<TAudioBuffer> CreateBuffer(const TAudioFormat& format, uint32_t size);
    // Mixes frames stereo 16-bit frames of every playing buffer into out
    // (left, right, ...) and moves their cursors; a one-shot buffer that
    // reaches its end stops with its cursor at 0.
    void Mix(int16_t* out, uint32_t frames);
    size_t BufferCount() const;

private:
    friend class TAudioBuffer;
    uint32_t rate_;
    mutable std::mutex mutex_;
    std::vector<TAudioBuffer*> buffers_;
    std::vector<int32_t> accumulator_;
};

// The SDL2 audio device at 44100 div quality Hz (quality 1..4), stereo,
// 16 bits, pulling from its own mixer. Open returns nothing (with the
// reason in error) when SDL has no audio device.
class TAudioDevice {
public:
    static std::unique_ptr<TAudioDevice> Open(int32_t quality, std::string* error = nullptr);
    ~TAudioDevice();
    TAudioDevice(const TAudioDevice&) = delete;
    TAudioDevice& operator=(const TAudioDevice&) = delete;
    TAudioMixer& Mixer() { return *mixer_; }
    // Stops pulling from the mixer, then closes the device.
    void Close();

private:
    TAudioDevice() = default;
    static void Callback(void* user, uint8_t* stream, int len);
    uint32_t device_ = 0;
    std::unique_ptr<TAudioMixer> mixer_;
};

} // namespace korv::platform
