/*
 * Mixes PCM buffers into 16-bit stereo and feeds the result to SDL. TAudioMixer creates the
 * buffers and keeps plain pointers to them, which each buffer takes out again when it is
 * destroyed. SDL's callback, or a caller without a device, pulls sound through Mix, which
 * resamples, scales and sums the playing buffers. The mixer's one mutex guards the buffer list and
 * the cursors, gains and play flags of its buffers.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korv::platform {

bool AudioFormatValid(const TAudioFormat& f) {
    if (f.Channels != 1 && f.Channels != 2) return false;
    if (f.BitsPerSample != 8 && f.BitsPerSample != 16) return false;
    if (f.SamplesPerSec == 0 || f.SamplesPerSec > 192000 || f.AvgBytesPerSec == 0) return false;
    // For 16-bit stereo this is 2 * 16 / 8 = 4. An accepted format never has a zero block, which
    // the buffer code divides by.
    return f.BlockAlign == f.Channels * f.BitsPerSample / 8;
}

namespace {

// 10^(hundredths of a dB / 2000) in 1.15 fixed point; silent at -10000.
int32_t GainOf(int32_t hundredths) {
    if (hundredths <= kAudioSilent) return 0;
    // Nothing is amplified above full volume. Below it, -2000 gives a tenth, 3277 of 32768.
    if (hundredths >= 0) return 1 << 15;
    return static_cast<int32_t>(std::nearbyint(32768.0 * std::pow(10.0, hundredths / 2000.0)));
}

inline int32_t SampleAt(const uint8_t* p, bool sixteen) {
    if (sixteen) {
        int16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    // Eight-bit PCM is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512,
    // so both widths share one scale.
    return (int32_t(*p) - 128) << 8;
}

} // namespace

TAudioBuffer::TAudioBuffer(TAudioMixer* mixer, const TAudioFormat& format, uint32_t size)
    : mixer_(mixer), format_(format), data_(size - size % format.BlockAlign, format.BitsPerSample == 8 ? 128 : 0),
      frames_(size / format.BlockAlign) {
    // A 22050 Hz buffer on a 44100 Hz mixer gets 32768, half a source frame per output frame. The
    // 64-bit shift is needed from 65536 Hz up.
    step_ = static_cast<uint32_t>((uint64_t(format.SamplesPerSec) << 16) / mixer->OutputRate());
    // A zero step, as from 1 Hz into 96000 Hz, would leave the cursor standing still.
    if (step_ == 0) step_ = 1;
}

// Leaves the list under the lock, so a running Mix finishes with this buffer before its samples
// are freed.
TAudioBuffer::~TAudioBuffer() {
    std::lock_guard lock(mixer_->mutex_);
    auto& list = mixer_->buffers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// With 1000 bytes, offset 900 and a length of 300 give 100 bytes at the end and 200 at the start.
// The mixer's mutex is not held between Lock and Unlock.
bool TAudioBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2, uint32_t* n2) {
    const uint32_t size = Size();
    if (size == 0 || bytes > size) return false;
    offset %= size;
    *p1 = data_.data() + offset;
    *n1 = std::min(bytes, size - offset);
    *p2 = data_.data();
    *n2 = bytes - *n1;
    return true;
}

void TAudioBuffer::Unlock() {
    // Taking the mixer lock orders the writes before the next mixing pass.
    std::lock_guard lock(mixer_->mutex_);
}

void TAudioBuffer::Play(bool loop) {
    std::lock_guard lock(mixer_->mutex_);
    // The cursor stays where it is, so playing after Stop resumes; SetCurrentPosition(0) rewinds.
    playing_ = frames_ > 0;
    looping_ = loop;
}

void TAudioBuffer::Stop() {
    std::lock_guard lock(mixer_->mutex_);
    playing_ = false;
}

uint32_t TAudioBuffer::Status() const {
    std::lock_guard lock(mixer_->mutex_);
    return (playing_ ? kAudioStatusPlaying : 0) | (playing_ && looping_ ? kAudioStatusLooping : 0);
}

uint32_t TAudioBuffer::GetCurrentPosition() const {
    std::lock_guard lock(mixer_->mutex_);
    return frame_ * format_.BlockAlign;
}

void TAudioBuffer::SetCurrentPosition(uint32_t position) {
    std::lock_guard lock(mixer_->mutex_);
    // Rounds down to a whole frame and stops at the last one: with 4-byte blocks position 10 is
    // frame 2.
    frame_ = frames_ == 0 ? 0 : std::min(position / format_.BlockAlign, frames_ - 1);
    fraction_ = 0;
}

void TAudioBuffer::SetVolume(int32_t volume) {
    std::lock_guard lock(mixer_->mutex_);
    volume_ = std::clamp(volume, kAudioSilent, 0);
    Recompute();
}

void TAudioBuffer::SetPan(int32_t pan) {
    std::lock_guard lock(mixer_->mutex_);
    pan_ = std::clamp(pan, -10000, 10000);
    Recompute();
}

int32_t TAudioBuffer::Volume() const {
    std::lock_guard lock(mixer_->mutex_);
    return volume_;
}

int32_t TAudioBuffer::Pan() const {
    std::lock_guard lock(mixer_->mutex_);
    return pan_;
}

void TAudioBuffer::Recompute() {
    // A positive pan lowers the left side, a negative one the right: volume -500 with pan 1000
    // gives -1500 left and -500 right. Sums below -10000 come out silent in GainOf.
    gainLeft_ = GainOf(volume_ - std::max(pan_, 0));
    gainRight_ = GainOf(volume_ + std::min(pan_, 0));
}

TAudioMixer::TAudioMixer(uint32_t outputRate) : rate_(outputRate == 0 ? 44100 : outputRate) {}

TAudioMixer::~TAudioMixer() = default;

std::unique_ptr<TAudioBuffer> TAudioMixer::CreateBuffer(const TAudioFormat& format, uint32_t size) {
    if (!AudioFormatValid(format) || size < format.BlockAlign) return nullptr;
    std::unique_ptr<TAudioBuffer> buffer(new TAudioBuffer(this, format, size));
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer.get());
    return buffer;
}

size_t TAudioMixer::BufferCount() const {
    std::lock_guard lock(mutex_);
    return buffers_.size();
}

namespace {

// Adds one buffer into the accumulator; returns false when a one-shot
// buffer reached its end.
template <bool Stereo, bool Sixteen>
bool MixInto(const uint8_t* data, uint32_t frames, uint32_t& frame, uint32_t& fraction, uint32_t step, bool loop,
             int32_t gl, int32_t gr, int32_t* acc, uint32_t count) {
    constexpr uint32_t kBlock = (Stereo ? 2 : 1) * (Sixteen ? 2 : 1);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + size_t(frame) * kBlock;
        const int32_t l = SampleAt(p, Sixteen);
        const int32_t r = Stereo ? SampleAt(p + (Sixteen ? 2 : 1), Sixteen) : l;
        // A gain of 32768 leaves the sample unchanged, and the largest product, 2^30, fits 32
        // bits.
        acc[2 * i] += (l * gl) >> 15;
        acc[2 * i + 1] += (r * gr) >> 15;
        fraction += step;
        // Whole frames carry over from the fraction, with no interpolation: at step 32768 each
        // source frame is output twice.
        frame += fraction >> 16;
        fraction &= 0xFFFF;
        if (frame >= frames) {
            if (!loop) {
                // Rewinding lets the next Play start from the beginning; the rest of the output
                // gets nothing from this buffer.
                frame = 0;
                fraction = 0;
                return false;
            }
            // The remainder keeps the overshoot, so a ring holds its pitch across the seam: frame
            // 102 of 100 goes on at 2.
            frame %= frames;
        }
    }
    return true;
}

} // namespace

void TAudioMixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard lock(mutex_);
    accumulator_.assign(size_t(frames) * 2, 0);
    int32_t* acc = accumulator_.data();
    for (TAudioBuffer* b : buffers_) {
        if (!b->playing_ || b->frames_ == 0) continue;
        const bool stereo = b->format_.Channels == 2, sixteen = b->format_.BitsPerSample == 16;
        auto fn = stereo ? (sixteen ? &MixInto<true, true> : &MixInto<true, false>)
                         : (sixteen ? &MixInto<false, true> : &MixInto<false, false>);
        if (!fn(b->data_.data(), b->frames_, b->frame_, b->fraction_, b->step_, b->looping_, b->gainLeft_,
                b->gainRight_, acc, frames))
            b->playing_ = false;
    }
    // Limiting waits until all buffers are summed in 32 bits, so a loud sum can still be brought
    // down by a later buffer. A final 40000 becomes 32767.
    for (size_t i = 0; i < size_t(frames) * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

std::unique_ptr<TAudioDevice> TAudioDevice::Open(int32_t quality, std::string* error) {
    quality = std::clamp(quality, 1, 4);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<TAudioDevice> device(new TAudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100 / quality;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TAudioDevice::Callback;
    want.userdata = device.get();
    // The mixer must exist before the first callback; its rate is fixed
    // to the one asked for, which SDL converts to when the card differs.
    device->mixer_ = std::make_unique<TAudioMixer>(uint32_t(want.freq));
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->device_ == 0) {
        if (error) *error = SDL_GetError();
        // Undone here because the destructor's Close returns at once while device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so the callback starts only now.
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

void TAudioDevice::Callback(void* user, uint8_t* stream, int len) {
    auto* device = static_cast<TAudioDevice*>(user);
    // One stereo frame is two 16-bit samples, 4 bytes.
    device->mixer_->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

void TAudioDevice::Close() {
    if (device_ == 0) return;
    // SDL lets a running callback finish before this returns, so the mixer can be destroyed
    // afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TAudioDevice::~TAudioDevice() { Close(); }

} // namespace korv::platform
