#include "gameui/screen_view_hooks.h"

#include <algorithm>

#include "gameui/game_screen.h"
#include "gameui/portrait_hooks.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/placement.h"
#include "gameui/top_layers.h"
#include "session/script_text.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "view/overlays/overlay_screen.h"
#include "view/view_hooks.h"
#include "world/info/speaker_line.h"
#include "world/objects/objects.h"

namespace korv::gameui {

namespace {
// A speaking human shows its composed portrait's still.
bool PaintComposedFace(const tjednotka* speaker, tlayer& face) {
    const tclovek* h = AsHuman(speaker);
    return h != nullptr && DrawHumanPortrait(const_cast<tclovek*>(h), &face);
}
} // namespace

TSpeakerFacePainter PaintSpeakerFace = PaintComposedFace;

namespace {

void SetLayerText(int32_t index, const std::u16string& text) {
    if (index < 0 || index >= static_cast<int32_t>(TopLayers.texts.size())) return;
    if (TTextLayer* l = TopLayers.texts[static_cast<size_t>(index)]; l != nullptr) l->SetText(text);
}

class TScreenOverlays : public TOverlayScreenHook {
public:
    void SetMessageOverlay(int32_t i, const std::u16string& text) override {
        if (i < kMessageLayers) SetLayerText(i, text);
    }
    void SetSubtitleOverlay(int32_t i, const std::u16string& text) override {
        if (i >= 0 && i < kSubtitleLayers) SetLayerText(kMessageLayers + i, text);
    }
    void ShowFace(const tjednotka* speaker, bool /*radio*/) override {
        TXichtLayer* face = TopLayers.face;
        if (face == nullptr) return;
        const bool shown = speaker != nullptr && face->Face != nullptr && PaintSpeakerFace != nullptr &&
                           PaintSpeakerFace(speaker, *face->Face);
        face->SetVisible(shown);
    }
    std::vector<std::u16string> DisplayLines() override {
        const session::TDisplayLines& d = session::DisplayLines;
        const int32_t n = std::clamp(d.count, 0, session::kDisplayLineCount);
        return {d.lines, d.lines + n};
    }
    const tjednotka* Speaker() override {
        const int32_t n = SpeakerState().face_speaker;
        return n != 0 ? GetObjectByNumber(n) : nullptr;
    }
    std::u16string SpeakerLine() override { return SpeakerState().speaker_line; }
    std::u16string Subtitle() override { return SpeakerState().subtitle; }
};

class TScreenViewHook : public TGameScreenViewHook {
public:
    // Another form in front of the game screen (a modal dialog) holds the game.
    bool GameHeld() override { return ActiveForm != nullptr && ActiveForm != GameScreen; }
    void AttachMeter(int32_t overlay, TMeter* meter) override {
        if (overlay < 0 || overlay >= kMeterLayers) return;
        if (TMeterLayer* l = TopLayers.meters[static_cast<size_t>(overlay)]; l != nullptr) l->Meter = meter;
    }
    void HideMeterOverlays() override {
        for (TMeterLayer* l : TopLayers.meters)
            if (l != nullptr) l->Hide();
    }
    void PrepareOverlays() override { korv::UpdatePlacementPreview(); }
    void DrawSelectionFrame(tlayer* /*layer*/) override { korv::DrawSelectionFrame(ToolkitTicks()); }
};

TScreenOverlays overlays;
TScreenViewHook view_hook;

} // namespace

void InstallScreenViewHooks() {
    SetOverlayScreenHook(&overlays);
    SetGameScreenViewHook(&view_hook);
}

void RemoveScreenViewHooks() {
    SetOverlayScreenHook(nullptr);
    SetGameScreenViewHook(nullptr);
}

} // namespace korv::gameui
