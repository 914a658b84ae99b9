/*
 * Plays waves through a mixer on a worker thread that is fed by a queue of requests. PlayEx and
 * PlayDiskFile return an id at once; the worker later opens the wave as a channel, and further
 * calls name the channel by that id. A cycle takes the requests, updates the channels and then
 * removes the finished ones, and this order matters because a streamed channel starts to play only
 * in the update. Changes to channels_ and queuedIds_ happen under channelMutex_, requests_ is
 * guarded by requestMutex_ and the wake-up signals by signalMutex_. While no worker runs, dialogue
 * waves get timed ids that expire by the clock, so IsPlaying still answers for them.
 */
#include "media/sound/sound_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/dialog_wave.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/paklink.h"
#include "platform/error.h"
#include "platform/sync.h"
#include "toolkit/error_slots.h"

namespace korv {

namespace {

// Changes the letters A to Z only, which is enough to find the dialogue folder in a name whatever
// its case.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

platform::TAudioFormat OutputFormat(const TWaveFormat& f) {
    return {f.Channels, f.SamplesPerSec, f.AvgBytesPerSec, f.BlockAlign, f.BitsPerSample};
}

} // namespace

// Without a clock of the caller's, the timed ids run on the platform's tick count in milliseconds.
TSoundSystem::TSoundSystem(TSoundSources sources, std::function<uint32_t()> clock)
    : sources_(sources), clock_(clock ? std::move(clock) : std::function<uint32_t()>(&platform::TickCount)) {}

TSoundSystem::~TSoundSystem() {
    // The worker has to be finished before the channels and paks it uses go away. ShutDownChannels
    // then finds the list empty or clears what is left.
    SetActive(false);
    ShutDownChannels();
}

void TSoundSystem::Init(platform::TAudioMixer* mixer) {
    // The first mixer stays; later calls change nothing, since running channels hold buffers made
    // by it.
    if (mixer_ == nullptr) mixer_ = mixer;
}

void TSoundSystem::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // Without a mixer the system counts as active but has no worker, so PlayEx takes the path with
    // timed ids.
    if (mixer_ == nullptr) return;
    if (active) {
        // Set before the thread exists, so that a request made right after this call is queued
        // instead of dropped.
        workerRunning_ = true;
        {
            std::lock_guard lock(signalMutex_);
            // A stop signal left from an earlier run would end the new thread in its first cycle.
            stopSignal_ = commandSignal_ = false;
        }
        thread_ = std::thread(&TSoundSystem::Execute, this);
        return;
    }
    if (inline_) {
        // In inline mode there is no thread to join: the stop cycle runs here, on the caller's
        // thread.
        RunWorkerCycle(true);
        inline_ = false;
        workerRunning_ = false;
        return;
    }
    {
        std::lock_guard lock(signalMutex_);
        stopSignal_ = true;
    }
    signal_.notify_all();
    if (thread_.joinable()) thread_.join();
    workerRunning_ = false;
}

// Starts without a thread. Requests are only stored, and they are carried out when a cycle is run
// on the caller's thread, as Flush does.
void TSoundSystem::StartInline() {
    if (mixer_ == nullptr || active_) return;
    active_ = true;
    inline_ = true;
    workerRunning_ = true;
}

void TSoundSystem::Execute() {
    // The worker has its own paks, bound to its thread while it runs and given free again at the
    // end.
    for (TPak* p : {sources_.worker, sources_.workerMod})
        if (p) p->BindToCurrentThread();
    try {
        for (;;) {
            SetProgress(300);
            bool stop = false;
            {
                std::unique_lock lock(signalMutex_);
                // Wakes for a signal, or after 100 ms without one, because fades and streams must
                // go on even when nobody sends requests.
                signal_.wait_for(lock, std::chrono::milliseconds(100),
                                 [this] { return stopSignal_ || commandSignal_; });
                stop = stopSignal_;
                // Both signals are cleared under the lock before the work starts, so a request
                // that arrives during the cycle sets its signal again and is not lost.
                stopSignal_ = false;
                commandSignal_ = false;
            }
            RunWorkerCycle(stop);
            if (stop) break;
        }
    } catch (const std::exception& e) {
        // The number is the last step set by SetProgress, which tells where the worker was when it
        // failed.
        SoundThreadError.Publish("ERROR CODE: " + std::to_string(Progress()) + " : " + e.what());
        try {
            ShutDownChannels();
        } catch (...) {
        }
    }
    for (TPak* p : {sources_.worker, sources_.workerMod})
        if (p) p->BindToThread(0);
    {
        std::lock_guard lock(signalMutex_);
        // Changed under the lock so that a caller waiting in Flush cannot miss it. After a failure
        // this also sends later PlayEx calls down the path without a worker.
        workerRunning_ = false;
    }
    flushDone_.notify_all();
}

