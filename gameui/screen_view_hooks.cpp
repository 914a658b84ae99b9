#include "gameui/screen_view_hooks.h"

#include <algorithm>

#include "gameui/game_screen.h"
#include "gameui/portrait_hooks.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/placement.h"
#include "gameui/top_layers.h"
#include "gameui/selection/projection.h"
#include "graphics/colour.h"
#include "graphics/main_window.h"
#include "core/cp1252.h"
#include "view/hex_geometry.h"
#include "view/overlays/message_lines.h"
#include "view/object_pictures.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_sides.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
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
    void ShowFace(const tjednotka* speaker, bool radio) override {
        TXichtLayer* face = TopLayers.face;
        if (face == nullptr) return;
        const bool shown = speaker != nullptr && face->Face != nullptr && PaintSpeakerFace != nullptr &&
                           PaintSpeakerFace(speaker, *face->Face);
        // A line over the radio shows the face through its noise.
        if (shown && radio) ApplyRadioNoise(face->Face);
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
    bool RadioMessage() override { return SpeakerState().radio; }
    // The object the information panel shows.
    const tjednotka* Focused() override { return ActiveObject; }
    // The Shift preview's planned targets: the leader's chain (its entry and
    // its targets, drawn in white), then the chains of the other units.
    std::vector<TWaypointEntry> Waypoints() override {
        const TPlannedTargets& t = PlannedTargets();
        if (ProjectedLeader() == nullptr || t.count <= 0) return {};
        std::vector<TWaypointEntry> list;
        for (int32_t i = 0; i <= t.count && i <= kPlannedTargetMax; ++i) list.push_back({t.entries[i].x, t.entries[i].y});
        return list;
    }
    int32_t CommittedWaypoints() override {
        const TPlannedTargets& t = PlannedTargets();
        return ProjectedLeader() != nullptr && t.count > 0 ? t.leader_count + 1 : 0;
    }
    bool WoundTimerRunning(const tjednotka* o) override {
        const tclovek* h = AsHuman(o);
        return h != nullptr && h->hit_cooldown > 0;
    }
    // How many players of the local side have the object selected.
    int32_t PartnerValue(const tjednotka* o) override { return o->selection_count; }
    // The number a mission script shows by a vehicle.
    int32_t GroupNumber(const tjednotka* o) override { return o->display_number; }
    TOverlayPoint BarOffset(const tjednotka* o) override;
    // People and vehicles where they were drawn in their step.
    TOverlayPoint ScreenPosition(const tjednotka* o) override {
        const TPoint32 p = o->kind == kKindHuman || o->kind == kKindVehicle ? ObjectPictures().DrawnPosition(o)
                                                                            : HexToScreen(o->x, o->y);
        return {p.x, p.y};
    }
    // A building on a single hex (a turret, a bunker) carries the small
    // bars of the vehicles; the larger ones the wide bars.
    int32_t BuildingBarStyle(const tbuilding* b) override {
        return b->shape == nullptr || b->shape->count <= 1 ? 1 : 2;
    }
    std::u16string BuildingName(const tbuilding* b) override { return Cp1252ToUtf16(b->shown_name); }
    uint16_t SideTextColour(int32_t side) override {
        return IsSideNumber(side) ? TColorToPixel16(static_cast<TColor>(tdefsides.sides[side].minimap_light)) : 0xFFFF;
    }
    // The siberium deposits a side's research shows.
    bool SiberiumDetection(int32_t side) override { return HasResearched(side, kTechSiberiumDetection); }

private:
    static constexpr int32_t kTechSiberiumDetection = 20;
};

// The selection mark and bars sit at the offset of the person's class, the
// vehicle's chassis and weapon, or the building's kind.
TOverlayPoint TScreenOverlays::BarOffset(const tjednotka* o) {
    if (const tclovek* h = AsHuman(o); h != nullptr && h->class_ >= 1 && h->class_ <= MaxClasses) {
        const tdefclass& c = tdefhuman.classes[h->class_];
        return {c.sel_x, c.sel_y};
    }
    if (const tvehicle* v = AsVehicle(o); v != nullptr && v->chassis >= 1 && v->chassis <= MaxChassis) {
        const tdefchassis& c = tdefvehicles.chassis[v->chassis];
        TOverlayPoint p{c.sel_x, c.sel_y};
        if (v->weapon >= 1 && v->weapon <= MaxWeapons)
            p.x += tdefvehicles.weapons[v->weapon].sel_x, p.y += tdefvehicles.weapons[v->weapon].sel_y;
        return p;
    }
    if (const tbuilding* b = AsBuilding(o); b != nullptr && b->btype >= 1 && b->btype <= MaxBuildings)
        return {tdefbuildings.buildings[b->btype].sel_x, tdefbuildings.buildings[b->btype].sel_y};
    return TOverlayScreenHook::BarOffset(o);
}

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
    uint32_t LastDesktopPaintMs() override { return LastPaintTime(); }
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
