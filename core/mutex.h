#pragma once
// A non-recursive mutex that reports misuse: locking it again from the thread
// that holds it, or unlocking it from a thread that does not, raises
// korv::Error instead of deadlocking or corrupting the lock.
#include <atomic>
#include <mutex>
#include <thread>

namespace korv {

class TMutex {
public:
    TMutex() = default;
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;

    // Waits without time-out until the mutex is free, then holds it.
    void Lock();
    // Releases a mutex the calling thread holds.
    void Unlock();
    bool Held() const { return held_.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex m_;
    std::atomic<bool> held_{false};
    std::atomic<std::thread::id> owner_{};
};

// Holds a TMutex for the life of a scope.
class TMutexLock {
public:
    explicit TMutexLock(TMutex& m) : m_(m) { m_.Lock(); }
    ~TMutexLock() { m_.Unlock(); }
    TMutexLock(const TMutexLock&) = delete;
    TMutexLock& operator=(const TMutexLock&) = delete;

private:
    TMutex& m_;
};

} // namespace korv
