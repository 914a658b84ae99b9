/*
 * Lays out the six looks of a bar along one axis and turns a Position between Min and Max into a
 * slider place between TrackStart and LastSliderPos, and mouse points back into positions.
 * SetElement must have run first: Paint and HandleEvent do nothing while the slider look has no
 * composition. Clicks, drags and PendingStep all end in SetPosition, which clamps, reports and
 * invalidates; Paint then moves the slider's pieces. Paint also sets SliderMarker, which the next
 * press needs to recognise and grab the slider.
 */
#include "toolkit/skinned/image_scrollbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/main_window.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

namespace {
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
bool In(int32_t x, int32_t y, int32_t l, int32_t t, int32_t w, int32_t h) {
    return x >= l && x < l + w && y >= t && y < t + h;
}
} // namespace

// Building uses the same three parts, so changing template, composition or instance after
// SetElement would leave Paint and Cleanup without their pieces.
std::string TDXImageScrollBar::LookKey(int look) const {
    return PieceKey(TemplateName, Looks[look].Composition, InstanceName);
}

void TDXImageScrollBar::Init() {
    TDXControl::Init();
    Step = 1;
    const TSkinName n = ParseFrameName(Name);
    TemplateName = n.Template;
    InstanceName = n.Instance;
    OElement e;
    if (!TemplateName.empty() && !n.Element.empty() && FindTemplateElement(TemplateName, n.Element, e))
        SetElement(e, 0);
}

void TDXImageScrollBar::Cleanup() {
    if (MouseRepeatInterval != 0 && DragMode != 0) MouseRepeatInterval = 0;
    for (int i = 0; i < 6; ++i)
        if (!Looks[i].Composition.empty()) FreeElementPieces(LookKey(i));
}

