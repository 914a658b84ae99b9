#pragma once
// The loading form: while a game loads it covers the screen with the
// mission's picture, its name, place and briefing, and a line naming the
// current loading phase. No message loop runs while loading, so every
// reported phase repaints the screen at once.
#include <cstdint>
#include <string>

#include "toolkit/form.h"

namespace korv {
class TDXImage;
class TDXLabel;
class TDXLoadProgress;
} // namespace korv

namespace korv::gameui {

class TLoadingForm : public TDXForm {
public:
    using TDXForm::TDXForm;

    std::string PictureName;
    TDXImage* Background = nullptr;
    TDXLabel* PhaseLabel = nullptr;
    TDXLabel* NameLabel = nullptr;
    TDXLabel* PlaceLabel = nullptr;
    TDXLabel* BriefingLabel = nullptr;
    TDXLoadProgress* Progress = nullptr;
    // The picture the background shows ("" before the first).
    std::string LoadedPicture;

    void FormCreate() override;
    void FormShow() override;
    void SetTexts(const std::u16string& name, const std::u16string& place, const std::u16string& briefing);
    // The caption of the phase, the screen repainted, the form in front.
    void ReportPhase(int32_t phase);
};

extern TLoadingForm* LoadingForm;

// The texts the debriefing shows of the mission that loaded last.
struct TMissionTitleTexts {
    std::u16string title, place, briefing, name;
};
extern TMissionTitleTexts MissionTitleTexts;

// The loading picture the form shows for a picture name and a form width:
// the mission's own when the data has it, else "Am01_cont" of that width
// when it exists, else the current one.
std::string ChooseLoadingPicture(const std::string& pictureName, int32_t width, const std::string& current);

// The loading form's phase hook (the rules loader's and the session's);
// the hook it replaced runs after it.
void ReportLoadingPhase(int32_t phase, const std::string& text);
// Gives the phase hook back to the one the form replaced.
void RemoveLoadingPhaseHook();

// Runs the frames that show the screen (four idle frames); tests install their own.
extern void (*ShowFramesNow)();

// The pause form: a small "Paused" box. The game screen creates it; its
// Space key toggles the pause while it is the active form.
class TPauseForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXLabel* Status = nullptr;
    void FormCreate() override;
    void KeyDown(int32_t key, uint8_t shift) override;
};

} // namespace korv::gameui