void TSoundSystem::RunWorkerCycle(bool stopSignal) {
    if (stopSignal) {
        SetProgress(412);
        // A stop drops the requests still waiting and closes the channels at once, without a fade.
        ShutDownChannels();
        return;
    }
    TakeRequests();
    UpdateChannels();
    Reap();
    SetProgress(410);
}

void TSoundSystem::Queue(tsoundrequest request) {
    // With no worker to take it, the request is dropped rather than left to pile up.
    if (!workerRunning_) return;
    {
        std::lock_guard lock(requestMutex_);
        requests_.push_back(std::move(request));
    }
    {
        std::lock_guard lock(signalMutex_);
        commandSignal_ = true;
    }
    signal_.notify_all();
}

// Empties the queue in the order of arrival, so a stop sent after an open finds its channel. The
// lock is held only while one request is taken out, and callers can add more during the work.
void TSoundSystem::TakeRequests() {
    for (;;) {
        SetProgress(310);
        tsoundrequest r;
        {
            std::lock_guard lock(requestMutex_);
            if (requests_.empty()) return;
            r = std::move(requests_.front());
            requests_.pop_front();
        }
        if (r.command == kSoundOpen) {
            SetProgress(320);
            // Opening reads from the pak and may take long, so it happens before channelMutex_ is
            // taken and IsPlaying is not held up.
            std::unique_ptr<TKanal> k = OpenKanal(r);
            SetProgress(350);
            std::lock_guard lock(channelMutex_);
            if (k) {
                k->paused = false;
                channels_.push_back(std::move(k));
            }
            // The id leaves the queued list under the same lock that adds the channel, so
            // IsPlaying sees no gap between them. If the open failed, the id goes as well and the
            // sound counts as over.
            queuedIds_.erase(std::remove(queuedIds_.begin(), queuedIds_.end(), r.id), queuedIds_.end());
        } else if (r.command >= kSoundStopHard && r.command <= kSoundTogglePause) {
            SetProgress(360);
            // The test above relies on the command values lying together between kSoundStopHard
            // and kSoundTogglePause; a new command needs a value in that range to get here.
            ChannelCommand(r);
        }
    }
}

void TSoundSystem::ChannelCommand(const tsoundrequest& r) {
    if (r.command == kSoundStopAll) {
        for (auto& k : channels_) {
            k->stop = true;
            // Reap spares paused channels, so a stopped one must lose the mark or it would stay in
            // the list.
            k->paused = false;
        }
        return;
    }
    for (auto& kp : channels_) {
        TKanal& k = *kp;
        // Ids are unique, so the loop ends after the first match. A command for a sound that has
        // already finished finds nothing and has no effect.
        if (k.id != r.id) continue;
        switch (r.command) {
        case kSoundStopHard:
            k.stop = true;
            k.paused = false;
            break;
        case kSoundMove:
            k.x = r.x;
            k.y = r.y;
            break;
        case kSoundStopSoft:
            // A soft stop fades the sound, except for a loop region followed by more data: there
            // the looping ends and the rest of the wave plays out. A second soft stop then finds
            // loopRegion cleared and fades.
            if (k.fadeOnStop) k.fadeOut = true;
            else if (k.loopRegion) k.loopRegion = false;
            else k.fadeOut = true;
            break;
        case kSoundSetVolume:
            k.volume = r.volume;
            break;
        case kSoundSetFadeStep:
            k.fadeStep = r.fadeStep;
            break;
        case kSoundTogglePause:
            SetProgress(362);
            if (k.buffer->Status() & platform::kAudioStatusPlaying) {
                // The position must be read before the buffer stops, as it is where a resumed
                // channel goes on.
                k.savedPlay = k.savedWrite = k.buffer->GetCurrentPosition();
                k.buffer->Stop();
                k.paused = true;
            } else if (k.paused) {
                // A resumed channel continues from where it stopped, as it
                // was started: a streaming ring always loops.
                k.buffer->SetCurrentPosition(k.savedPlay);
                k.buffer->Play(k.looping);
                k.paused = false;
            }
            break;
        }
        return;
    }
}

