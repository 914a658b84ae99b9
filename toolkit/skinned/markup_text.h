#pragma once
// The markup of list rows, captions and chat lines: "#<digits> " moves the
// next run to an x position, "#<digits>C " (a "C" or "c" anywhere in the
// code) sets the colour of the following runs, a code without digits ends
// the text, and "{...}" is hidden (a key the row carries). Runs are drawn
// where the last position code put them; they do not advance by their width.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct TMarkupRun {
    int32_t X = 0;
    uint32_t Color = 0;
    std::u16string Text;
    friend bool operator==(const TMarkupRun&, const TMarkupRun&) = default;
};

// The runs to draw, starting in the given colour at x 0; empty runs are left out.
std::vector<TMarkupRun> ParseMarkup(const std::u16string& text, uint32_t color);
// The text without its codes and without the braces (the text inside braces stays).
std::u16string MarkupPlainText(const std::u16string& text);

} // namespace korv
