/*
 * Turns elapsed time into a number of game ticks for each frame. Frame settles a pending clock
 * restart, sleeps while the clock is too far ahead, then loops: wait for the network in
 * multiplayer, run a tick, scroll the view, compare clocks. It reaches the game only through the
 * hooks, and TPaceCount tallies the results handed to it.
 */
#include "gameui/game_pacing.h"

#include "session/clock_text.h"

#include <cstdio>

namespace korv::gameui {

namespace {
constexpr int32_t kPausedScrollMs = 28;
constexpr int32_t kStartTicks = 3;

// a < b on the wrapping clock.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
} // namespace

TFrameResult TGamePacer::Frame(TPacingHooks& hooks, const TPacingSettings& s, bool paused) {
    TFrameResult r;
    if (paused) ResyncTiming = true;
    if (ResyncTiming) {
        NextTickTime = hooks.Now();
        // Paused, the clock restarts again at the first frame that runs, so
        // that however long the last paused frame took, no burst follows.
        ResyncTiming = paused;
    }
    if (paused) {
        hooks.ScrollView(kPausedScrollMs);
        return r;
    }
    // Sleep while the clock is more than one (previous) interval ahead.
    while (Before(hooks.Now(), NextTickTime - static_cast<uint32_t>(TickInterval))) hooks.Sleep1();
    // Restarting here discards the lag left by the previous frame, so slow early ticks cause no
    // burst.
    if (hooks.TickCounter() <= kStartTicks) {
        NextTickTime = hooks.Now();
        CatchUpCount = 0;
    }
    TickInterval = s.multiplayer ? s.session_tick_interval : s.timing_demo ? 1 : session::TickIntervalMs(s.game_speed);
    for (;;) {
        const uint32_t t = hooks.Now();
        if (s.multiplayer && !hooks.WaitForTick()) break;
        const uint32_t waited = hooks.Now() - t;
        TickWaitTotal += waited;
        // Time spent waiting for the network moves the clock too, so it does not count as lag: an
        // interval of 50 and a wait of 30 advance it by 80.
        NextTickTime += static_cast<uint32_t>(TickInterval) + waited;
        ++r.ticks;
        if (hooks.RunTick()) {
            r.finished = true;
            CatchUpCount = 0;
            return r;
        }
        if (s.multiplayer) {
            // Backlog ticks leave NextTickTime alone and skip the scroll and AfterTick; a failed
            // wait ends only this inner loop.
            while (hooks.QueuedTickCount() > kMaxQueuedTicks) {
                if (!hooks.WaitForTick()) break;
                ++r.ticks;
                if (hooks.RunTick()) {
                    r.finished = true;
                    CatchUpCount = 0;
                    return r;
                }
            }
        }
        hooks.ScrollView(TickInterval);
        hooks.AfterTick();
        if (Before(hooks.Now(), NextTickTime) || s.timing_demo) break;
        ++CatchUpCount;
        // With a limit of 15, the sixteenth tick in a row that ends late drops the lag; a limit of
        // 0 or below drops it after the first.
        if (s.max_catch_up < 0 || CatchUpCount > s.max_catch_up) {
            NextTickTime = hooks.Now();
            r.lag_dropped = true;
            break;
        }
    }
    CatchUpCount = 0;
    return r;
}

void TPaceCount::Count(const TFrameResult& frame, uint32_t real_ms) {
    if (frames == 0) first_ms = real_ms;
    last_ms = real_ms;
    ++frames;
    ticks += frame.ticks;
    if (frame.ticks == 0) ++none;
    else if (frame.ticks == 1) ++one;
    else ++more;
    if (frame.ticks > most) most = frame.ticks;
}

double TPaceCount::FramesPerSecond() const {
    const uint32_t span = last_ms - first_ms;
    // Counts the gaps between frames: 61 frames over 1000 ms give 60.0.
    return frames < 2 || span == 0 ? 0.0 : double(frames - 1) * 1000.0 / double(span);
}

std::string TPaceCount::Text() const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%lld frames ran %lld ticks: %lld without a tick, %lld with one, %lld with more (at most %d); "
                  "%.1f frames a second",
                  static_cast<long long>(frames), static_cast<long long>(ticks), static_cast<long long>(none),
                  static_cast<long long>(one), static_cast<long long>(more), most, FramesPerSecond());
    return text;
}

} // namespace korv::gameui
