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

// What the watchdog needs from the layers above: the name of the worker
// thread being stopped (LastThreadName) and the restoring of the desktop's
// colour depth. Either may be left empty.
struct TAutoShutdownHooks {
    std::string (*lastThreadName)() = nullptr;
    void (*restoreDesktopDepth)() = nullptr;
};
void SetAutoShutdownHooks(const TAutoShutdownHooks& hooks);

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
