#pragma once
// The shut-down watchdog: from the quit request to the end of the clean-up a
// thread watches the clock; if closing takes five seconds or more it writes
// an error report naming the thread that was being stopped and ends the
// process at once.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace korv {

// The worker thread that the window is stopping during shut-down ("MouseThr",
// "MSThread", "IRCThread"; empty at start). The main thread sets it while the
// watchdog may read it, so it is kept under a lock.
std::string LastThreadName();
void SetLastThreadName(const std::string& name);

// Restores the desktop's colour depth before the watchdog writes its report;
// the display installs it. Nothing happens while none is installed.
using TRestoreDesktopDepthHook = void (*)();
void SetRestoreDesktopDepthHook(TRestoreDesktopDepthHook hook);

constexpr double kAutoShutdownSeconds = 5.0;

class TAutoShutdown {
public:
    // step: seconds since the previous call; onTimeout: gets the report text.
    using TStep = std::function<double()>;
    using TTimeout = std::function<void(const std::string& text)>;
    TAutoShutdown(TStep step, TTimeout onTimeout);
    ~TAutoShutdown(); // asks to stop and waits
    TAutoShutdown(const TAutoShutdown&) = delete;
    TAutoShutdown& operator=(const TAutoShutdown&) = delete;

    void Start();
    void RequestStop();
    void Wait();
    bool StopRequested() const;

    // The text of the report: "AutoShutdown: Korvath has taken too long to
    // shutdown. " followed by "Last thread was " and the name, when there is one.
    static std::string TimeoutText(const std::string& lastThreadName);

private:
    void Execute();
    TStep step_;
    TTimeout onTimeout_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// The quit request starts the watchdog; the end of the clean-up stops it.
void StartAutoShutdown();
void StopAutoShutdown();

} // namespace korv