// Sets loudness and pan from the distance to the listener, for channels with a place. With dx 3
// and dy 4 the distance is 5, which lowers the volume by 100 and pans by 150; the pan reaches its
// limit of 800 at dx 16.
void TSoundSystem::UpdateKanalVolume(TKanal& k) {
    SetProgress(100);
    double distance = 0;
    if (k.positional) {
        const int32_t lx = listenerX_.load(), ly = listenerY_.load();
        // A muted listener silences only sounds with a place. Speech and interface sounds keep
        // their volume.
        if (lx == kListenerMuted) {
            k.buffer->SetVolume(platform::kAudioSilent);
            return;
        }
        const double dx = double(k.x) - lx, dy = double(k.y) - ly;
        distance = std::sqrt(dx * dx + dy * dy);
        k.buffer->SetPan(static_cast<int32_t>(std::clamp(dx * 50, -800.0, 800.0)));
    }
    // Summed in 64 bits, so a far distance cannot overflow before the result is limited to
    // silence.
    const int64_t v = static_cast<int64_t>(std::nearbyint(-20 * distance)) + k.volume + k.fade;
    SetProgress(110);
    k.buffer->SetVolume(static_cast<int32_t>(std::max<int64_t>(v, platform::kAudioSilent)));
}

// Tries two paks in turn. On the worker the active mod comes first, so its waves replace the base
// ones. A pak that returns null passes the search on, but an error while opening ends it.
std::unique_ptr<TWavFile> TSoundSystem::OpenWave(const std::string& name, bool wantLoop, bool worker, bool diskFile) {
    TPak* first = worker ? (sources_.modActive ? sources_.workerMod : nullptr) : sources_.main;
    TPak* second = worker ? sources_.worker : (sources_.modActive ? sources_.mainMod : nullptr);
    for (TPak* p : {first, second}) {
        if (p == nullptr) continue;
        try {
            if (auto w = p->OpenWavFile(name, wantLoop, diskFile && IsAbsolutePath(name))) return w;
        } catch (const Error& e) {
            DebugLog(1, "Sound " + name + " cannot be opened: " + e.what());
            return nullptr;
        }
    }
    return nullptr;
}

