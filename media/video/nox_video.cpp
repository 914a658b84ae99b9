/*
 * Turns the bytes of a NOXiX video into frame records and replays them on one 8-bit buffer.
 * LoadFromBytes cuts the data into records and takes the video's size from the first; DrawFrame
 * applies, in order, the records after the last one applied and pastes the buffer through the
 * 16-bit palette. A record changes only the pixels it names, so a frame depends on those before
 * it, and last_ must stay in step with what the buffer holds.
 */
#include "media/video/nox_video.h"

#include <algorithm>
#include <cstring>

#include "core/datafile.h"
#include "graphics/colour.h"

namespace korv {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int32_t I32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The number of whole entries of the given size the data holds, at most the count.
size_t Entries(const TFrame& f, size_t size) {
    // A negative count would turn into a huge size_t in the cast below. With 10 entries of 7 bytes
    // but only 40 bytes of data the result is 40 / 7 = 5.
    if (f.entries <= 0) return 0;
    return std::min(static_cast<size_t>(f.entries), f.data.size() / size);
}

// The 16-bit colours of a palette of 256 entries of 4 bytes (red, green,
// blue, spare).
void PaletteTo16(const uint8_t* palette, uint16_t* out) {
    for (int32_t i = 0; i < 256; ++i, palette += 4) out[i] = RGBToPixel16(palette[0], palette[1], palette[2]);
}

} // namespace

void TFrame::Apply(tlayer256& b) const {
    const size_t total = static_cast<size_t>(b.pitch) * static_cast<size_t>(b.height);
    const size_t row = static_cast<size_t>(b.pitch);
    uint8_t* px = b.pixels;
    const uint8_t* d = data.data();
    switch (kind) {
    case kNxvRaw:
        // Whole groups of 4 bytes are copied, whatever the entry count says: 10 bytes of data set
        // 8 pixels.
        if (data.size() >= 4) std::memcpy(px, d, std::min(data.size() / 4 * 4, total));
        break;
    case kNxvPixels:
        for (size_t i = 0, n = Entries(*this, 4); i < n; ++i) {
            // The low byte is the colour and the upper 24 bits the offset: 0x00012C05 sets pixel
            // 300 to colour 5.
            const uint32_t w = static_cast<uint32_t>(I32(d + 4 * i));
            const size_t o = w >> 8;
            if (o < total) px[o] = static_cast<uint8_t>(w);
        }
        break;
    case kNxvBlocks2:
        for (size_t i = 0, n = Entries(*this, 7); i < n; ++i) {
            const uint8_t* e = d + 7 * i;
            const size_t o = e[0] | e[1] << 8 | static_cast<size_t>(e[2]) << 16;
            // The block's last pixel is at o + row + 1, so o + row + 2 may at most equal the
            // total.
            if (o + row + 2 > total) continue;
            px[o] = e[3], px[o + 1] = e[4], px[o + row] = e[5], px[o + row + 1] = e[6];
        }
        break;
    case kNxvBlocks4:
        for (size_t i = 0, n = Entries(*this, 18); i < n; ++i) {
            const uint8_t* e = d + 18 * i;
            const size_t x = 4u * e[0], y = 4u * e[1];
            if (x + 4 > row || y + 4 > static_cast<size_t>(b.height)) continue;
            for (size_t r = 0; r < 4; ++r) std::memcpy(px + x + (y + r) * row, e + 2 + 4 * r, 4);
        }
        break;
    case kNxvRect: {
        if (entries <= 0 || data.size() < 8) break;
        const int32_t x1 = U16(d), y1 = U16(d + 2), x2 = U16(d + 4), y2 = U16(d + 6);
        if (x2 <= x1 || y2 <= y1 || x2 > b.pitch || y2 > b.height) break;
        const size_t w = static_cast<size_t>(x2 - x1);
        if (8 + w * static_cast<size_t>(y2 - y1) > data.size()) break;
        const uint8_t* s = d + 8;
        for (int32_t y = y1; y < y2; ++y, s += w) std::memcpy(px + static_cast<size_t>(y) * row + x1, s, w);
        break;
    }
    case kNxvRuns: {
        size_t at = 0;
        for (int32_t i = 0; i < entries && at + 6 <= data.size(); ++i) {
            const size_t r = U16(d + at), c = U16(d + at + 2), len = U16(d + at + 4);
            at += 6;
            // at is not past the data's end here, so the subtraction cannot wrap. A run cut short
            // ends the record, as nothing whole can follow it.
            if (len > data.size() - at) break;
            const size_t o = r * row + c;
            if (r < static_cast<size_t>(b.height) && o + len <= total) std::memcpy(px + o, d + at, len);
            // A run outside the buffer is still stepped over, so that the next header is read from
            // the right place.
            at += len;
        }
        break;
    }
    default: break;
    }
}

