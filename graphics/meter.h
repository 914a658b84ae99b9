#pragma once
// A per-frame meter: up to six series of measurements over a sliding window
// of frames, drawn as a stacked column chart into a small layer.
#include <cstdint>
#include <vector>

namespace korv {

struct tlayer;

class TMeter {
public:
    static constexpr int32_t kMaxSeries = 6;
    static constexpr uint32_t kMaxValue = 100000;

    TMeter(int32_t width, int32_t height, int32_t seriesCount);
    ~TMeter();
    TMeter(const TMeter&) = delete;
    TMeter& operator=(const TMeter&) = delete;

    // Stores the value (clamped to 0..100000) in the newest column of a series.
    void AddValue(int64_t value, int32_t series);
    // Shifts every series one column towards the oldest end and clears the newest.
    void NextFrame();
    // The total of all series per frame; -1 before the first frame.
    int32_t Average() const;
    // Draws the chart and returns the layer (owned by the meter).
    tlayer* Draw();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Scale() const { return scale_; }
    int32_t SeriesCount() const { return seriesCount_; }
    uint32_t Value(int32_t series, int32_t column) const;
    // Frames counted so far and the sum of every value entered.
    uint32_t FrameCount() const { return frameCount_; }
    uint32_t Total() const { return total_; }
    uint16_t colours[kMaxSeries];

private:
    int32_t width_, height_, scale_ = 1, seriesCount_;
    tlayer* layer_ = nullptr;
    std::vector<std::vector<uint32_t>> columns_;
    std::vector<uint32_t> seriesCounts_, seriesTotals_;
    uint32_t frameCount_ = 0, total_ = 0;
};

} // namespace korv
