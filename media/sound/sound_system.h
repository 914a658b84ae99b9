#pragma once
// The sound system: callers on the main thread queue requests and get a
// sound id at once; one worker owns every output buffer, opens the waves,
// uploads short ones whole, streams long or region-looped ones through a
// two-half ring, applies position, volume, pan and fades, and releases
// finished channels. Silent timed ids count as playing for a fixed time so
// that speech timing works without a wave or without sound.
//
// The worker's loop body is RunWorkerCycle: the thread runs it after each
// wait of at most 100 ms for a command or the stop signal; tests run the
// system with StartInline and call the cycle themselves.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/wavfile.h"
#include "platform/audio.h"

namespace korv {

class TPak;

// One request of the main thread, freed by the worker.
struct tsoundrequest {
    std::string name;
    bool loop = false;
    int32_t command = 0;
    int32_t x = 0, y = 0;
    int32_t id = 0;
    int32_t volume = 0;
    bool fadeIn = false;
    bool positional = false;
    int32_t fadeStep = 0;
    bool diskFile = false; // the name is a disk path the program made (a video's sound track)
};

// Command kinds of a request.
enum : int32_t {
    kSoundOpen = 0,
    kSoundStopHard = 1,
    kSoundMove = 2,
    kSoundStopSoft = 3,
    kSoundStopAll = 4,
    kSoundSetVolume = 5,
    kSoundSetFadeStep = 6,
    kSoundTogglePause = 7,
};

// One channel, owned by the worker.
struct TKanal {
    std::string name; // the wave, to open it again for a compressed loop
    bool diskFile = false;
    int32_t id = 0;
    int32_t length = 0;   // wave data bytes
    int32_t position = 0; // bytes read from the wave so far
    int32_t bufferSize = 0;
    int32_t half = 0; // the half of the ring the cursor was last seen in
    int32_t x = 0, y = 0;
    std::unique_ptr<platform::TAudioBuffer> buffer;
    bool wholeWave = false;
    bool looping = false; // how the buffer was started: resuming starts it so again
    bool ended = false;
    bool stop = false;
    int32_t volume = 0;
    int32_t fade = 0;
    uint8_t silence = 0;
    int32_t loopStart = 0, loopEnd = 0;
    bool loopRegion = false;
    bool fadeOnStop = false;
    bool positional = false;
    bool fadeIn = false;
    bool fadeOut = false;
    std::unique_ptr<TWavFile> reader;
    int32_t fadeStep = 0;
    uint32_t savedPlay = 0, savedWrite = 0;
    uint32_t lastStatus = 0;
    bool paused = false;
};

// Where the system finds its waves: the sound pak and the mod sound pak,
// once for the main thread and once for the worker. Any may be missing.
struct TSoundSources {
    TPak* main = nullptr;
    TPak* mainMod = nullptr;
    TPak* worker = nullptr;
    TPak* workerMod = nullptr;
    bool modActive = false;
};


class TSoundSystem {
public:
    static constexpr int32_t kStreamThreshold = 325760;
    static constexpr int32_t kDefaultFadeStep = 1000;
    static constexpr int32_t kListenerMuted = -9999;

    explicit TSoundSystem(TSoundSources sources, std::function<uint32_t()> clock = {});
    ~TSoundSystem();
    TSoundSystem(const TSoundSystem&) = delete;
    TSoundSystem& operator=(const TSoundSystem&) = delete;

    // Gives the system its output; without one (no device, sounds
    // disabled) the worker never starts.
    void Init(platform::TAudioMixer* mixer);
    bool Initialised() const { return mixer_ != nullptr; }
    // Starts or stops the worker thread.
    void SetActive(bool active);
    bool Active() const { return active_; }
    // Runs the worker without a thread: the caller calls RunWorkerCycle.
    void StartInline();
    // One pass of the worker: take the requests, update every channel,
    // reap. stopSignal shuts the channels down as the stop signal does.
    void RunWorkerCycle(bool stopSignal = false);
    bool WorkerRunning() const { return workerRunning_; }

