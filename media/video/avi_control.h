#pragma once
// AVI playback in a control: the first video stream of a file decoded
// through the platform's video layer, timed by a high-resolution step
// clock, with an optional wave of the same name as its sound track, pause,
// loop and an end callback. TAVISystem knows every control so that all can
// be closed at shut-down.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/layer.h"
#include "media/video/sequence.h"
#include "platform/video.h"
#include "toolkit/control.h"

namespace korv {

class TTimerSystem {
public:
    // counter: ticks of a monotonic clock, frequency ticks per second.
    explicit TTimerSystem(std::function<int64_t()> counter = {}, int64_t frequency = 0);
    int32_t Step();
    int32_t GetRate() const;
    int32_t GetAverageRate() const;

    int64_t frequency = 1;
    int64_t lastCounter = 0;
    double total = 0, lastStep = 0, statTotal = 0;
    int32_t statCount = 0;

private:
    std::function<int64_t()> counter_;
};

class TAVIControl;

class TAVISystem {
public:
    void Register(TAVIControl* control);
    void Unregister(TAVIControl* control);
    void CloseAll();
    const std::vector<TAVIControl*>& Controls() const { return controls_; }

private:
    std::vector<TAVIControl*> controls_;
};
TAVISystem& AVISystem();

// How long the sound track may take to start before the video runs without waiting.
inline constexpr int32_t kSoundStartWaitMs = 500;

class TAVIControl : public TDXControl {
public:
    using TEndCallback = std::function<void(TDXControl* owner)>;
    TAVIControl(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name);
    ~TAVIControl() override;

    // Test seams: the clock of the step timer and the sound system.
    static std::function<int64_t()> Counter;
    static int64_t CounterFrequency;
    TSeqSound sound = GameSeqSound();
    // Whether the sound system runs a worker (else no wait for a track).
    std::function<bool()> SoundRunning;

    void Play(const std::string& name, bool withSound, TEndCallback endCallback, bool loop);
    void Close();
    void Rewind();
    void Update() override;
    void Paint() override;
    void Cleanup() override { Close(); }
    bool IsActive() const;
    void TogglePauseRequest(bool force);
    // Pauses or resumes at once, unless the video is so already.
    void SetPaused(bool pause);
    void Finish();

    std::string videoName;
    TLayerPtr layer;
    std::unique_ptr<platform::TVideoFile> file;
    platform::TVideoStreamInfo info;
    int32_t soundId = -1;
    int32_t currentFrame = 0, lastFrame = -1;
    double elapsed = 0;
    bool loop = false, withSound = false;
    TTimerSystem timer;
    bool stopped = true, opened = false, paused = false, pauseRequest = false, finished = false, drawing = false;
    TEndCallback endCallback;
    std::string wavePath; // the disk path of the sound track, empty without one
    int32_t shownFrames = 0;

private:
    void StartSound();
    void WaitForSound();
    void CallEnd();
};

} // namespace korv
