#pragma once
// The victory screen: a modal window over the running game when a mission
// script awards its medals. It shows the mission's closing text and a
// pedestal; the gained medals of the four slots turn one after the other,
// each with its sound and its text, and the OK button shows once the last
// one has stopped. Hovering a medal's place then shows its text again.
#include <array>
#include <cstdint>
#include <string>

#include "script/builtins/presentation_hooks.h"
#include "toolkit/element.h"
#include "toolkit/form.h"

namespace korv {
class TDXAnimPanel;
class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

inline constexpr int32_t kMedalSlots = 4;

struct TMedalPlace {
    int32_t x, y;
};
// The medal's place from the pedestal's corner, by interface side.
TMedalPlace MedalOffset(const std::string& side, int32_t slot);
// 9 frames for "Amer", 12 for the others.
int32_t MedalFrames(const std::string& side);

class TVictoryForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    OElement OkElement, WindowElement, PadElement, HintElement, LabelElement, VictoryElement;
    TDXImageButton* OkButton = nullptr;
    TDXImageFrame* Frame = nullptr;
    TDXImage* Pedestal = nullptr;
    std::array<TDXAnimPanel*, kMedalSlots> Medals{};
    std::array<std::string, kMedalSlots> MedalSounds;
    int32_t LastGained = 1; // 1-based
    int32_t LayoutKind = -1;
    TDXLabel *LabMain = nullptr, *LabInfo = nullptr, *VicInfo = nullptr;
    const TMissionResult* Result = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void Update() override;
    bool HandleEvent(uievent& event) override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void Command(int32_t id) override;

private:
    void Layout();
    bool LastMedalDone() const;
};

extern TVictoryForm* VictoryForm;

TVictoryForm* CreateVictoryForm();
// Shows the result modally; the caller keeps the record.
void ShowVictory(const TMissionResult& result);

} // namespace korv::frontend