// Makes a channel from a request, or returns null when the wave is missing, has an unplayable
// format or gets no buffer. A wave is either loaded whole, and starts here, or streamed through a
// ring buffer that UpdateChannels fills and starts.
std::unique_ptr<TKanal> TSoundSystem::OpenKanal(const tsoundrequest& r) {
    SetProgress(200);
    std::unique_ptr<TWavFile> wave = OpenWave(r.name, r.loop, true, r.diskFile);
    if (!wave) return nullptr;
    if (!WaveFormatPlayable(*wave)) {
        DebugLog(1, "Sound " + r.name + " has a format that cannot be played.");
        return nullptr;
    }
    const int32_t length = wave->DataSize();
    // A loop region that is empty or leaves the data loops the whole wave.
    const bool region = wave->HasLoop() && wave->LoopStart() >= 0 && wave->LoopStart() < wave->LoopEnd() &&
                        wave->LoopEnd() <= length;
    bool whole, looping;
    // A valid loop region is always streamed, even if the request did not ask for a loop. A
    // requested loop without a region is loaded whole whatever its length, and only plain waves
    // are split by kStreamThreshold.
    if (region) whole = false, looping = true;
    else if (r.loop) whole = true, looping = true;
    else if (length <= kStreamThreshold) whole = true, looping = false;
    else whole = false, looping = false;

    int32_t size = length;
    if (!whole) {
        // The ring holds about two seconds, in multiples of 8 bytes so that its halves do not
        // split a sample. At 44100 bytes per second a is 44096 and the size 88192. A loop region
        // may have a smaller ring, but not below one second.
        const int32_t a = static_cast<int32_t>(wave->Format().AvgBytesPerSec & ~7u);
        size = 2 * a;
        if (region) size = std::max((wave->LoopEnd() - wave->LoopStart()) & ~7, a);
    }
    auto k = std::make_unique<TKanal>();
    k->buffer = size > 0 ? mixer_->CreateBuffer(OutputFormat(wave->Format()), static_cast<uint32_t>(size)) : nullptr;
    if (!k->buffer) return nullptr;
    k->name = r.name;
    k->diskFile = r.diskFile;
    k->id = r.id;
    k->x = r.x;
    k->y = r.y;
    k->volume = r.volume;
    k->fade = 0;
    k->positional = r.positional;
    k->loopStart = region ? wave->LoopStart() : 0;
    k->loopEnd = region ? wave->LoopEnd() : 0;
    k->loopRegion = region;
    k->fadeOnStop = wave->LoopToEnd();
    k->fadeStep = kDefaultFadeStep;
    k->wholeWave = whole;
    // A streaming ring repeats in the mixer even when the wave does not. Resuming after a pause
    // uses this value.
    k->looping = looping || !whole;
    k->bufferSize = static_cast<int32_t>(k->buffer->Size());
    SetProgress(252);
    // Samples of 8 bits are unsigned, so silence lies in the middle of the range; for wider ones
    // it is zero.
    k->silence = wave->Format().BitsPerSample == 8 ? 127 : 0;
    k->fadeIn = r.fadeIn;
    // UpdateChannels adds one step per cycle, so the sound reaches full volume in the fourth.
    if (r.fadeIn) k->fade = -4 * kDefaultFadeStep;
    SetProgress(250);
    // Set before playing starts, so that the first samples do not sound at a wrong volume or pan.
    UpdateKanalVolume(*k);
    try {
        if (whole) {
            SetProgress(260);
            uint8_t *p1, *p2;
            uint32_t n1, n2;
            k->buffer->Lock(0, k->buffer->Size(), &p1, &n1, &p2, &n2);
            uint32_t done = 0;
            while (done < n1) {
                const int32_t got = wave->Read(p1 + done, static_cast<int32_t>(n1 - done));
                if (got <= 0) break;
                done += static_cast<uint32_t>(got);
            }
            // The buffer may be larger than the data, or the read may stop early; the rest must
            // not hold leftover bytes.
            if (done < n1) std::memset(p1 + done, k->silence, n1 - done);
            k->buffer->Unlock();
            SetProgress(270);
            k->buffer->Play(looping);
            k->length = length;
            SetProgress(272);
        } else {
            SetProgress(276);
            k->length = length;
            k->position = 0;
            k->half = 0;
            k->reader = std::move(wave);
            // Placed at three quarters, in the second half, with half set to 0. The first update
            // therefore sees a change of halves, fills the first half and starts the buffer from
            // 0.
            k->buffer->SetCurrentPosition(static_cast<uint32_t>(size / 4 * 3));
            SetProgress(278);
        }
    } catch (const Error& e) {
        DebugLog(1, "Sound " + r.name + " cannot be read: " + e.what());
        return nullptr;
    }
    SetProgress(280);
    k->ended = k->stop = k->fadeOut = false;
    SetProgress(299);
    return k;
}