void TNoxVideo::Clear() {
    last_ = -1;
    width = height = 0;
    frames_.clear();
}

void TNoxVideo::AddFrame(TFrame frame) {
    if (frames_.empty()) width = frame.width, height = frame.height;
    frames_.push_back(std::move(frame));
}

void TNoxVideo::LoadFromFile(const std::string& name) {
    Clear();
    loaded = false;
    const std::optional<TDataBlock> file = LoadDataFile(name);
    if (!file) return;
    LoadFromBytes(file->data(), file->size());
}

bool TNoxVideo::LoadFromBytes(const uint8_t* data, size_t size) {
    Clear();
    loaded = false;
    if (size < 4 + 1024) return false;
    const int32_t n = I32(data);
    std::memcpy(palette, data + 4, 1024);
    PaletteTo16(palette, palette16);
    size_t at = 4 + 1024;
    for (int32_t i = 0; i < n; ++i) {
        if (size - at < 4) break;
        const int32_t s = I32(data + at);
        at += 4;
        // s leaves out its own 4 bytes but counts the 20 fixed ones: s = 30 leaves room for up to
        // 10 bytes of data.
        if (s < 20 || static_cast<size_t>(s) > size - at) break;
        const uint8_t* r = data + at;
        const int32_t len = I32(r + 16);
        if (len < 0 || len > s - 20) break;
        TFrame f;
        f.lead1 = U16(r), f.lead2 = U16(r + 2), f.width = U16(r + 4), f.height = U16(r + 6);
        f.kind = U16(r + 8), f.spare = U16(r + 10), f.entries = I32(r + 12);
        f.data.assign(r + 20, r + 20 + len);
        // Only the first record's size is checked, because it alone sets the video's size.
        if (frames_.empty() && (f.width == 0 || f.height == 0 || f.width > kMaxVideoSide || f.height > kMaxVideoSide))
            break;
        AddFrame(std::move(f));
        at += static_cast<size_t>(s);
    }
    loaded = !frames_.empty();
    return loaded;
}

void TNoxVideo::DrawFrame(int32_t n, tlayer* target) {
    if (n < 0 || n >= FrameCount() || target == nullptr) return;
    if (buffer_ && (buffer_->width != width || buffer_->height != height)) buffer_.reset();
    if (!buffer_) {
        buffer_.reset(create_layer256(width, height, "NOXiX video layer"));
        std::memset(buffer_->pixels, 0, static_cast<size_t>(buffer_->pitch) * static_cast<size_t>(height));
        last_ = -1;
    }
    // Records cannot be undone, so going back replays from the first: after frame 4, frame 7
    // applies 5 to 7, while frame 2 applies 0 to 2.
    if (n < last_) last_ = -1;
    for (int32_t i = last_ + 1; i <= n; ++i) frames_[static_cast<size_t>(i)].Apply(*buffer_);
    last_ = n;
    paste_layer2562layer(buffer_.get(), target, palette16);
}

} // namespace korv
