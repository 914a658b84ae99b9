#include "core/mutex.h"

#include "platform/error.h"

namespace korv {

// The system mutex is recursive so that a second Lock from the holding thread
// returns at once and can be reported; the extra hold is given back before
// the report, leaving the mutex held once, as before the faulty call.
void TMutex::Lock() {
    m_.lock();
    if (held_.load(std::memory_order_relaxed)) {
        m_.unlock();
        throw Error("Assertion failed: mutex locked twice");
    }
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held_.store(true, std::memory_order_relaxed);
}

void TMutex::Unlock() {
    if (!held_.load(std::memory_order_relaxed) ||
        owner_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        throw Error("Assertion failed: mutex released while not held");
    held_.store(false, std::memory_order_relaxed);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    m_.unlock();
}

} // namespace korv
