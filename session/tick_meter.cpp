/*
 * Sums milliseconds per series into a ring of columns, one per tick. A column enters the count,
 * total and worst value only when NewColumn closes it, so the running tick is not in the mean.
 */
#include "session/tick_meter.h"

#include <algorithm>

namespace korv::session {

TTickMeter TickMeter;

uint32_t TTickMeter::ColumnTotal(int32_t slot) const {
    uint32_t sum = 0;
    for (uint32_t v : columns_[slot]) sum += v;
    return sum;
}

void TTickMeter::NewColumn() {
    if (open_) {
        const uint32_t total = ColumnTotal(newest_);
        ++ticks_;
        total_ += total;
        worst_ = std::max(worst_, total);
    }
    newest_ = (newest_ + 1) % kColumns;
    columns_[newest_].fill(0);
    open_ = true;
}

void TTickMeter::Add(int32_t series, uint32_t ms) {
    if (series < 0 || series >= kSeries) return;
    if (!open_) NewColumn();
    columns_[newest_][series] += ms;
}

void TTickMeter::Reset() { *this = TTickMeter(); }

uint32_t TTickMeter::Value(int32_t series, int32_t column) const {
    if (series < 0 || series >= kSeries || column < 0 || column >= kColumns) return 0;
    // Adding kColumns keeps the index from going negative: newest_ 2 and column 5 give slot 97.
    return columns_[(newest_ - column + kColumns) % kColumns][series];
}

} // namespace korv::session
