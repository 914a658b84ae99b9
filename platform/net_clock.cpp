#include "platform/net_clock.h"

#include "platform/sync.h"

#include <thread>

namespace korv::platform {

uint32_t SystemMsClock::Now() { return TickCount(); }

void SystemMsClock::Pause(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SystemMsClock& SystemClock() {
    static SystemMsClock clock;
    return clock;
}

uint32_t ManualMsClock::Now() {
    std::lock_guard<std::mutex> l(m_);
    return now_;
}

int ManualMsClock::AddWaiter(std::function<void()> wake) {
    std::lock_guard<std::mutex> l(m_);
    waiters_.emplace_back(nextToken_, std::move(wake));
    return nextToken_++;
}

void ManualMsClock::RemoveWaiter(int token) {
    std::lock_guard<std::mutex> l(m_);
    std::erase_if(waiters_, [token](const auto& w) { return w.first == token; });
}

void ManualMsClock::Advance(uint32_t ms) {
    std::lock_guard<std::mutex> l(m_);
    now_ += ms;
    // The wake functions only signal an event, so calling them under the lock
    // is safe and keeps a removed waiter from being called afterwards.
    for (auto& w : waiters_) {
        w.second();
    }
}

} // namespace korv::platform
