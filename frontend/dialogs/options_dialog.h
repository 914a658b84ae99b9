#pragma once
// The options dialog: the three volumes (each plays a sample sound while it
// moves), gamma and brightness (acting on the screen at once), the game
// speed, four graphics switches and five unit-behaviour switches, each
// switch with a floating explanation. Volumes, gamma and brightness are
// stored in the profile the moment they change; the switches and the speed
// are taken only with OK; Cancel (or Escape) puts everything back as it
// was when the dialog opened. Shown modally from the main menu and the
// game screen; it answers 485 (OK) or 486 (Cancel).
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/form.h"
#include "toolkit/uievent.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXImageScrollBar;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

inline constexpr int32_t kOptionsOk = 485, kOptionsCancel = 486;
inline constexpr const char* kEffectsSample = "Effects\\People\\Weapons\\Am\\pistol.wav";

// The speech sample: the pak's English file when the sound pak has it, else
// the language folder's.
std::string SpeechSampleFile(bool englishFileExists, const std::string& langFolderSuffix);

class TOptiony : public TDXForm {
public:
    using TDXForm::TDXForm;
    enum Slider { Music = 0, Effects, Speech, GammaBar, Bri, Speed, kSliders };
    enum Switch { Subtitles = 0, Ground, Shadows, Water, AutoObj, HoldMode, Wounded, NonSoldiers, Vehicles, kSwitches };

    TDXImageFrame* Frame = nullptr;
    TDXImageButton *OkButton = nullptr, *CancelButton = nullptr;
    std::array<TDXImageScrollBar*, kSliders> Sliders{};
    std::array<TDXLabel*, kSliders> SliderLabels{};
    std::array<TDXImageCheckbox*, kSwitches> Switches{};
    std::array<TDXLabel*, 5> SectionLabels{};
    int32_t LayoutKind = -1;
    bool Ready = false;
    // The values when the dialog was shown (for Cancel).
    int32_t ShownGamma = 0, ShownBrightness = 0, ShownSpeed = 0;
    std::array<int32_t, 3> ShownVolumes{};
    // The one sample sound of the effects and speech sliders.
    int32_t SampleId = 0;
    uievent LastMouse{};

    void FormCreate() override;
    void FormShow() override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void Command(int32_t id) override;
    bool HandleEvent(uievent& event) override;

private:
    void Layout();
    void VolumeChanged(int32_t slider);
    void DisplayChanged();
    void ShowHint(int32_t x, int32_t y);
};

extern TOptiony* Optiony;

// Creates the dialog on the desktop (once) and returns it.
TOptiony* CreateOptionsDialog();
// Shows it modally: 485 or 486.
int32_t ShowOptionsDialog();

} // namespace korv::frontend
