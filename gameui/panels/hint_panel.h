#pragma once
// The hint panel: a row of animated icons, one per queued game hint. A left
// click opens a hint (its text in the question dialog, with the choice of
// looking at its place), a right click dismisses it.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv::gameui {

struct THint;

// The frame of an icon animation at ms after the hint was queued: cyclic, or
// forth and back without the loop flag; frame 0 without a speed.
int32_t HintIconFrame(uint32_t ms, int32_t frames, int32_t speed, int32_t loop);
// The first line of a hint's text (lines end at a carriage return).
std::u16string HintShortText(const std::u16string& text);

// A panel's floating hint follows what the mouse points at: a changed text
// hides the hint shown; with none shown a non-empty text appears at once
// when a hint was up before the mouse event, else after the usual delay.
void FollowFloatingHint(TDXControl* owner, const std::u16string& text, bool changed, bool hint_was_up);

// What opening a hint asks of the screen.
class THintPanelActions {
public:
    virtual ~THintPanelActions() = default;
    // The question with one answer (no place) or two; the chosen index.
    virtual int32_t Ask(const std::u16string& /*text*/, bool /*with_place*/) { return 0; }
    virtual void CentreOn(int32_t /*x*/, int32_t /*y*/) {}
};
void SetHintPanelActions(THintPanelActions* actions);

class THintPanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::u16string floating_text;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

} // namespace korv::gameui
