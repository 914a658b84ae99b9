#pragma once
// Video subtitles (.wri beside a video): lines "start,end:text" giving the
// text shown over the frames start <= frame < end, drawn white with a grey
// rim at the bottom centre of the picture. A file keeps its first 500 entries.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/layer.h"

namespace korv {

inline constexpr int32_t kMaxSubtitles = 500;

struct TCapEntry {
    int32_t start = 0, end = 0;
    std::u16string text;
};

class TCapVideo {
public:
    static constexpr int32_t kWidth = 500, kHeight = 62;
    TCapVideo();
    void LoadFromFile(const std::string& name);
    // Parses the lines as the file's (the first 500 are kept).
    void LoadFromLines(const std::vector<std::u16string>& lines);
    static void ParseLine(const std::u16string& line, int32_t& start, std::u16string& text, int32_t& end);
    int32_t FindEntry(int32_t frame) const;
    void Draw(int32_t frame, tlayer* target);

    bool loaded = false;
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    const std::vector<TCapEntry>& Entries() const { return entries_; }
    const std::u16string& CurrentText() const { return text_; }
    int32_t DrawnIndex() const { return drawn_; }
    // How many times a text was laid out (a new entry came up).
    int32_t Layouts() const { return layouts_; }
    // The layer the texts are laid out on; none before the first text is drawn.
    const tlayer* Layer() const { return layer_.get(); }
    const TRect& DrawnRect() const { return rect_; }

private:
    TLayerPtr layer_;
    int32_t drawn_ = -1;
    int32_t layouts_ = 0;
    std::u16string text_;
    TRect rect_{};
    std::vector<TCapEntry> entries_;
};

} // namespace korv
