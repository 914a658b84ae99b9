#pragma once
// Rate counters of the frame: frames per second over the last full second
// and on average since the start (Step), and a second counter of events per
// full second (Tick; the game ticks, shown as TPS).
#include <cstdint>
#include <functional>

namespace korv {

class TTickTimerSystem {
public:
    // The clock in seconds; a steady clock unless a test gives its own.
    using TClock = std::function<double()>;
    explicit TTickTimerSystem(TClock clock = {});

    // One frame.
    void Step();
    int32_t GetRate() const { return frameRate_; }
    int32_t GetAverageRate() const;

    // One event (unless noCount); returns the running count of this second.
    int32_t Tick(bool noCount = false);
    int32_t Rate() const { return rate_; }

private:
    TClock clock_;
    double start_ = 0;
    double frameSecondStart_ = 0;
    int32_t frameCount_ = 0;
    int32_t frameRate_ = 0;
    int64_t frames_ = 0;
    double lastCount_ = 0;
    int32_t count_ = 0;
    int32_t rate_ = 0;
    double seconds_ = 0;
};

} // namespace korv
