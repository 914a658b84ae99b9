/*
 * Turns marked-up text into runs to draw, or into plain text. Both functions read a '#' code
 * through ReadCode and go on after its closing blank, but they part ways on the rest: ParseMarkup
 * stops at a code without digits and drops braced text, while MarkupPlainText skips such a code
 * and keeps what the braces hold.
 */
#include "toolkit/skinned/markup_text.h"

#include <limits>

namespace korv {

namespace {

// The code starting at text[i] == '#': its end (the blank, or the text's end),
// whether it holds digits, its number (saturated) and whether it names a colour.
struct TCode {
    size_t end = 0;
    bool digits = false, colour = false;
    int64_t number = 0;
};

// Digits are gathered across other characters, so "#1x2 " reads as 12. Without a blank, end is
// text.size() and the caller's loop stops after its own step.
TCode ReadCode(const std::u16string& text, size_t i) {
    TCode c;
    size_t j = i + 1;
    for (; j < text.size() && text[j] != u' '; ++j) {
        const char16_t ch = text[j];
        if (ch >= u'0' && ch <= u'9') {
            c.digits = true;
            // Growth stops once the number reaches the int32 limit, so the last step stays far
            // inside int64 and the clamp below finishes the job.
            if (c.number < std::numeric_limits<int32_t>::max()) c.number = c.number * 10 + (ch - u'0');
        } else if (ch == u'C' || ch == u'c') {
            c.colour = true;
        }
    }
    if (c.number > std::numeric_limits<int32_t>::max()) c.number = std::numeric_limits<int32_t>::max();
    c.end = j;
    return c;
}

} // namespace

std::vector<TMarkupRun> ParseMarkup(const std::u16string& text, uint32_t color) {
    std::vector<TMarkupRun> runs;
    TMarkupRun run{0, color, {}};
    // Only the text is cleared; position and colour carry over. "#10 ab#255C cd" gives "ab" and
    // "cd" both at x 10, the second in colour 255.
    const auto flush = [&] {
        if (!run.Text.empty()) runs.push_back(run);
        run.Text.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'{') {
            const size_t close = text.find(u'}', i + 1);
            // An unclosed brace hides the rest; the run gathered before it is still flushed below.
            if (close == std::u16string::npos) break;
            i = close;
        } else if (ch == u'#') {
            const TCode code = ReadCode(text, i);
            flush();
            if (!code.digits) return runs;
            if (code.colour) run.Color = static_cast<uint32_t>(code.number);
            else run.X = static_cast<int32_t>(code.number);
            i = code.end; // the blank ends the code and is not shown
        } else {
            run.Text += ch;
        }
    }
    flush();
    return runs;
}

std::u16string MarkupPlainText(const std::u16string& text) {
    std::u16string plain;
    bool hidden = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'{') {
            hidden = true;
        } else if (ch == u'}') {
            hidden = false;
        } else if (ch == u'#' && !hidden) {
            // Inside braces a '#' is ordinary text and is copied.
            i = ReadCode(text, i).end;
        } else {
            plain += ch;
        }
    }
    return plain;
}

} // namespace korv
