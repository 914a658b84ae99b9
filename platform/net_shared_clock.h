#pragma once
// A millisecond clock shared by the processes of one loopback game under
// test. A small file, mapped into every process, holds the time, which only
// the driver moves. Each playing process takes a participant slot; while it
// pauses on the clock its slot is marked idle at the time it waits at, so the
// driver moves the clock on only once every process waits for it. Through
// the same file a process publishes its progress (a number of its choosing)
// and reads the driver's stop request. Waiting uses futexes on the mapped
// words, so no side polls; the real-time limits are safety limits only.
#include "platform/net_clock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korv::platform {

class SharedMsClock final : public MsClock {
public:
    static constexpr int kSlots = 16;
    enum class SlotState : uint32_t { Empty = 0, Busy = 1, Idle = 2, Ended = 3 };

    // The driver's side: creates (or truncates) the file with the clock at `start`.
    static std::unique_ptr<SharedMsClock> Create(const std::string& path, uint32_t start = 1000);
    // A participant's side: opens the file and takes slot 0..kSlots-1.
    static std::unique_ptr<SharedMsClock> Open(const std::string& path, int slot);
    ~SharedMsClock() override;
    SharedMsClock(const SharedMsClock&) = delete;
    SharedMsClock& operator=(const SharedMsClock&) = delete;

    uint32_t Now() override;
    int PollTimeout(int32_t) override { return -1; }
    // Waits until the driver has moved the clock by `ms`, idle meanwhile.
    void Pause(uint32_t ms) override;
    int AddWaiter(std::function<void()> wake) override;
    void RemoveWaiter(int token) override;

    // Participant.
    void SetProgress(int64_t value);
    // A number a participant publishes for the others (the host's port).
    void Publish(int64_t value);
    int64_t Published(int slot);
    bool StopRequested();
    // The process is done: the driver no longer waits for it.
    void MarkEnded();

    // Driver.
    void Advance(uint32_t ms);
    void RequestStop();
    SlotState State(int slot);
    uint32_t IdleAt(int slot);
    int64_t Progress(int slot);
    // A counter that moves whenever a slot's mark changes, and a wait for it
    // to move past `seen` (at most limitMs real milliseconds).
    uint32_t Marks();
    void WaitForMarks(uint32_t seen, int limitMs);

    struct Shared;

private:
    SharedMsClock(Shared* shared, int fd, int slot);
    void SetState(SlotState s, uint32_t idleAt);
    void Watch(uint32_t seen);

    Shared* shared_;
    int fd_;
    int slot_;
    std::mutex m_;
    std::vector<std::pair<int, std::function<void()>>> waiters_;
    int nextToken_ = 1;
    std::thread watcher_;
    std::atomic<bool> stopWatch_{false};
};
} // namespace korv::platform
