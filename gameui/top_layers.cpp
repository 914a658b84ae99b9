/*
 * Creates, fills and places the small overlay controls that lie over the map view. Painting takes
 * one path: the base layer locks its canvas, lets the derived layer draw into it, unlocks it and
 * invalidates itself. The pointers to the overlays are kept in one shared record, which
 * CreateTopLayers fills and PlaceMessageLayers reads, and which does not own them. ForgetTopLayers
 * must therefore clear the record when the window frees its controls. A text layer shows or hides
 * itself according to the size of its text.
 */
#include "gameui/top_layers.h"

#include "graphics/layer_text.h"
#include "graphics/meter.h"
#include "graphics/pixel_format.h"
#include "view/object_layer.h"

namespace korv::gameui {

TTopLayers TopLayers;

void TTopLayer::Init() {
    TDXControl::Init();
    LeaveFakeOnHide = true;
}

void TTopLayer::Paint() {
    if (Canvas->LockLayer()) {
        try {
            DrawInto(Canvas->layerView);
        } catch (...) {
            // Without this an exception from drawing would leave the canvas locked.
            Canvas->Unlock();
            throw;
        }
        Canvas->Unlock();
    }
    // Runs even when the lock failed, so the layer still asks for another paint.
    Invalidate();
}

void TMeterLayer::DrawInto(tlayer& layer) {
    if (Meter == nullptr) return;
    if (const tlayer* l = Meter->Draw(); l != nullptr) paste_layer2layer(l, &layer);
}

void TTextLayer::Init() {
    TTopLayer::Init();
    Text.clear();
    RightAligned = false;
}

void TTextLayer::DrawInto(tlayer& layer) {
    // A dimmed copy of the map under the line is its background.
    if (const tlayer* view = GetObjectLayer(); view != nullptr)
        BlendLayerRect(view, &layer, GetBoundsRect(), 0, 0);
    LayerTextOut(&layer, 5, 0, true, 0, Text);
}

void TTextLayer::SetText(const std::u16string& text) {
    if (text == Text) return;
    Text = text;
    Extent = TextExtent(0, 0, text);
    Hide();
    // The 10 pixels of margin put w above 1 even for an extent of no width, so it is the height
    // that then keeps such a text hidden.
    const int32_t w = Extent.Right - Extent.Left + 10;
    if (w > 1 && Extent.Bottom - Extent.Top > 1) {
        Width = w;
        // In a parent 800 wide, a w of 100 gives a Left of 690, which leaves 10 pixels free at the
        // right edge.
        if (RightAligned && Parent != nullptr) Left = Parent->Width - w - 10;
        Show();
    }
}

TXichtLayer::~TXichtLayer() { free_layer(Face); }

void TXichtLayer::Init() {
    TTopLayer::Init();
    Face = create_layer(80, 100, "xichtlayer");
}

void TXichtLayer::Cleanup() {
    free_layer(Face);
    TTopLayer::Cleanup();
}

void TXichtLayer::DrawInto(tlayer& layer) {
    if (Face != nullptr) paste_layer2layer(Face, &layer);
}

void CreateTopLayers(TDXControl* window) {
    TTopLayers& t = TopLayers;
    // Also sets the last base and width back to -1, so the next PlaceMessageLayers places and
    // aligns the new layers.
    t = TTopLayers{};
    t.face = TDXControl::Make<TXichtLayer>(window, 10, 65, 80, 100, u"Xicht");
    for (int32_t n = 1; n <= kMeterLayers; ++n) {
        // The meters start at x 10, 165 and 320, each 150 wide with a gap of 5. The digit in the
        // name is a single character, so it holds for at most nine meters.
        auto* m = TDXControl::Make<TMeterLayer>(window, 10 + 155 * (n - 1), 30, 150, 50,
                                                u"Meter cislo " + std::u16string(1, static_cast<char16_t>(u'0' + n)));
        m->Hide();
        t.meters[n - 1] = m;
    }
    const auto number = [](int32_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    };
    for (int32_t n = 1; n <= kSubtitleLayers; ++n) {
        auto* l = TDXControl::Make<TTextLayer>(window, 10, 150 + 15 * n, 100, 15, u"LTextLayer " + number(n));
        l->Hide();
        // Subtitles take the indexes 15 to 21, after the messages at 0 to 14.
        t.texts[kMessageLayers + n - 1] = l;
    }
    for (int32_t n = 1; n <= kMessageLayers; ++n) {
        auto* l = TDXControl::Make<TTextLayer>(window, 0, 50 + 15 * n, 100, 15, u"RTextLayer " + number(n));
        l->RightAligned = true;
        l->Hide();
        t.texts[n - 1] = l;
    }
}

void ForgetTopLayers() { TopLayers = TTopLayers{}; }

void PlaceMessageLayers(int32_t base) {
    TTopLayers& t = TopLayers;
    const int32_t y0 = base + 10;
    for (int32_t n = 1; n <= kMessageLayers; ++n) {
        TTextLayer* l = t.texts[n - 1];
        if (l == nullptr) continue;
        // Remembered because Hide, Show and SetText below change the visibility; it is put back at
        // the end of the pass.
        const bool visible = l->Visible;
        if (y0 != t.last_base) {
            l->Hide();
            // A base of 100 gives a y0 of 110, so the first line is at 110 and the third at 140.
            l->Top = (n - 1) * 15 + y0;
            l->Show();
        }
        if (ScreenWidth != t.last_width) {
            const std::u16string text = l->Text;
            // SetText returns early for an equal text, so the text is emptied first to make it
            // compute Left again.
            l->SetText(u"");
            l->SetText(text);
        }
        l->SetVisible(visible);
    }
    // Stored only after the loop, so that all lines are compared with the same old values.
    t.last_base = y0;
    t.last_width = ScreenWidth;
}

} // namespace korv::gameui