// Fills one half of the ring with the next data. The scratch area starts as silence, so whatever
// the wave cannot supply stays silent.
void TSoundSystem::Refill(TKanal& k, uint32_t offset, uint32_t bytes) {
    scratch_.assign(bytes, k.silence);
    uint8_t* area = scratch_.data();
    try {
        if (k.loopRegion) {
            uint32_t filled = 0;
            while (filled < bytes) {
                // With a region from 10000 to 30000 and halves of 22048 bytes, the second call
                // starts at 22048, reads 7952 bytes up to the end, returns to 10000 and reads
                // 14096 more, which leaves the position at 24096.
                int32_t n = std::min<int32_t>(k.loopEnd - k.position, static_cast<int32_t>(bytes - filled));
                if (n <= 0) {
                    k.position = k.loopStart;
                    if (k.reader->Compressed()) {
                        // A compressed member reads forward only: open it
                        // again and decode up to the loop start.
                        k.reader = OpenWave(k.name, true, true, k.diskFile);
                        if (!k.reader) throw Error("the wave is gone");
                        std::vector<uint8_t> skip(4096);
                        int32_t left = k.loopStart;
                        while (left > 0) {
                            const int32_t got = k.reader->Read(skip.data(), std::min<int32_t>(left, 4096));
                            if (got <= 0) throw Error("the loop start lies past the data");
                            left -= got;
                        }
                    } else {
                        k.reader->Seek(k.loopStart);
                    }
                    n = std::min<int32_t>(k.loopEnd - k.position, static_cast<int32_t>(bytes - filled));
                }
                const int32_t got = k.reader->Read(area + filled, n);
                // A read without progress would keep this loop running for ever, so it counts as
                // an error.
                if (got <= 0) throw Error("the loop region cannot be read");
                k.position += got;
                filled += static_cast<uint32_t>(got);
            }
        } else {
            const int32_t n = std::min<int32_t>(static_cast<int32_t>(bytes), k.length - k.position);
            if (n <= 0) {
                // The data ran out with the previous half, which is only now being played. The
                // half written here is silence, and the channel stops when the cursor enters it,
                // so the tail is heard in full.
                k.ended = true;
            } else {
                const int32_t got = k.reader->Read(area, n);
                k.position += std::max(got, 0);
                // A wave that gives less than its stated length is treated as finished; the next
                // call then sets ended.
                if (got <= 0) k.position = k.length;
            }
        }
    } catch (const Error& e) {
        DebugLog(1, "Sound " + k.name + " stopped while streaming: " + e.what());
        k.ended = true;
        k.stop = true;
    }
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    if (k.buffer->Lock(offset, bytes, &p1, &n1, &p2, &n2)) {
        std::memcpy(p1, area, n1);
        // The mixer may hand out the range in two pieces where it wraps round the end of the ring.
        if (n2) std::memcpy(p2, area + n1, n2);
        k.buffer->Unlock();
    }
}

void TSoundSystem::UpdateChannels() {
    for (auto& kp : channels_) {
        TKanal& k = *kp;
        SetProgress(370);
        // A fade out takes precedence over a fade in that is still running. Once the fade is below
        // -5000 the channel is stopped.
        if (k.fadeOut) {
            k.fade -= k.fadeStep;
            if (k.fade < -5000) k.stop = true;
        } else if (k.fadeIn) {
            k.fade += kDefaultFadeStep;
            if (k.fade >= 0) {
                k.fade = 0;
                k.fadeIn = false;
            }
        }
        if (k.stop) {
            k.buffer->Stop();
            // Stopping only silences the buffer here; Reap removes the channel later in the same
            // cycle.
            k.ended = true;
            k.paused = false;
            continue;
        }
        UpdateKanalVolume(k);
        if (k.wholeWave) continue;
        SetProgress(374);
        const uint32_t cursor = k.buffer->GetCurrentPosition();
        const uint32_t half = static_cast<uint32_t>(k.bufferSize) / 2;
        uint32_t offset;
        // The half the cursor has just left is refilled while the other one plays. k.half
        // remembers where the cursor was last seen, so each change leads to one refill. With
        // halves of up to about a second, waking every 100 ms leaves time to spare.
        if (cursor < half && k.half == 1) {
            k.half = 0;
            offset = half;
        } else if (cursor >= half && k.half == 0) {
            k.half = 1;
            offset = 0;
        } else {
            continue;
        }
        if (k.ended) {
            k.buffer->Stop();
            k.paused = false;
            continue;
        }
        SetProgress(378);
        Refill(k, offset, half);
        if (k.stop) {
            k.buffer->Stop();
            k.paused = false;
            continue;
        }
        SetProgress(382);
        k.lastStatus = k.buffer->Status();
        // A paused channel counts as playing, otherwise a refill would start it again. A new
        // stream is not playing yet and starts here, after its first half is filled.
        const bool playing = (k.lastStatus & platform::kAudioStatusPlaying) != 0 || k.paused;
        if (!playing) {
            k.buffer->SetCurrentPosition(0);
            k.buffer->Play(true);
        }
    }
}

// The buffer is stopped and freed before the reader that fed it is closed.
void TSoundSystem::Release(TKanal& k) {
    if (k.buffer) k.buffer->Stop();
    k.buffer.reset();
    k.reader.reset();
}

