#pragma once
// How many game ticks one frame runs. The pacing clock (NextTickTime) runs
// ahead of the system clock by the ticks already run; a frame sleeps while
// it is more than one tick ahead, then runs ticks until it has caught up,
// at most MaxCatchUp + 1 of them (the multiplayer backlog aside) before the
// remaining lag is dropped. Pacing decides only how many ticks run, never
// what a tick does: everything a tick changes goes through GameTick.
//
// Times are milliseconds of a 32-bit system clock; every comparison is
// made on the unsigned difference, so the clock may wrap.
#include <cstdint>
#include <string>

namespace korv::gameui {

inline constexpr int32_t kDefaultGameSpeed = 4;
inline constexpr int32_t kDefaultMaxCatchUp = 15;
// Multiplayer: more ticks than this waiting in the queue after a tick are run at once.
inline constexpr int32_t kMaxQueuedTicks = 20;

// What a frame's tick loop needs of the clock, the session and the network.
class TPacingHooks {
public:
    virtual ~TPacingHooks() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep1() = 0;
    // One game tick; true when it finished the game.
    virtual bool RunTick() = 0;
    // The game tick counter (the clock restarts while it is at most 3).
    virtual int32_t TickCounter() = 0;
    virtual void ScrollView(int32_t ms) = 0;
    // Once per tick after the tick ran (the statistics counter, the hidden system cursor).
    virtual void AfterTick() {}
    // Multiplayer only: waits for the next network tick; false when it did not come.
    virtual bool WaitForTick() { return true; }
    virtual int32_t QueuedTickCount() { return 0; }
};

struct TPacingSettings {
    int32_t game_speed = kDefaultGameSpeed;
    int32_t max_catch_up = kDefaultMaxCatchUp;
    bool timing_demo = false;
    bool multiplayer = false;
    int32_t session_tick_interval = 0; // multiplayer: ms per network tick
};

struct TFrameResult {
    int32_t ticks = 0;       // ticks run by GameTick in this frame
    bool finished = false;   // a tick finished the game; the frame ends there
    bool lag_dropped = false;
};

// How the frames of one game paced it: the frames that ran the game, how
// many of them ran no tick, one tick or more, and the real milliseconds from
// the first such frame to the last (the frames per second a player saw).
struct TPaceCount {
    int64_t frames = 0, ticks = 0, none = 0, one = 0, more = 0;
    int32_t most = 0;
    uint32_t first_ms = 0, last_ms = 0;

    void Reset() { *this = TPaceCount{}; }
    void Count(const TFrameResult& frame, uint32_t real_ms);
    // Frames per second over the counted frames (0 with fewer than two).
    double FramesPerSecond() const;
    // "<frames> frames ran <ticks> ticks: <none> without a tick, <one> with
    // one, <more> with more (at most <most>); <fps> frames a second".
    std::string Text() const;
};

class TGamePacer {
public:
    uint32_t NextTickTime = 0;
    int32_t TickInterval = 0;
    int32_t CatchUpCount = 0;
    bool ResyncTiming = true; // the first frame starts the clock
    int64_t TickWaitTotal = 0;

    // Restarts the pacing clock at the next frame (a new game, a pause).
    void Resync() { ResyncTiming = true; }
    // The tick part of one frame. While paused no tick runs and the view
    // scrolls by 28 ms; the clock restarts so that no burst follows.
    TFrameResult Frame(TPacingHooks& hooks, const TPacingSettings& settings, bool paused);
};

} // namespace korv::gameui
