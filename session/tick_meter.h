#pragma once
// The tick meter: per tick, the milliseconds of the script and AI part
// (series 0), of the rest of the tick (1) and of the two parts of order
// execution the per-unit pass measures (2 and 3). It keeps the last
// kColumns ticks and, since its last reset, the count, the mean and the
// worst of the whole tick. It only watches: nothing of the game reads it.
#include <array>
#include <cstdint>

namespace korv::session {

class TTickMeter {
public:
    static constexpr int32_t kSeries = 4;
    static constexpr int32_t kColumns = 100;

    // Closes the running column (it enters the figures) and opens a new one.
    void NewColumn();
    void Add(int32_t series, uint32_t ms);
    void Reset();

    // Column 0 is the running one, 1 the one before, ...; 0 past the history.
    uint32_t Value(int32_t series, int32_t column) const;
    // Closed columns since the reset, their mean and their worst total.
    int64_t Ticks() const { return ticks_; }
    double MeanMs() const { return ticks_ > 0 ? static_cast<double>(total_) / static_cast<double>(ticks_) : 0.0; }
    uint32_t WorstMs() const { return worst_; }

private:
    uint32_t ColumnTotal(int32_t slot) const;
    std::array<std::array<uint32_t, kSeries>, kColumns> columns_{};
    int32_t newest_ = 0;
    bool open_ = false;
    int64_t ticks_ = 0;
    uint64_t total_ = 0;
    uint32_t worst_ = 0;
};
extern TTickMeter TickMeter;

} // namespace korv::session
