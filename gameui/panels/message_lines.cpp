/*
 * Keeps a short stack of timed texts and one hint text, and puts both on labels. A new message
 * enters at slot 0 of MessageLines with a deadline; UpdateMessageLabel later turns one slot into a
 * placed label and empties the slot once its time is over. The hint goes straight to its label,
 * and only its deadline is kept in MessageLines, for ExpireCommPanelHint to check.
 */
#include "gameui/panels/message_lines.h"

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/message_log.h"
#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/label.h"

namespace korv::gameui {

TMessageLines MessageLines;
TDXLabel* HintLineLabel = nullptr;

namespace {
constexpr int16_t kLineTextFlags = 14;
constexpr int32_t kLineLeft = 15, kLineWidth = 450;

// The top of the hint line: its UI parameter, lower on screens taller than the 768 of the layout.
int32_t HintLineTop() {
    int32_t top = GetUIParameter("CommPanelHint").rows[static_cast<size_t>(InterfaceKind) % 10].y;
    // At 1280 x 1024 the line sits 256 pixels below its layout row; up to 1024 wide it keeps the
    // row's y.
    if (ScreenWidth > 1024) top += ScreenHeight - 768;
    return top;
}
} // namespace

uint32_t MessageLineColour(int32_t kind) {
    static constexpr uint32_t kColours[8] = {0x4080FF, 0xFFFF80, 0xE04040, 0x80FFFF,
                                             0xFFC040, 0xFF80FF, 0x40FF40, 0xE0E0E0};
    return kind >= 21 && kind <= 28 ? kColours[kind - 21] : 0x8C8663;
}

void ShowMessageLine(const std::u16string& text, int32_t kind) {
    TMessageLines& m = MessageLines;
    // Runs from the oldest slot down so that each line is copied before its own slot is
    // overwritten; going upwards would fill the whole stack with slot 0.
    for (int32_t i = kMessageLines - 1; i > 0; --i) m.lines[i] = m.lines[i - 1];
    if (m.count < kMessageLines) ++m.count;
    m.lines[0] = {Utf16ToCp1252(text), kind, HintClock() + kMessageLineMs};
    AddLogMessage(nullptr, text, 0, 0, 0, 0);
    CallMessageHook(Utf16ToCp1252(text));
}

void ClearMessageLines() { MessageLines = TMessageLines{}; }

// running_height carries the stack's height from call to call, so labels must be updated from the
// newest line up. With a font height of 14, a one-line text takes 16 pixels and a two-line text
// above it 32, putting their tops 16 and 48 above the hint line. An empty slot takes no height.
void UpdateMessageLabel(TDXLabel* label, TChatLogData& line, int32_t& running_height, bool window_visible,
                        uint32_t now) {
    if (label == nullptr) return;
    if (line.text.empty()) {
        if (window_visible) label->Hide();
        return;
    }
    label->UseColorEntries = false;
    label->TextFlags = kLineTextFlags;
    label->TextColor = static_cast<int32_t>(MessageLineColour(line.kind));
    label->HighlightColor = 0;
    label->OutlineColor = 0;
    const std::u16string text = Cp1252ToUtf16(line.text);
    int32_t widest = 0, lines = 1;
    if (const TDXFont* font = label->Canvas->font) lines = font->WrapText(text, kLineWidth, widest);
    const int32_t height = (FontHeight(label->Canvas->font) + 2) * lines;
    running_height += height;
    // The caption first: a wrapping label sizes itself on a new text.
    label->SetCaption(text);
    label->SetBounds(kLineLeft, HintLineTop() - running_height, widest, height);
    // The signed difference stays right when the millisecond clock wraps: expiry 5 at clock
    // 0xFFFFFFFB still leaves 10 ms.
    if (static_cast<int32_t>(line.expiry - now) > 0) {
        if (!label->Visible) MessageLines.changed = true;
        label->Show();
    } else {
        if (label->Visible) MessageLines.changed = true;
        label->Hide();
        line.text.clear();
    }
}

void ShowCommPanelHint(const std::u16string& text, int32_t ms) {
    TMessageLines& m = MessageLines;
    if (text.empty()) {
        m.hint_expiry = 0;
        if (HintLineLabel != nullptr) HintLineLabel->Hide();
        return;
    }
    m.hint_expiry = ms == 0 ? 0 : HintClock() + static_cast<uint32_t>(ms);
    TDXLabel* l = HintLineLabel;
    if (l == nullptr) return;
    l->UseColorEntries = false;
    l->TextFlags = kLineTextFlags;
    l->TextColor = 0xDFDFDF;
    l->HighlightColor = 0xFF0000;
    l->OutlineColor = 0;
    const tuiparamrow& row = GetUIParameter("CommPanelHint").rows[static_cast<size_t>(InterfaceKind) % 10];
    // The width has to be in place before the caption, which may make the label wrap and size
    // itself; the second call then fixes the height at three lines plus 2 pixels, 44 for a font
    // height of 14.
    l->SetBounds(row.x, HintLineTop(), ScreenWidth - row.width, 0);
    l->SetCaption(text);
    l->SetBounds(row.x, HintLineTop(), ScreenWidth - row.width, FontHeight(l->Canvas->font) * 3 + 2);
    l->Show();
}

void ExpireCommPanelHint(uint32_t now) {
    TMessageLines& m = MessageLines;
    if (m.hint_expiry == 0 || static_cast<int32_t>(now - m.hint_expiry) < 0) return;
    m.hint_expiry = 0;
    if (HintLineLabel != nullptr) HintLineLabel->Hide();
}

void ShowSideMessageText(const std::u16string& text, int32_t ms, int32_t pass_on) {
    ShowCommPanelHint(text, ms);
    if (pass_on != 0) CallMessageHook(Utf16ToCp1252(text));
}

} // namespace korv::gameui