    // Requests of the main thread.
    int32_t PlayEx(const std::string& name, bool positional, int32_t x, int32_t y, bool loop, int32_t volume,
                   bool fadeIn);
    int32_t PlayAt(const std::string& name, int32_t x, int32_t y, bool loop, int32_t volume, bool fadeIn) {
        return PlayEx(name, true, x, y, loop, volume, fadeIn);
    }
    int32_t Play(const std::string& name, bool loop, int32_t volume, bool fadeIn) {
        return PlayEx(name, false, 0, 0, loop, volume, fadeIn);
    }
    // A wave file on disk by its absolute path (the sound track beside a
    // video file); only the program's own paths come here, never script names.
    int32_t PlayDiskFile(const std::string& path, bool loop, int32_t volume);
    void Stop(int32_t id, bool soft);
    void StopSoft(int32_t id) { Stop(id, true); }
    void TogglePause(int32_t id);
    void SetFadeStep(int32_t id, int32_t step);
    void SetSoundVolume(int32_t id, int32_t volume);
    void MoveSound(int32_t id, int32_t x, int32_t y);
    void StopAll();
    int32_t AddTimedId(int32_t ms);
    bool IsPlaying(int32_t id);
    bool IsTimedId(int32_t id) const;

    // The listener in sound units; x = kListenerMuted silences every
    // positional channel.
    void SetListener(int32_t x, int32_t y) {
        listenerX_.store(x);
        listenerY_.store(y);
    }
    int32_t ListenerX() const { return listenerX_.load(); }
    int32_t ListenerY() const { return listenerY_.load(); }

    // Asks the worker to stop and release every channel. Flush waits for it
    // (at most two seconds of the worker's own pace); with no worker it
    // returns at once.
    void RequestFlush() { flush_.store(true); }
    bool FlushPending() const { return flush_.load(); }
    void Flush();

    // Stops the worker, links or unlinks a pak into both sound pak
    // instances, and restarts the worker when it ran.
    void LinkSoundPak(const std::string& name, bool link);

    // The length of a wave in milliseconds (data / byte rate, rounded), -1
    // when it is missing or cannot be played. Main thread.
    int32_t WaveLength(const std::string& name);
    // Whether a wave exists in the sound pak or the mod sound pak (without
    // a mod: the game's loose sound folder).
    bool WaveExists(const std::string& name);

    // The worker's progress code (for the failure text).
    int32_t Progress() const { return progress_.load(); }
    // What the worker holds (tests and the benchmark).
    const std::vector<std::unique_ptr<TKanal>>& Channels() const { return channels_; }
    size_t QueuedIdCount();
    TSoundSources& Sources() { return sources_; }

private:
    void Queue(tsoundrequest request);
    // Queues a channel command: a is x, the volume or the fade step, b is y.
    void Command(int32_t kind, int32_t id, int32_t a = 0, int32_t b = 0);
    bool RemoveTimedId(int32_t id);
    void Execute();
    void TakeRequests();
    void ChannelCommand(const tsoundrequest& r);
    void UpdateChannels();
    void Reap();
    void ShutDownChannels();
    std::unique_ptr<TKanal> OpenKanal(const tsoundrequest& r);
    void UpdateKanalVolume(TKanal& k);
    void Refill(TKanal& k, uint32_t offset, uint32_t bytes);
    void Release(TKanal& k);
    std::unique_ptr<TWavFile> OpenWave(const std::string& name, bool wantLoop, bool worker, bool diskFile = false);
    int32_t QueueOpen(tsoundrequest r);
    void SetProgress(int32_t code) { progress_.store(code, std::memory_order_relaxed); }

    TSoundSources sources_;
    std::function<uint32_t()> clock_;
    platform::TAudioMixer* mixer_ = nullptr;
    bool active_ = false;
    std::atomic<bool> workerRunning_{false};
    bool inline_ = false;
    std::thread thread_;

    // Signals of the worker (auto-reset: a wait consumes them).
    std::mutex signalMutex_;
    std::condition_variable signal_;
    bool stopSignal_ = false;
    bool commandSignal_ = false;
    std::condition_variable flushDone_;

    std::mutex requestMutex_;
    std::deque<tsoundrequest> requests_;
    std::mutex channelMutex_;
    std::vector<int32_t> queuedIds_;
    std::vector<std::unique_ptr<TKanal>> channels_;

    // Main thread only.
    std::vector<int32_t> timedIds_;
    std::vector<uint32_t> timedExpiry_;
    int32_t idCounter_ = 0;

    std::atomic<int32_t> listenerX_{0}, listenerY_{0};
    std::atomic<bool> flush_{false};
    std::atomic<int32_t> progress_{0};
    std::vector<uint8_t> scratch_;
};

} // namespace korv
