#pragma once
// Running-instance marker and the millisecond tick clock.
#include <cstdint>
#include <string>

namespace korv::platform {

// A marker that a copy of the program is running: a shared flock on the
// lock file <folder>/<name>.lock, held as long as the object lives (and
// released by the system when the process ends, however it ends). A copy
// that finds the file locked by another process notes that another copy was
// running; it is never stopped.
class TRunningMarker {
public:
    TRunningMarker(const std::string& folder, const std::string& name);
    ~TRunningMarker();
    TRunningMarker(const TRunningMarker&) = delete;
    TRunningMarker& operator=(const TRunningMarker&) = delete;

    // True when another process held the marker when this one was taken.
    bool OtherWasRunning() const { return otherWasRunning_; }
    // False when the lock file could not be opened or locked; the program
    // then runs as if it were the only copy.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool otherWasRunning_ = false;
};

// The folder for the marker: $XDG_RUNTIME_DIR when it names a folder,
// otherwise the user folder. Ends in '/'.
std::string RuntimeFolder();

// Takes the process-wide marker `name` in RuntimeFolder() once and keeps it
// until the process ends. Returns whether another copy held it at that time;
// later calls return the same answer.
bool MarkRunningInstance(const std::string& name);

// Milliseconds from an arbitrary start, wrapping at 2^32. Differences of two
// readings are taken in uint32_t.
uint32_t TickCount();
// The same clock as the system's timer tick last set it: behind TickCount
// by less than the tick (a few milliseconds), never ahead, and a third of
// its cost to read. For meters that read the clock thousands of times a
// frame and sum the differences.
uint32_t CoarseTickCount();
// The monotonic high-resolution counter and its ticks per second.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();

} // namespace korv::platform
