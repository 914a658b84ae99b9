#pragma once
// The millisecond clock every network time rule reads (uint32, differences
// taken unsigned). The program uses the system tick clock; tests use a manual
// clock that only moves when told to and then wakes every thread waiting on it,
// so no test has to sleep.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace korv::platform {

class MsClock {
public:
    virtual ~MsClock() = default;
    virtual uint32_t Now() = 0;
    // How long, in real milliseconds, a thread may block while it waits for
    // `ms` of this clock to pass; -1 means until it is woken.
    virtual int PollTimeout(int32_t ms) = 0;
    // Lets `ms` of this clock pass on the calling thread.
    virtual void Pause(uint32_t ms) = 0;
    // `wake` is called (from any thread) whenever the clock jumps. The token
    // removes it again; a removed function is never called afterwards.
    virtual int AddWaiter(std::function<void()> wake) = 0;
    virtual void RemoveWaiter(int token) = 0;
};

// The system's monotonic tick clock.
class SystemMsClock final : public MsClock {
public:
    uint32_t Now() override;
    int PollTimeout(int32_t ms) override { return ms < 0 ? 0 : ms; }
    void Pause(uint32_t ms) override;
    int AddWaiter(std::function<void()>) override { return 0; }
    void RemoveWaiter(int) override {}
};
SystemMsClock& SystemClock();

// A clock that stands still until Advance moves it.
class ManualMsClock final : public MsClock {
public:
    explicit ManualMsClock(uint32_t start = 1000) : now_(start) {}
    uint32_t Now() override;
    int PollTimeout(int32_t) override { return -1; }
    // Pausing on a manual clock moves it.
    void Pause(uint32_t ms) override { Advance(ms); }
    int AddWaiter(std::function<void()> wake) override;
    void RemoveWaiter(int token) override;
    void Advance(uint32_t ms);

private:
    std::mutex m_;
    uint32_t now_;
    int nextToken_ = 1;
    std::vector<std::pair<int, std::function<void()>>> waiters_;
};

// A counter of handled events with a condition variable, so that a test can
// wait for a state another thread reaches without sleeping.
class ActivitySignal {
public:
    void Notify() {
        { std::lock_guard<std::mutex> l(m_); ++count_; }
        cv_.notify_all();
    }
    // Waits until pred() holds, re-checking after every Notify (pred runs
    // under the signal's lock and must not call it); false when
    // `limitMs` real milliseconds pass first (a safety limit, not a timing).
    template <class Pred>
    bool WaitUntil(Pred pred, int limitMs = 20000) {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(limitMs), [&] { return pred(); });
    }
    // Waits until Notify has been called since Count() returned `seen`, or
    // `limitMs` real milliseconds pass.
    void WaitPast(uint64_t seen, int limitMs) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::milliseconds(limitMs), [&] { return count_ != seen; });
    }
    uint64_t Count() {
        std::lock_guard<std::mutex> l(m_);
        return count_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    uint64_t count_ = 0;
};

} // namespace korv::platform
