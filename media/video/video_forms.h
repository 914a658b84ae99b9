#pragma once
// The full-screen video screens: the intro form that plays the intro clips
// in steps, the sequence form in its three looks (full screen, receiver,
// mail), the AVI screen of mod campaigns and the mod intro screen.
// InstallVideoForms puts them behind the front-end's video and sequence
// hooks. None of them changes the simulation: a sequence's result reaches
// the campaign only as the branch answer when the campaign goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/video/avi_control.h"
#include "media/video/intro_player.h"
#include "media/video/sequence.h"
#include "toolkit/form.h"

namespace korv {

class TDXImage2;

class TVideoForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void Update() override;
    void KeyDown(int32_t key, uint8_t shift) override;

    TAviPlayer* AviPlayer = nullptr;
    std::string FirstClip = "data4.kvp";
    int32_t Step = 1;
    // Whether a mod names its own intro video (the third clip is skipped).
    bool ModIntro = false;
    // Runs when the steps are done (the front-end shows the next screen).
    std::function<void()> Done;
};

enum class TNoxLook { Full, Receiver, Mail };

class TNoxSeqForm;

class TNoxSeqArea : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Paint() override;
    TNoxXSeq* Seq = nullptr;
};

class TNoxSeqForm : public TDXForm {
public:
    TNoxSeqForm(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name,
                TNoxLook look)
        : TDXForm(parent, left, top, width, height, std::move(name)), Look(look) {}
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
    // False when no data pak has the script (nothing is left to play).
    bool LoadSequence(const std::string& script);
    void Finish();

    TNoxLook Look;
    TDXImage2* Background = nullptr;
    std::unique_ptr<TNoxXSeq> Seq;
    TNoxSeqArea* Area = nullptr;
    // The campaign's question 770 after the sequence that leads to mission 12
    // of the first side; unset: no question.
    std::function<bool()> AsksBranchQuestion;
    std::function<int32_t()> AskBranchQuestion;
    std::function<void()> Done;
};

class TAVI_ALL : public TDXForm {
public:
    using TDXForm::TDXForm;
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void AviAllFinished();

    TAVIControl* AVI = nullptr;
    std::string AviPath; // the disk path without ".avi"
    std::function<void()> Done;
};

class THlavniMenu : public TDXForm {
public:
    using TDXForm::TDXForm;
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void KeyDown(int32_t key, uint8_t shift) override;

    TAVIControl* AVI = nullptr;
    std::string VideoPath;
    std::function<void()> Done;
};

// The disk path a campaign's AVI entry plays: the resolved data name inside
// the active mod's folder (else the program folder); empty for a name that
// would leave its folder.
std::string CampaignAviPath(const std::string& resolved);

// Installs the forms behind the front-end's PlayVideo and PlaySequence.
void InstallVideoForms();
// The forms made so far (tests and the shut-down).
TVideoForm* IntroForm();
TNoxSeqForm* SequenceForm(TNoxLook look);
TAVI_ALL* AviAllForm();
THlavniMenu* ModIntroForm();
// Closes every AVI control and frees the forms.
void CloseVideoForms();

} // namespace korv