void TSoundSystem::Reap() {
    SetProgress(390);
    if (flush_.load()) {
        while (!channels_.empty()) {
            // Declared before the lock, so the channel is destroyed after the lock has been
            // released.
            std::unique_ptr<TKanal> k;
            Release(*channels_.front());
            std::lock_guard lock(channelMutex_);
            k = std::move(channels_.front());
            channels_.erase(channels_.begin());
        }
        {
            std::lock_guard lock(channelMutex_);
            queuedIds_.clear();
        }
        {
            std::lock_guard lock(signalMutex_);
            // Cleared under signalMutex_, or the waiting Flush could test the flag, miss the
            // notification and sleep on until its limit.
            flush_.store(false);
        }
        flushDone_.notify_all();
        return;
    }
    SetProgress(400);
    for (;;) {
        auto it = std::find_if(channels_.begin(), channels_.end(), [](const std::unique_ptr<TKanal>& k) {
            // Removes channels that are neither playing nor paused. A stream opened in this cycle
            // is already playing, since UpdateChannels ran before.
            return !(k->buffer->Status() & platform::kAudioStatusPlaying) && !k->paused;
        });
        if (it == channels_.end()) break;
        Release(**it);
        std::lock_guard lock(channelMutex_);
        channels_.erase(it);
    }
    SetProgress(402);
}

void TSoundSystem::ShutDownChannels() {
    std::lock_guard lock(channelMutex_);
    for (auto& k : channels_) Release(*k);
    channels_.clear();
    queuedIds_.clear();
}

int32_t TSoundSystem::PlayEx(const std::string& name, bool positional, int32_t x, int32_t y, bool loop,
                             int32_t volume, bool fadeIn) {
    // Positions are map cells, and one outside -1000 to 1000 is refused with -1, even for a sound
    // that is not positional.
    if (x < -1000 || x > 1000 || y < -1000 || y > 1000) return -1;
    if (workerRunning_) {
        tsoundrequest r;
        r.name = name;
        r.loop = loop;
        r.x = x;
        r.y = y;
        r.volume = volume;
        r.fadeIn = fadeIn;
        r.positional = positional;
        return QueueOpen(std::move(r));
    }
    if (Lower(name).find("dialogs\\") != std::string::npos) {
        // Without a worker a dialogue line is not heard but still lasts as long as its wave, so
        // callers that wait for its end keep their timing. Other sounds return 0, which is no
        // channel.
        const int32_t ms = WaveLength(name);
        if (ms >= 0) return AddTimedId(ms);
    }
    return 0;
}

int32_t TSoundSystem::QueueOpen(tsoundrequest r) {
    const int32_t id = ++idCounter_;
    {
        std::lock_guard lock(channelMutex_);
        // Entered before the request is sent, so IsPlaying says true from the moment the caller
        // has the id, although the worker has not opened the wave yet.
        queuedIds_.push_back(id);
    }
    r.command = kSoundOpen;
    r.id = id;
    Queue(std::move(r));
    return id;
}

int32_t TSoundSystem::PlayDiskFile(const std::string& path, bool loop, int32_t volume) {
    // Only absolute paths are accepted; the diskFile mark then lets OpenWave read outside the
    // paks.
    if (!workerRunning_ || !IsAbsolutePath(path)) return -1;
    tsoundrequest r;
    r.name = path;
    r.loop = loop;
    r.volume = volume;
    r.diskFile = true;
    return QueueOpen(std::move(r));
}

int32_t TSoundSystem::WaveLength(const std::string& name) {
    return PakWaveLength(sources_.main, sources_.modActive ? sources_.mainMod : nullptr, name);
}

bool TSoundSystem::WaveExists(const std::string& name) {
    for (TPak* p : {sources_.main, sources_.mainMod}) {
        if (p == nullptr) continue;
        if (const TPakDirEntry* e = p->FindFile(name)) {
            // FindFile's entry is handed back, as only its existence matters here.
            p->UnFindFile(e);
            return true;
        }
    }
    return false;
}

bool TSoundSystem::IsTimedId(int32_t id) const {
    return std::find(timedIds_.begin(), timedIds_.end(), id) != timedIds_.end();
}

bool TSoundSystem::RemoveTimedId(int32_t id) {
    auto it = std::find(timedIds_.begin(), timedIds_.end(), id);
    if (it == timedIds_.end()) return false;
    // The two lists run in parallel, so both must lose the same index; the expiry goes first
    // because the iterator is still needed to work it out.
    timedExpiry_.erase(timedExpiry_.begin() + (it - timedIds_.begin()));
    timedIds_.erase(it);
    return true;
}

