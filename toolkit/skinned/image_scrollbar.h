#pragma once
// A scroll bar drawn by the pieces of a template element: two arrows with
// pressed looks, a track tiled along the bar's length and a slider. It is
// horizontal or vertical by the shape of its track picture. Clicks on the
// track jump to the clicked point in whole percent of the range; a held
// arrow steps once at the press and once on every mouse move (also the
// moves the window re-sends while the button is held).
#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXImageScrollBar : public TDXControl {
public:
    using TDXControl::TDXControl;
    enum : int { LookUb = 0, LookUbClick = 1, LookDb = 2, LookDbClick = 3, LookSlider = 4, LookSliderBack = 5 };
    static constexpr const char* kLookSuffix[6] = {" ub", " ub click", " db", " db click", " slider", " sliderback"};
    // What an owner's keys ask of the next Update.
    enum : int32_t { StepNone = -1, StepForward = 1, StepBack = 2, PageForward = 3, PageBack = 4 };

    std::string InstanceName, TemplateName, CompositionName;
    OElement Looks[6];
    int32_t SliderOffsetX = 0, SliderOffsetY = 0;
    int32_t TrackStart = 0, LastSliderPos = 0;
    int32_t Position = 0;
    int32_t DragMode = 0; // 0 none, 1 back arrow held, 2 forward arrow held, 3 slider dragged
    int32_t SliderMarker = 0;
    int32_t GrabOffset = 0;
    int32_t SliderBoxWidth = 0, SliderBoxHeight = 0;
    bool ArrowPressed = false;
    bool SliderShown = false;
    bool RepaintGrandparent = false;
    bool Horizontal = false;
    int32_t Min = 0, Max = 0;
    THandler OnChange;
    int32_t PendingStep = StepNone;
    int32_t Step = 1;

    void Init() override;
    void Cleanup() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
    // Lays the bar out for the given length along its direction.
    void SetElement(const OElement& element, int32_t length);
    // Clamped to Max, then to Min (Min wins when Min > Max).
    void SetPosition(int32_t value);
    std::string LookKey(int look) const;
    // Where the slider stands along the bar.
    int32_t SliderPlace() const { return sliderAt_; }

private:
    int32_t sliderAt_ = 0;
};

} // namespace korv
