/*
 * Runs a watchdog thread that ends the process when a shutdown lasts too long. The thread adds up
 * the times its step function returns until it is told to stop or the total reaches
 * kAutoShutdownSeconds, and then calls the timeout handler with a message. StartAutoShutdown keeps
 * one such watchdog in a global, and StopAutoShutdown takes it out and joins it.
 */
#include "core/autoshutdown.h"

#include <chrono>
#include <memory>

#include <unistd.h>

#include "core/errorreport.h"
#include "core/log.h"

namespace korv {
namespace {

std::mutex g_lock;
TRestoreDesktopDepthHook g_restore = nullptr;
std::mutex g_nameLock;
std::string g_lastThreadName;
std::unique_ptr<TAutoShutdown> g_watchdog;

// Seconds of the steady clock since the previous call.
class StepTimer {
public:
    double operator()() {
        const auto now = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return s;
    }

private:
    // Set on construction, so the first call measures from there.
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Runs on the watchdog thread. An exception leaving it would terminate the program before _exit
// sets the exit code, hence the catch; _exit also skips static destructors, which could hang
// again.
void EndProcess(const std::string& text) {
    TRestoreDesktopDepthHook restore;
    {
        std::lock_guard<std::mutex> l(g_lock);
        restore = g_restore;
    }
    if (restore) restore();
    try {
        WriteErrorReport(text, false);
    } catch (...) {
        // The process ends all the same.
    }
    ::_exit(kFatalExitCode);
}

} // namespace

std::string LastThreadName() {
    std::lock_guard<std::mutex> l(g_nameLock);
    return g_lastThreadName;
}

void SetLastThreadName(const std::string& name) {
    std::lock_guard<std::mutex> l(g_nameLock);
    g_lastThreadName = name;
}

void SetRestoreDesktopDepthHook(TRestoreDesktopDepthHook hook) {
    std::lock_guard<std::mutex> l(g_lock);
    g_restore = hook;
}

TAutoShutdown::TAutoShutdown(TStep step, TTimeout onTimeout) : step_(std::move(step)), onTimeout_(std::move(onTimeout)) {}

TAutoShutdown::~TAutoShutdown() {
    RequestStop();
    Wait();
}

void TAutoShutdown::Start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Execute(); });
}

void TAutoShutdown::RequestStop() {
    {
        // Set under the mutex so that the waiting thread cannot test the flag, miss the
        // notification and then sleep.
        std::lock_guard<std::mutex> l(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void TAutoShutdown::Wait() {
    // After a join the thread is no longer joinable, so the destructor's second Wait returns at
    // once.
    if (thread_.joinable()) thread_.join();
}

bool TAutoShutdown::StopRequested() const {
    std::lock_guard<std::mutex> l(mutex_);
    return stop_;
}

std::string TAutoShutdown::TimeoutText(const std::string& lastThreadName) {
    std::string name = lastThreadName;
    if (!name.empty()) name = "Last thread was " + name;
    return "AutoShutdown: Korvath has taken too long to shutdown. " + name;
}

void TAutoShutdown::Execute() {
    double total = 0;
    for (;;) {
        const double step = step_();
        {
            std::unique_lock<std::mutex> l(mutex_);
            wake_.wait_for(l, std::chrono::milliseconds(1), [this] { return stop_; });
        }
        total += step;
        // Tested before the limit, so a stop request seen in the same pass wins over the timeout.
        if (StopRequested()) return;
        if (total >= kAutoShutdownSeconds) break;
    }
    onTimeout_(TimeoutText(LastThreadName()));
}

void StartAutoShutdown() {
    std::lock_guard<std::mutex> l(g_lock);
    if (g_watchdog) return;
    g_watchdog = std::make_unique<TAutoShutdown>(StepTimer(), &EndProcess);
    g_watchdog->Start();
}

void StopAutoShutdown() {
    std::unique_ptr<TAutoShutdown> w;
    {
        std::lock_guard<std::mutex> l(g_lock);
        // Joined only after g_lock is released, because EndProcess takes that lock on the thread
        // being joined.
        w = std::move(g_watchdog);
    }
    if (w) {
        w->RequestStop();
        w->Wait();
    }
}

} // namespace korv
