#pragma once
// Two instruments against a loss of synchronisation between the machines of
// a multiplayer game. Every 20 ticks (at 5, 25, 45 ...) each machine posts
// the check value of its world as an ordinary command line, so that every
// machine compares every player's value for the same tick (the command
// interpreter's synchronisation check). And every tick each machine writes a
// readable snapshot of its world into a ring of the last 10000 lines, which
// is dumped to log channel 11 once a loss is confirmed, so that the logs of
// two machines can be compared line by line. Neither changes the world.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korv::multiplayer {

inline constexpr int32_t kDesyncRingLines = 10000;
inline constexpr int32_t kDesyncLineMax = 160; // longer lines are cut
inline constexpr int32_t kCheckEveryTicks = 20, kCheckAtTick = 5;
inline constexpr int32_t kDesyncLogChannel = 11;
// From this tick on the sides' flags count.
inline constexpr int32_t kCheckSideFlagsAfter = 99;

// The weighted sum: weights run 1, 2, ..., 20, 1, 2, ...; 32-bit, wrapping.
class TCheckAccumulator {
public:
    void Add(int64_t v) {
        if (++weight_ > 20) weight_ = 1;
        sum_ += uint32_t(v) * uint32_t(weight_);
    }
    uint32_t Sum() const { return sum_; }

private:
    uint32_t sum_ = 0;
    int32_t weight_ = 0;
};

int32_t ComputeCheckValue();
// The check command: "<tick>>:<tick>,<slot>,<value>" in zero-padded decimal
// of at least 6, 6, 4 and 10 digits.
std::string CheckCommandLine(int32_t tick, int32_t slot, uint32_t value);
// Posts the check command of the current tick for the own slot.
void SendCheckValue();

// The ring: slots are preallocated, so writing a line allocates nothing.
void AddDesyncLine(std::string_view text);
// The ring's lines from the oldest to the newest (empty slots left out).
std::vector<std::string> DesyncLines();
void ClearDesyncRing();
// Writes the state snapshot of the current tick into the ring.
void WriteStateSnapshot();
// Called by the game tick at its end: in a multiplayer game, the check at
// ticks 5, 25, 45 ..., then the snapshot.
void DesyncTick();
// Writes the ring to log channel 11, oldest line first, and empties it.
void DumpDesyncLog();
// The same through another writer of lines.
void DumpDesyncLogTo(const std::function<void(const std::string&)>& line);

// A test setting: one counted field of this machine's world changes (the
// first placed object's life grows by one), so that its check value differs.
void ChangeOneCountedField();
// A test setting of a game in the window: the change above comes before
// that tick (0: never).
void SetTestDesyncTick(int32_t tick);

// Installs DesyncTick and DumpDesyncLog in the session's hooks, or takes them out.
void InstallDesyncHooks(bool on);

} // namespace korv::multiplayer