void TSoundSystem::Command(int32_t kind, int32_t id, int32_t a, int32_t b) {
    tsoundrequest r;
    r.command = kind;
    r.id = id;
    // The meaning of a and b depends on the command: a position, a volume or a fade step. Other
    // commands leave the request's defaults.
    if (kind == kSoundMove) r.x = a, r.y = b;
    else if (kind == kSoundSetVolume) r.volume = a;
    else if (kind == kSoundSetFadeStep) r.fadeStep = a;
    Queue(std::move(r));
}

void TSoundSystem::Stop(int32_t id, bool soft) {
    // A timed id has no channel, so removing it is the whole stop. Only other ids are sent to the
    // worker.
    if (!RemoveTimedId(id)) Command(soft ? kSoundStopSoft : kSoundStopHard, id);
}

void TSoundSystem::TogglePause(int32_t id) {
    // A timed id cannot be paused: it is removed and counts as finished.
    if (!RemoveTimedId(id)) Command(kSoundTogglePause, id);
}

void TSoundSystem::SetFadeStep(int32_t id, int32_t step) { Command(kSoundSetFadeStep, id, step); }

void TSoundSystem::SetSoundVolume(int32_t id, int32_t volume) { Command(kSoundSetVolume, id, volume); }

void TSoundSystem::MoveSound(int32_t id, int32_t x, int32_t y) { Command(kSoundMove, id, x, y); }

void TSoundSystem::StopAll() {
    timedIds_.clear();
    timedExpiry_.clear();
    // The queue keeps its order, so sounds requested before this call are opened first and then
    // stopped with the rest. The id plays no part in this command.
    Command(kSoundStopAll, -1);
}

int32_t TSoundSystem::AddTimedId(int32_t ms) {
    // Timed and real ids come from the same counter and so cannot be mistaken for each other.
    const int32_t id = ++idCounter_;
    timedIds_.push_back(id);
    timedExpiry_.push_back(clock_() + static_cast<uint32_t>(std::max(ms, 0)));
    return id;
}

bool TSoundSystem::IsPlaying(int32_t id) {
    auto it = std::find(timedIds_.begin(), timedIds_.end(), id);
    if (it != timedIds_.end()) {
        const size_t i = static_cast<size_t>(it - timedIds_.begin());
        // The clock wraps at 2^32: compare the difference.
        if (static_cast<int32_t>(timedExpiry_[i] - clock_()) >= 0) return true;
        timedIds_.erase(it);
        timedExpiry_.erase(timedExpiry_.begin() + static_cast<std::ptrdiff_t>(i));
        return false;
    }
    if (!workerRunning_) return false;
    std::lock_guard lock(channelMutex_);
    // A sound that is waiting to be opened counts as playing, as does a paused one, whose channel
    // stays in the list.
    if (std::find(queuedIds_.begin(), queuedIds_.end(), id) != queuedIds_.end()) return true;
    return std::any_of(channels_.begin(), channels_.end(), [id](const auto& k) { return k->id == id; });
}

size_t TSoundSystem::QueuedIdCount() {
    std::lock_guard lock(channelMutex_);
    return queuedIds_.size();
}

// Closes all channels and returns when the worker has done so, for callers that must know the
// waves are no longer in use. The wait ends after two seconds, or earlier if the worker stops.
void TSoundSystem::Flush() {
    if (!workerRunning_) return;
    flush_.store(true);
    if (inline_) {
        // Takes the waiting requests first, so sounds queued before this call are opened and then
        // closed at once.
        RunWorkerCycle();
        return;
    }
    {
        std::lock_guard lock(signalMutex_);
        commandSignal_ = true;
    }
    signal_.notify_all();
    std::unique_lock lock(signalMutex_);
    flushDone_.wait_for(lock, std::chrono::seconds(2), [this] { return !flush_.load() || !workerRunning_; });
}

void TSoundSystem::LinkSoundPak(const std::string& name, bool link) {
    const bool was = active_;
    // The worker must not read a pak while its files change, so it is stopped and joined first.
    // This ends the running sounds; afterwards the earlier state is restored.
    SetActive(false);
    // The caller's pak and the worker's are separate objects, and both need the change to find the
    // same waves.
    for (TPak* p : {sources_.main, sources_.worker}) {
        if (p == nullptr) continue;
        if (link) AddPakFile(*p, name, sources_.modActive);
        else RemovePakFile(*p, name);
    }
    SetActive(was);
}

} // namespace korv
