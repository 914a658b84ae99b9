#pragma once
// What the start-up hands over to: the language files of the payload go to
// the language set (the current one chosen by the system's language), and
// the wizard runs in its window or, unattended, by pressing Next through
// every page.
#include <functional>
#include <string>
#include <vector>

#include "installer/startup.h"
#include "installer/wizard/frmmain.h"

namespace korv::setup {

class TWizardHost : public TSetupHost {
public:
    // window: runs the wizard in a window until it closes (none: only the
    // unattended run is possible).
    using TWindowRunner = std::function<void(TFrmMain& form)>;
    TWizardHost(bool unattended, TWindowRunner window);

    bool LoadLanguage(const std::string& name, const std::vector<uint8_t>& content,
                      std::vector<uint16_t>& langIds) override;
    void RunWizard() override;
    bool HasWindows() const override { return !unattended_ && static_cast<bool>(window_); }

    // The exit code of the wizard: 1 when the unattended run could not reach
    // the end.
    int ExitCode() const { return exitCode_; }

private:
    bool unattended_;
    TWindowRunner window_;
    int exitCode_ = 0;
};

// Presses Next until the finish page (or the window closed); false when a
// page would not let it go on, and then a message box names the page and
// why (NextRefusal).
bool DriveWizardUnattended(TFrmMain& form);
// Why the page holds Next back, as the message says it: too little free
// space for the install folder, or a folder that cannot be written to;
// empty when the page gives no reason.
std::string NextRefusal(const TFrmMain& form);

} // namespace korv::setup
