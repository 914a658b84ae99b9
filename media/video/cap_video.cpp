/*
 * Reads timed subtitle lines and draws the one that belongs to a given video frame. The loaders
 * turn lines into entries, and Draw looks up the entry for the frame, lays its text out on a
 * private layer only when the entry changes, and pastes the used part of that layer on the target
 * at every call. The index of the entry laid out last ties these steps together, so loading new
 * lines has to reset it.
 */
#include "media/video/cap_video.h"

#include <algorithm>

#include "core/datafile.h"
#include "core/lang.h"
#include "graphics/colour.h"
#include "graphics/layer_text.h"

namespace korv {

namespace {

// A decimal number; anything that is not a digit (blanks, a sign) is passed
// over, so a damaged field reads as the digits it holds, 0 without any.
int32_t Decimal(const std::u16string& s) {
    int64_t v = 0;
    // Capping after each digit keeps the 64-bit product from overflowing, however long the field
    // is.
    for (char16_t c : s)
        if (c >= u'0' && c <= u'9') v = std::min<int64_t>(v * 10 + (c - u'0'), INT32_MAX);
    return static_cast<int32_t>(v);
}

bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

} // namespace

TCapVideo::TCapVideo() = default;

void TCapVideo::ParseLine(const std::u16string& line, int32_t& start, std::u16string& text, int32_t& end) {
    // The first colon ends the times, so the text may hold colons and commas: "10,50:Yes: go"
    // gives 10, 50 and "Yes: go". A line without a colon leaves start and end as they were;
    // LoadFromLines passes zeros, so such an entry covers no frame.
    const size_t p = line.find(u':');
    if (p == std::u16string::npos) {
        text = u"ERROR";
        return;
    }
    text = line.substr(p + 1);
    const size_t c = line.find(u',');
    const std::u16string head = line.substr(0, p);
    if (c == std::u16string::npos || c > p) {
        start = Decimal(head);
        // With an end of 0 the entry covers no frame from 0 on, so its text is not shown.
        end = 0;
        return;
    }
    start = Decimal(line.substr(0, c));
    end = Decimal(line.substr(c + 1, p - c - 1));
}

void TCapVideo::LoadFromLines(const std::vector<std::u16string>& lines) {
    entries_.clear();
    const size_t n = std::min<size_t>(lines.size(), kMaxSubtitles);
    entries_.resize(n);
    for (size_t i = 0; i < n; ++i) ParseLine(lines[i], entries_[i].start, entries_[i].text, entries_[i].end);
    loaded = true;
    // Without this, a new entry with the same index as the old one would count as already laid
    // out.
    drawn_ = -1;
}

void TCapVideo::LoadFromFile(const std::string& name) {
    entries_.clear();
    loaded = false;
    if (!DataFileExists(name)) return;
    TUnicodeStringList list;
    try {
        list.LoadFromFile(name);
    } catch (const Error&) {
        return;
    }
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < list.Count() && i < kMaxSubtitles; ++i) lines.push_back(list.Get(i));
    LoadFromLines(lines);
}

int32_t TCapVideo::FindEntry(int32_t frame) const {
    // Where entries overlap, the first in the list wins.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].start <= frame && frame < entries_[i].end) return static_cast<int32_t>(i);
    return -1;
}

void TCapVideo::Draw(int32_t frame, tlayer* target) {
    const int32_t index = FindEntry(frame);
    text_ = index < 0 ? std::u16string() : entries_[static_cast<size_t>(index)].text;
    if (index != drawn_) {
        // The layer is made for the first text shown (most videos have no
        // subtitles); a new layer is already colour 0.
        if (layer_) clear_layer(layer_.get(), 0);
        else if (index >= 0) layer_.reset(create_layer(kWidth, kHeight, "titulky"));
        rect_ = {};
        if (index >= 0) {
            ++layouts_;
            std::u16string rest = text_;
            for (int32_t line = 0; line < 4 && !rest.empty(); ++line) {
                std::u16string first = rest, next;
                WrapTextLine(first, next, kWidth - 10);
                rest = next;
                const TRect ext = TextExtent(0, 0, first);
                const int32_t w = ext.Right - ext.Left;
                const int32_t x = kWidth / 2 - w / 2, y = line * 15 + 2;
                LayerTextOut(layer_.get(), x, y, false, 0xFFFF, first);
                const TRect r = {x, y, x + w, y + (ext.Bottom - ext.Top)};
                rect_ = Empty(rect_) ? r : UnionRects(rect_, r);
                if (first.empty()) break;
            }
            // Leaves room for the rim around the glyphs; what reaches past the layer is cut off
            // before pasting.
            rect_ = {rect_.Left - 2, rect_.Top - 2, rect_.Right + 2, rect_.Bottom + 2};
            layer_outline(layer_.get(), 0, RGBToPixel16(80, 80, 80), rect_);
        }
        drawn_ = index;
    }
    if (drawn_ < 0 || target == nullptr) return;
    // On a 640 x 480 target this gives 70 and 413, leaving 5 rows free below.
    const int32_t ox = target->dx / 2 - kWidth / 2, oy = target->dy - kHeight - 5;
    // The rectangle is cut to the layer and to the target.
    TRect src = IntersectRects(rect_, TRect{0, 0, kWidth, kHeight});
    // A target 400 wide makes ox -50, so only columns 50 to 449 of the layer are pasted.
    src = IntersectRects(src, TRect{-ox, -oy, target->dx - ox, target->dy - oy});
    if (Empty(src)) return;
    paste_layer2layer_rect_key(src, layer_.get(), OffsetRectBy(src, ox, oy), target, 0);
}

} // namespace korv
