#pragma once
// NOXiX cut-scene video (.NXV): a palette and a list of frame records, each
// one chunk that sets some pixels of an 8-bit frame buffer. A frame is shown
// by applying the records up to it and drawing the buffer through the
// palette into a 16-bit layer. Video files come from mods too, so every
// record is checked against the file and every chunk entry against its data
// and the buffer; an entry that does not fit is skipped, a record that does
// not fit the file ends the video there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/layer.h"

namespace korv {

// The largest width or height a video may have.
inline constexpr int32_t kMaxVideoSide = 4096;

enum : uint16_t { kNxvRaw = 0, kNxvPixels = 2, kNxvBlocks2 = 3, kNxvBlocks4 = 4, kNxvRect = 8, kNxvRuns = 9 };

struct TFrame {
    uint16_t lead1 = 0, lead2 = 0;
    uint16_t width = 0, height = 0;
    uint16_t kind = 0;
    uint16_t spare = 0;
    int32_t entries = 0;
    std::vector<uint8_t> data;

    // Applies the record to the buffer by its kind.
    void Apply(tlayer256& buffer) const;
};

class TNoxVideo {
public:
    TNoxVideo() = default;
    TNoxVideo(const TNoxVideo&) = delete;
    TNoxVideo& operator=(const TNoxVideo&) = delete;

    // Reads the file through the data paks; a missing file leaves the video
    // empty and not loaded.
    void LoadFromFile(const std::string& name);
    // Parses a whole file held in memory. False (and not loaded) when even
    // the header does not fit or the first frame's size is 0 or too large.
    bool LoadFromBytes(const uint8_t* data, size_t size);
    void Clear();
    void AddFrame(TFrame frame);
    int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
    // Draws frame n into the 16-bit layer at its origin; n outside the
    // frames draws nothing.
    void DrawFrame(int32_t n, tlayer* target);

    int32_t width = 0, height = 0;
    bool loaded = false;
    uint8_t palette[1024] = {};
    uint16_t palette16[256] = {};
    const tlayer256* Buffer() const { return buffer_.get(); }
    int32_t LastApplied() const { return last_; }
    const std::vector<TFrame>& Frames() const { return frames_; }

private:
    std::vector<TFrame> frames_;
    TLayer256Ptr buffer_;
    int32_t last_ = -1;
};

} // namespace korv
