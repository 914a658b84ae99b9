/*
 * Plays a video file in a control, choosing each frame from elapsed time rather than by counting
 * frames. Play opens the file and starts the sound track; each Update adds the clock's step to
 * elapsed, turns that into a frame number and decodes the frame into layer, which Paint stretches
 * over the control. A pause is only requested from outside and is carried out inside Update.
 * Controls enter a shared list when constructed, so that one call can close them all.
 */
#include "media/video/avi_control.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "core/log.h"
#include "core/pakpath.h"
#include "graphics/pixel_format.h"
#include "media/sound/game_sound.h"
#include "media/sound/sound_system.h"
#include "platform/sync.h"

namespace korv {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

} // namespace

// The counter is read here, so the first Step measures from construction. A frequency of 0 or less
// takes the platform's, so a counter with other ticks must come with its own frequency.
TTimerSystem::TTimerSystem(std::function<int64_t()> counter, int64_t f)
    : frequency(f > 0 ? f : platform::PerformanceFrequency()),
      counter_(counter ? std::move(counter) : std::function<int64_t()>(platform::PerformanceCounter)) {
    lastCounter = counter_();
}

int32_t TTimerSystem::Step() {
    const int64_t now = counter_();
    lastStep = static_cast<double>(now - lastCounter) / static_cast<double>(frequency);
    total += lastStep;
    if (statTotal > 3) statTotal = 0, statCount = 0;
    statTotal += lastStep;
    lastCounter = now;
    return ++statCount;
}

int32_t TTimerSystem::GetRate() const {
    return lastStep > 0 ? static_cast<int32_t>(std::nearbyint(1 / lastStep)) : 0;
}

int32_t TTimerSystem::GetAverageRate() const {
    // 60 steps in 2 seconds give 1 / (2 / 60) = 30. An empty window gives 0 instead of a division
    // by zero.
    if (total == 0 || statTotal <= 0 || statCount == 0) return 0;
    return static_cast<int32_t>(std::nearbyint(1 / (statTotal / statCount)));
}

void TAVISystem::Register(TAVIControl* c) { controls_.push_back(c); }
void TAVISystem::Unregister(TAVIControl* c) { std::erase(controls_, c); }
// Close does not change the list, so the loop stays valid. A control destroyed later is already
// off it, and Unregister then erases nothing.
void TAVISystem::CloseAll() {
    for (TAVIControl* c : controls_) c->Close();
    controls_.clear();
}

TAVISystem& AVISystem() {
    static TAVISystem system;
    return system;
}

std::function<int64_t()> TAVIControl::Counter;
int64_t TAVIControl::CounterFrequency = 0;

TAVIControl::TAVIControl(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                         std::u16string name)
    : TDXControl(parent, left, top, width, height, std::move(name)), timer(Counter, CounterFrequency) {
    // The sound track lies beside the video on disk.
    sound.Play = [this](const std::string& path) {
        TSoundSystem* s = GameSound();
        return s != nullptr ? s->PlayDiskFile(path, loop, 0) : -1;
    };
    SoundRunning = [] {
        TSoundSystem* s = GameSound();
        return s != nullptr && s->WorkerRunning();
    };
    AVISystem().Register(this);
}

TAVIControl::~TAVIControl() {
    Close();
    AVISystem().Unregister(this);
}

void TAVIControl::CallEnd() {
    if (endCallback) {
        // The callback may play the next video on this control.
        TEndCallback cb = endCallback;
        cb(Parent);
    }
}

