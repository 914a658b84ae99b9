#include "core/autoshutdown.h"

#include <chrono>
#include <memory>

#include <unistd.h>

#include "core/errorreport.h"
#include "core/log.h"

namespace korv {
namespace {

std::mutex g_lock;
TAutoShutdownHooks g_hooks;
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
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

void EndProcess(const std::string& text) {
    TAutoShutdownHooks hooks;
    {
        std::lock_guard<std::mutex> l(g_lock);
        hooks = g_hooks;
    }
    if (hooks.restoreDesktopDepth) hooks.restoreDesktopDepth();
    try {
        WriteErrorReport(text, false);
    } catch (...) {
        // The process ends all the same.
    }
    ::_exit(kFatalExitCode);
}

} // namespace

void SetAutoShutdownHooks(const TAutoShutdownHooks& hooks) {
    std::lock_guard<std::mutex> l(g_lock);
    g_hooks = hooks;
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
        std::lock_guard<std::mutex> l(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void TAutoShutdown::Wait() {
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
        if (StopRequested()) return;
        if (total >= kAutoShutdownSeconds) break;
    }
    std::string (*lastName)() = nullptr;
    {
        std::lock_guard<std::mutex> l(g_lock);
        lastName = g_hooks.lastThreadName;
    }
    onTimeout_(TimeoutText(lastName ? lastName() : std::string()));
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
        w = std::move(g_watchdog);
    }
    if (w) {
        w->RequestStop();
        w->Wait();
    }
}

} // namespace korv