void TDXImageScrollBar::SetElement(const OElement& element, int32_t length) {
    if (CompositionName.empty()) CompositionName = element.Composition;
    OElement e = element;
    const int32_t x = e.X, y = e.Y, repeat = e.RepeatX;
    // The repeat count belongs to the track alone; cleared here, it is not copied to the arrows
    // and the slider.
    e.RepeatX = 0;
    for (int i : {LookUb, LookUbClick, LookSlider, LookSliderBack}) {
        Looks[i] = e;
        Looks[i].Composition = CompositionName + kLookSuffix[i];
    }
    OElement& track = Looks[LookSliderBack];
    MeasureElement(track, true);
    const int32_t w = track.Width, h = track.Height;
    // A picture large enough to be the whole track says the direction by
    // its shape; a small tile is repeated as often as the element asks.
    int32_t along = 0;
    // Integer division makes this an area of at least 90. A 16 by 100 picture is a vertical track,
    // while a 1 by 16 tile, area 16, is repeated sideways; a square is vertical when large and
    // horizontal when small.
    if (w * h / 10 >= 9) {
        Horizontal = h < w;
        along = 1;
    } else {
        Horizontal = h >= w;
        along = repeat;
    }
    (Horizontal ? track.RepeatX : track.RepeatY) = along;
    track.Kind = Horizontal ? "Middle top" : "Left middle";
    for (int i : {LookDb, LookDbClick}) {
        Looks[i] = e;
        Looks[i].Composition = CompositionName + kLookSuffix[i];
    }
    if (TemplateName.empty() || CompositionName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    MeasureElement(track, false);
    OElement& slider = Looks[LookSlider];
    MeasureElement(slider, true);
    SliderOffsetX = slider.OriginX;
    SliderOffsetY = slider.OriginY;
    for (int i : {LookUb, LookUbClick, LookDb, LookDbClick}) MeasureElement(Looks[i], true);

    const auto size = [this](const OElement& l) { return Horizontal ? l.Width : l.Height; };
    const int32_t a = std::max(size(Looks[LookUb]), size(Looks[LookUbClick]));
    const int32_t b = std::max(size(Looks[LookDb]), size(Looks[LookDbClick]));
    const int32_t tile = Horizontal ? track.TileWidth : track.TileHeight;
    // For a length of 200, arrows of 16 and a tile of 8 this gives 168 / 8 + 1 = 22 repeats, or
    // 176 pixels: the bar may run a little past the length but leaves no gap. Init's length of 0
    // keeps the repeat chosen above.
    if (tile > 0 && a + b + tile < length) {
        (Horizontal ? track.RepeatX : track.RepeatY) = (length - a - b) / tile + 1;
        MeasureElement(track, false);
    }
    for (int i : {LookUb, LookUbClick}) Looks[i].X = Looks[i].Y = 0;
    const int32_t far = size(track) + a;
    for (int i : {LookDb, LookDbClick}) {
        Looks[i].X = Horizontal ? far : 0;
        Looks[i].Y = Horizontal ? 0 : far;
    }
    for (int i : {LookSlider, LookSliderBack}) {
        Looks[i].X = Horizontal ? a : 0;
        Looks[i].Y = Horizontal ? 0 : a;
    }
    TrackStart = a;
    // The slider's place at Max: with a 16, track 176 and slider 20 it is 172, a travel of 156.
    LastSliderPos = a + size(track) - size(slider);
    const OElement& db = Looks[LookDb];
    if (Horizontal) {
        Width = track.Width + a + b;
        Height = std::max(db.Height, slider.Height);
        SliderBoxWidth = slider.Width;
        SliderBoxHeight = std::max(db.Height, slider.Height);
    } else {
        Width = db.Width;
        Height = track.Height + a + b;
        SliderBoxWidth = std::max(db.Width, slider.Width);
        SliderBoxHeight = slider.Height;
    }
    BuildElementPieces(TemplateName, track, InstanceName, false, true, this, false);
    for (int i : {LookUb, LookUbClick, LookDb, LookDbClick, LookSlider})
        BuildElementPieces(TemplateName, Looks[i], InstanceName, false, true, this, true);
    Left = x;
    Top = y;
    // Paint moves the slider only when its place differs from sliderAt_, so this must match where
    // the pieces were just built.
    sliderAt_ = a;
    ArrowPressed = false;
    SliderShown = false;
    for (int i : {LookUbClick, LookDbClick, LookSlider}) ShowElementPieces(LookKey(i), false);
    Invalidate();
}

void TDXImageScrollBar::SetPosition(int32_t value) {
    value = std::max(std::min(value, Max), Min);
    // The early return also ends the exchange with an owner whose OnChange handler sets the same
    // position again.
    if (value == Position) return;
    Position = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

void TDXImageScrollBar::Paint() {
    if (Looks[LookSlider].Composition.empty()) return;
    TDXControl* target = RepaintGrandparent && Parent ? Parent->Parent : Parent;
    const int32_t travel = LastSliderPos - TrackStart;
    // An empty range has nothing to scroll, and the divisions by range below need it to be
    // nonzero.
    if (Max == Min) {
        if (SliderShown) {
            ShowElementPieces(LookKey(LookSlider), false);
            SliderShown = false;
            if (Parent) Parent->Invalidate();
        }
        return;
    }
    if (!SliderShown) {
        ShowElementPieces(LookKey(LookSlider), true);
        SliderShown = true;
    }
    const int32_t box = Horizontal ? SliderBoxWidth : SliderBoxHeight;
    const int32_t barLength = Horizontal ? Width : Height;
    const int32_t arrows = Horizontal ? Looks[LookUb].Width + Looks[LookDb].Width
                                      : Looks[LookUb].Height + Looks[LookDb].Height;
    const double range = static_cast<double>(Max) - Min;
    // Zero means the bar is too short to drag. Otherwise this is the slider's distance plus its
    // box: Position 5 of 0 to 15 over a travel of 156 gives 52 + 20 = 72, and with a TrackStart of
    // 16 the place below becomes 68.
    SliderMarker = barLength < arrows + box ? 0 : RoundEven(travel / range * Position) + box;
    const int32_t place = RoundEven(std::abs(static_cast<double>(Position) - Min) * travel / range) + TrackStart;
    if (place == sliderAt_) return;
    sliderAt_ = place;
    Looks[LookSlider].X = Horizontal ? place : 0;
    Looks[LookSlider].Y = Horizontal ? 0 : place;
    MoveElementPieces(LookKey(LookSlider), Looks[LookSlider].X + SliderOffsetX, Looks[LookSlider].Y + SliderOffsetY);
    if (target) target->Invalidate();
}

bool TDXImageScrollBar::HandleEvent(uievent& e) {
    if (!e.IsMouse || Looks[LookSlider].Composition.empty()) return false;
    const int32_t along = Horizontal ? e.X : e.Y;
    const int32_t barLength = Horizontal ? Width : Height;
    const int32_t travel = LastSliderPos - TrackStart;
    const double range = std::abs(static_cast<double>(Max) - Min);
    int32_t pos = Position;
    bool consumed = false;
    const auto pressArrow = [this](int normal, int click) {
        if (ArrowPressed) return;
        ShowElementPieces(LookKey(normal), false);
        ShowElementPieces(LookKey(click), true);
        ArrowPressed = true;
    };
    if (e.Kind == EvLeftDown) {
        consumed = true;
        const OElement& ub = Looks[LookUb];
        const OElement& db = Looks[LookDb];
        const OElement& track = Looks[LookSliderBack];
        const int32_t sx = Horizontal ? sliderAt_ : SliderOffsetX, sy = Horizontal ? SliderOffsetY : sliderAt_;
        const bool onSlider = SliderMarker != 0 && In(e.X, e.Y, sx, sy, SliderBoxWidth, SliderBoxHeight);
        const bool onTrack = !onSlider && (Horizontal ? In(e.X, 0, track.X, 0, track.Width, 1)
                                                      : In(0, e.Y, 0, track.Y, 1, track.Height));
        if (onSlider) {
            DragMode = 3;
            CaptureControl = this;
            // Keeps the slider from jumping: grabbed at 75 with marker 72, the offset is 3, and a
            // move to 86 gives 15 / 156 * (86 - 20 - 3), which rounds to 6.
            GrabOffset = along - SliderMarker;
        } else if (In(e.X, e.Y, ub.X, ub.Y, ub.Width, ub.Height)) {
            DragMode = 1;
            CaptureControl = this;
            pos = Position - 1;
            MouseRepeatInterval = 50;
            pressArrow(LookUb, LookUbClick);
        } else if (In(e.X, e.Y, db.X, db.Y, db.Width, db.Height)) {
            DragMode = 2;
            CaptureControl = this;
            pos = Position + 1;
            MouseRepeatInterval = 50;
            pressArrow(LookDb, LookDbClick);
        } else if (onTrack && barLength != 48 && travel > 0) {
            // With TrackStart 16, a click at 100 is 84 of 156, rounded to 54 percent, which is
            // position 8 of 15; beyond the last slider place it exceeds 100 percent and
            // SetPosition clamps it.
            const int32_t percent = RoundEven(static_cast<double>(along - TrackStart) / travel * 100.0);
            pos = RoundEven(range * percent / 100.0) + Min;
        }
    } else if (e.Kind == EvMouseMove) {
        if (DragMode == 1) pos = Position - Step;
        else if (DragMode == 2) pos = Position + Step;
        else if (DragMode == 3 && barLength != 48 && travel > 0) {
            const int32_t box = Horizontal ? SliderBoxWidth : SliderBoxHeight;
            pos = RoundEven(range / travel * (along - box - GrabOffset));
        }
    } else if (e.Kind == EvLeftUp) {
        consumed = true;
        DragMode = 0;
        MouseRepeatInterval = 0;
        // ArrowPressed does not tell which arrow it was, so both are put back to their normal
        // look.
        if (ArrowPressed) {
            for (int i : {LookUbClick, LookDbClick}) ShowElementPieces(LookKey(i), false);
            for (int i : {LookUb, LookDb}) ShowElementPieces(LookKey(i), true);
            ArrowPressed = false;
        }
        if (CaptureControl == this) CaptureControl = nullptr;
    } else {
        return false;
    }
    SetPosition(pos);
    return consumed;
}

void TDXImageScrollBar::Update() {
    const int32_t travel = LastSliderPos - TrackStart;
    // A page is as many positions as the slider has pixels of travel, so paging works only for a
    // larger range. The 64-bit difference cannot overflow.
    const bool paging = travel < std::abs(static_cast<int64_t>(Max) - Min);
    switch (PendingStep) {
    case StepForward: SetPosition(Position + Step); break;
    case StepBack: SetPosition(Position - Step); break;
    case PageForward:
        if (paging) SetPosition(Position + travel);
        break;
    case PageBack:
        if (paging) SetPosition(Position - travel);
        break;
    default: break;
    }
    // Cleared after the step, so one request moves the bar once and a request made by the OnChange
    // handler meanwhile is dropped.
    PendingStep = StepNone;
}

} // namespace korv
