/*
 * Wraps script lines and dialogue into pieces for the overlays of the installed screen hook, and
 * adds noise to a picture. Both drawing functions take their texts from the hook, pass them
 * through WrapOverlayLines and then set the full range of overlays, so text left from an earlier
 * call is replaced. ApplyRadioNoise stands apart and changes the picture's own pixels, row by row.
 */
#include "view/overlays/message_lines.h"

#include <algorithm>

#include "graphics/colour.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"
#include "view/overlays/overlay_screen.h"
#include "view/presentation_random.h"

namespace korv {

namespace {

TOverlayScreenHook g_no_screen;
TOverlayScreenHook* g_screen = &g_no_screen;

} // namespace

TOverlayScreenHook& OverlayScreenHook() { return *g_screen; }
// The hook is not owned and must stay alive while installed; null puts the default one back, so
// g_screen never becomes null.
void SetOverlayScreenHook(TOverlayScreenHook* hook) { g_screen = hook != nullptr ? hook : &g_no_screen; }

std::vector<std::u16string> WrapOverlayLines(const std::vector<std::u16string>& lines, int32_t width, int32_t max,
                                             const std::u16string& prefix) {
    std::vector<std::u16string> out;
    for (const std::u16string& line : lines) {
        if (line.empty()) continue;
        std::u16string text = prefix + line;
        while (!text.empty() && static_cast<int32_t>(out.size()) < max) {
            std::u16string rest;
            WrapTextLine(text, rest, width);
            if (text.empty() && !rest.empty()) { // a word wider than the line: keep it whole
                text.swap(rest);
                // With rest cleared, the long piece ends this line; otherwise the same text could
                // come round again until max is reached.
                rest.clear();
            }
            out.push_back(text);
            // The prefix is put on again because each piece goes to an overlay of its own.
            text = rest.empty() ? rest : prefix + rest;
        }
    }
    return out;
}

void DrawMessageLines(tlayer* /*layer*/) {
    TOverlayScreenHook& s = *g_screen;
    std::vector<std::u16string> lines = s.DisplayLines();
    if (static_cast<int32_t>(lines.size()) > kMessageOverlays) lines.resize(kMessageOverlays);
    const std::vector<std::u16string> pieces = WrapOverlayLines(lines, kMessageWrapWidth, kMessageOverlays, u"^FFFFFF");
    for (int32_t i = 0; i < kMessageOverlays; ++i)
        s.SetMessageOverlay(i, i < static_cast<int32_t>(pieces.size()) ? pieces[static_cast<size_t>(i)] : u"");
}

void DrawDialogueSubtitle(tlayer* /*layer*/) {
    TOverlayScreenHook& s = *g_screen;
    const tjednotka* speaker = s.Speaker();
    std::vector<std::u16string> pieces;
    if (speaker != nullptr)
        pieces = WrapOverlayLines({s.SpeakerLine(), s.Subtitle()}, kSubtitleWrapWidth, kSubtitleOverlays, u"");
    for (int32_t i = 0; i < kSubtitleOverlays; ++i)
        s.SetSubtitleOverlay(i, i < static_cast<int32_t>(pieces.size()) ? pieces[static_cast<size_t>(i)] : u"");
    s.ShowFace(speaker, speaker != nullptr && s.RadioMessage());
}

void ApplyRadioNoise(tlayer* p) {
    if (p == nullptr || p->dx <= 0 || p->dy <= 0) return;
    const int32_t whole = PresentationRandom19(100) == 0 ? 2 + PresentationRandom19(3) : 0;
    std::vector<uint16_t> row(static_cast<size_t>(p->dx));
    for (int32_t y = 0; y < p->dy; ++y) {
        uint16_t* r = p->Row(y);
        const int32_t shift = std::min(whole + PresentationRandom19(4), p->dx);
        // With shift 5, pixel 0 takes pixel 5 and the last five become 0.
        for (int32_t x = 0; x < p->dx; ++x) row[static_cast<size_t>(x)] = x + shift < p->dx ? r[x + shift] : 0;
        for (int32_t x = 0; x < p->dx; ++x) {
            if (PresentationRandom19(100) >= 5) continue;
            // A draw of 3 at x = 10 sets end to 14, so the streak covers pixels 10 to 13; the
            // row's end cuts it short.
            const int32_t end = std::min(p->dx, x + 1 + PresentationRandom19(7));
            for (--x; ++x < end;) {
                // One base per pixel, shared by the three channels, keeps the streak near grey.
                const int32_t e = 80 + PresentationRandom19(64);
                row[static_cast<size_t>(x)] = RGBToPixel16(static_cast<uint8_t>(PresentationRandom19(16) + e),
                                                           static_cast<uint8_t>(PresentationRandom19(16) + e),
                                                           static_cast<uint8_t>(PresentationRandom19(16) + e));
            }
            --x; // the pixel after the streak may start the next one
        }
        std::copy(row.begin(), row.end(), r);
    }
}

} // namespace korv