void TAVIControl::WaitForSound() {
    // Without a running worker the track might not start, so there is no wait. Otherwise the
    // calling thread is held until the track plays or the bound is reached.
    if (soundId < 0 || !sound.IsPlaying || !SoundRunning || !SoundRunning()) return;
    for (int32_t ms = 0; ms < kSoundStartWaitMs && !sound.IsPlaying(soundId); ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TAVIControl::StartSound() {
    if (!withSound || wavePath.empty() || !sound.Play) return;
    soundId = sound.Play(wavePath);
    WaitForSound();
}

void TAVIControl::Play(const std::string& name, bool sound_, TEndCallback cb, bool loop_) {
    // Must come before the members below are replaced: Close needs the old withSound, wavePath and
    // soundId to stop the old track. It does not run the old end callback.
    Close();
    finished = false;
    withSound = sound_, loop = loop_, endCallback = std::move(cb), videoName = name;
    lastFrame = -1;
    const std::string path = Lower(name).find(".avi") == std::string::npos ? name + ".avi" : name;
    if (!DiskFileExists(DiskPath(path))) {
        // A file that is missing or does not open runs the callback before Play returns, so
        // callers must have their state ready beforehand.
        CallEnd();
        return;
    }
    std::string error;
    file = platform::TVideoFile::Open(DiskPath(path), &error);
    if (!file) {
        DebugLog(1, "AVI not played: " + error);
        CallEnd();
        return;
    }
    info = file->Info();
    wavePath = DiskFileExists(DiskPath(name + ".wav")) ? DiskPath(name + ".wav") : std::string();
    StartSound();
    // Drops the time spent opening the file and waiting for the sound, which would otherwise make
    // the first Update skip frames.
    timer.Step();
    elapsed = 0;
    opened = true;
    paused = pauseRequest = drawing = stopped = false;
}

void TAVIControl::Close() {
    stopped = true;
    if (opened) {
        layer.reset();
        file.reset();
        info = {};
        if (withSound && !wavePath.empty() && soundId >= 0 && sound.Stop) sound.Stop(soundId);
        soundId = -1;
    }
    opened = false;
}

void TAVIControl::Rewind() {
    if (!loop && withSound && !wavePath.empty()) {
        if (soundId >= 0 && sound.Stop) sound.Stop(soundId);
        StartSound();
    }
    timer.Step();
    elapsed = 0;
    stopped = false;
}

bool TAVIControl::IsActive() const { return !stopped && !finished && file != nullptr; }

void TAVIControl::TogglePauseRequest(bool force) {
    if (!IsActive()) return;
    pauseRequest = true;
    if (force || !paused) Update();
}

void TAVIControl::SetPaused(bool pause) {
    if (paused != pause) TogglePauseRequest(true);
}

// Ends the clip early and runs the callback at most once. The callback is moved out first, so one
// that calls Play can set its successor. CallEnd leaves it in place, so a looping clip runs it
// after each pass.
void TAVIControl::Finish() {
    if (finished || !opened) return;
    finished = true;
    Close();
    TEndCallback cb = std::move(endCallback);
    endCallback = nullptr;
    if (cb) cb(Parent);
}

void TAVIControl::Update() {
    if (stopped || !file) return;
    drawing = true;
    if (pauseRequest) {
        if (withSound && !wavePath.empty() && soundId >= 0 && sound.TogglePause) {
            sound.TogglePause(soundId);
            // paused still holds the old state here, so this waits only when resuming; the Step
            // below then discards the wait.
            if (paused) WaitForSound();
        }
        timer.Step();
        paused = !paused;
        pauseRequest = false;
    }
    timer.Step();
    // The clock keeps stepping during a pause while elapsed stands still, so resuming causes no
    // jump.
    if (!paused) elapsed += timer.lastStep;
    // The rate is rounded to a whole number: 30000 / 1001 = 29.97 counts as 30, and 1.5 seconds
    // then give frame 45. Slow updates skip frames instead of falling behind.
    const double fps = std::nearbyint(static_cast<double>(info.rate) / info.scale);
    const int32_t frame = static_cast<int32_t>(std::nearbyint(elapsed * fps));
    currentFrame = frame;
    if ((!paused && frame != lastFrame) || finished) {
        lastFrame = frame;
        if (frame >= info.length || finished) {
            stopped = true;
            if (!loop && withSound && !wavePath.empty() && soundId >= 0 && sound.Stop) {
                sound.Stop(soundId);
                soundId = -1;
            }
            drawing = false;
            CallEnd();
            // Tested after the callback, which may have closed the clip.
            if (loop && opened) Rewind();
            return;
        }
        if (!layer) layer.reset(create_layer(info.width, info.height, "AVI Layer"));
        const platform::TVideoFrameResult r = file->Frame(frame, layer->pixels, layer->pitch, Display565);
        if (r == platform::TVideoFrameResult::Ok) {
            ++shownFrames;
            Invalidate();
        } else if (r == platform::TVideoFrameResult::Failed && shownFrames == 0 && frame > 0) {
            // A decoder that gives no frame and no end ends the clip.
            elapsed = static_cast<double>(info.length) / fps;
        }
    }
    drawing = false;
}

void TAVIControl::Paint() {
    TDXControl::Paint();
    if (!layer || !Canvas || !Canvas->LockLayer()) return;
    tlayer& v = Canvas->layerView;
    // The picture scaled to the control, nearest pixel.
    for (int32_t y = 0; y < v.dy && Height > 0; ++y) {
        // With a layer 240 high and a control 480 high, y = 101 reads row 50.
        const uint16_t* src = layer->Row(static_cast<int32_t>(static_cast<int64_t>(y) * layer->dy / Height));
        uint16_t* dst = v.Row(y);
        for (int32_t x = 0; x < v.dx && Width > 0; ++x)
            dst[x] = src[static_cast<int64_t>(x) * layer->dx / Width];
    }
    Canvas->Unlock();
}

} // namespace korv
