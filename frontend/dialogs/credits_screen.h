#pragma once
// The titles and credits: the pre-rendered credits lines scroll up over the
// background picture one row every 14 ms, fading in at the bottom and out
// at the top. Without a mod a bar of two logos switches between the two
// credits sets, and a set that has scrolled past is followed, after 5 s, by
// the other one. Escape, Enter or a click outside the logo bar close the
// screen; the water switch of the command line animates the background's
// water.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontend/dialogs/credits_data.h"
#include "toolkit/form.h"

namespace korv {
class TSurf;
}

namespace korv::frontend {

inline constexpr int32_t kCreditLogoBar = 69;

class TTitleForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    ~TTitleForm() override;
    std::unique_ptr<TSurf> Back, Composition, Mask;
    std::unique_ptr<TSurf> StudioLogo, StudioLogoSel, GroupLogo, GroupLogoSel;
    uint32_t StartTime = 0, HoldTime = 0;
    bool Loaded = false;
    int32_t Held = 0;
    bool StudioSet = true;
    bool LogosShown = false;
    // A row of a visible line has been drawn since the set started: a mod's
    // credits are held only once their last line has scrolled out.
    bool SawLine = false;
    TCreditsData Data;
    TCreditBands Bands;
    std::function<void()> OnClose;
    // The clock (milliseconds) and whether Paint waits for the next step.
    std::function<uint32_t()> Clock;
    bool WaitForStep = true;
    bool Water = false;

    void StartCredits(const std::string& lineFile, const std::string& pixelFile, bool studio);
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void Update() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

extern TTitleForm* TitleForm;
// The last scroll position, the water phase and the only-blank flag of the last paint.
extern int32_t CreditsLastScroll;
extern int32_t CreditsWaterPhase;
extern bool CreditsOnlyBlank;

TTitleForm* CreateTitleForm();
// Shows the credits; back runs when they close.
void ShowCredits(const std::function<void()>& back);

} // namespace korv::frontend
