/*
 * Keeps a scrolling chart of stacked bars, the newest column at the right. AddValue writes into
 * that column, NextFrame moves the columns left to open the next, and Draw rescales and paints
 * them. The totals behind Average also cover columns that have scrolled away. Draw hands out the
 * meter's own layer, which the destructor frees.
 */
#include "graphics/meter.h"

#include <algorithm>
#include <string>

#include "graphics/colour.h"
#include "graphics/layer.h"
#include "platform/error.h"

namespace korv {

TMeter::TMeter(int32_t width, int32_t height, int32_t seriesCount)
    : width_(std::clamp(width, 1, 65536)), height_(std::max(height, 1)),
      seriesCount_(std::clamp(seriesCount, 0, kMaxSeries)) {
    static const uint8_t kColours[kMaxSeries][3] = {{0, 50, 255},    {30, 255, 30},    {255, 0, 130},
                                                    {255, 30, 255},  {255, 255, 255},  {255, 255, 0}};
    for (int i = 0; i < kMaxSeries; ++i) colours[i] = RGBToPixel16(kColours[i][0], kColours[i][1], kColours[i][2]);
    layer_ = create_layer(width_ + 3, height_, "drawmeter");
    columns_.assign(static_cast<size_t>(seriesCount_), std::vector<uint32_t>(static_cast<size_t>(width_), 0));
    seriesCounts_.assign(static_cast<size_t>(seriesCount_), 0);
    seriesTotals_.assign(static_cast<size_t>(seriesCount_), 0);
}

TMeter::~TMeter() { free_layer(layer_); }

void TMeter::AddValue(int64_t value, int32_t series) {
    if (series < 0 || series >= seriesCount_)
        throw Error("TMeter.AddValue: series " + std::to_string(series) + " out of range");
    const uint32_t v = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, kMaxValue));
    const size_t s = static_cast<size_t>(series);
    // Subtracting first keeps the test from wrapping, and testing before the writes leaves the
    // meter unchanged when it throws.
    if (seriesTotals_[s] > UINT32_MAX - v || total_ > UINT32_MAX - v) throw Error("TMeter.AddValue: total overflow");
    columns_[s].back() = v;
    ++seriesCounts_[s];
    seriesTotals_[s] += v;
    total_ += v;
}

void TMeter::NextFrame() {
    for (auto& col : columns_) {
        std::move(col.begin() + 1, col.end(), col.begin());
        col.back() = 0;
    }
    ++frameCount_;
}

// The sum of all series per NextFrame, rounded down, or -1 before the first.
int32_t TMeter::Average() const {
    if (frameCount_ == 0) return -1;
    return static_cast<int32_t>(total_ / frameCount_);
}

uint32_t TMeter::Value(int32_t series, int32_t column) const {
    if (series < 0 || series >= seriesCount_ || column < 0 || column >= width_) return 0;
    return columns_[static_cast<size_t>(series)][static_cast<size_t>(column)];
}

tlayer* TMeter::Draw() {
    int64_t mx = 0;
    for (int32_t x = 0; x < width_; ++x) {
        int64_t sum = 0;
        for (const auto& col : columns_) sum += col[static_cast<size_t>(x)];
        mx = std::max(mx, sum);
    }
    // Height 100 and a tallest sum of 250 give 250 / 100 + 1 = 3; the bar's top is then 83 rows
    // above the bottom row and fits.
    scale_ = mx < height_ ? 1 : static_cast<int32_t>(mx / height_ + 1);
    kill_old_cliper(layer_);
    clear_layer(layer_, 0);
    for (int32_t y = 0; y < height_; ++y)
        layer_->Row(y)[width_ + 1] = (static_cast<int64_t>(y) * scale_ / 10) % 2 == 0 ? 0xFFFF : 0;
    for (int32_t x = 0; x < width_; ++x) {
        int64_t s = 0;
        for (int32_t k = 0; k < seriesCount_; ++k) {
            const int64_t v = columns_[static_cast<size_t>(k)][static_cast<size_t>(x)];
            if (v == 0) continue;
            // At scale 1 and height 100, a first value of 5 fills rows 95 to 99 and a following 3
            // fills rows 92 to 94.
            const int64_t top = height_ - 1 - (s + v - 1) / scale_;
            const int64_t bottom = height_ - 1 - s / scale_;
            for (int64_t y = std::max<int64_t>(top, 0); y <= bottom; ++y)
                layer_->Row(static_cast<int32_t>(y))[x] = colours[k];
            s += v;
        }
    }
    // Marks the level of about height_ units: row 0 at scale 1, row 67 at scale 3 and height 100.
    const int32_t line = std::min(height_ - height_ / scale_, height_ - 1);
    std::fill_n(layer_->Row(line), width_, static_cast<uint16_t>(0xFFFF));
    return layer_;
}

} // namespace korv
