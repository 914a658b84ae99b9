/*
 * Keeps two separate rates on one clock: Step counts frames and Tick counts events, each
 * publishing its count once a second has passed.
 */
#include "graphics/tick_timer.h"

#include <chrono>

namespace korv {

TTickTimerSystem::TTickTimerSystem(TClock clock) : clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    start_ = frameSecondStart_ = lastCount_ = clock_();
}

void TTickTimerSystem::Step() {
    const double now = clock_();
    ++frames_;
    ++frameCount_;
    if (now - frameSecondStart_ >= 1.0) {
        frameRate_ = frameCount_;
        frameCount_ = 0;
        // The next second starts at this frame, so time beyond one second is dropped, unlike in
        // Tick.
        frameSecondStart_ = now;
    }
}

int32_t TTickTimerSystem::GetAverageRate() const {
    const double elapsed = clock_() - start_;
    return elapsed > 0 ? static_cast<int32_t>(static_cast<double>(frames_) / elapsed) : 0;
}

int32_t TTickTimerSystem::Tick(bool noCount) {
    const double now = clock_();
    seconds_ += now - lastCount_;
    lastCount_ = now;
    if (!noCount) ++count_;
    if (seconds_ >= 1) {
        seconds_ -= 1;
        rate_ = count_;
        count_ = 0;
        // From zero, a gap of 1.2 s carries 0.2 over, while 2.5 s leaves 1.5, which is dropped.
        if (seconds_ >= 1) seconds_ = 0;
    }
    return count_;
}

} // namespace korv
