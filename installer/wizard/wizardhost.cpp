/*
 * Runs the wizard form in a window supplied by the caller or, unattended, by clicking Next, and
 * fills the language set it takes its texts from. Constructing the host empties that shared set
 * and installs the text hook, LoadLanguage then adds to it, and RunWizard drives the form. An
 * unattended run whose payload has no page list does the work without pages. One that gets stuck
 * shows a message box and leaves exit code 1.
 */
#include "installer/wizard/wizardhost.h"

#include "installer/setupglobals.h"
#include "installer/uninstalllist.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// The range is checked before the cast, which would turn -1 into 4294967295.
std::string LanguageText(int32_t id) {
    if (id < 0 || id > 0xFFFF)
        return std::string();
    return platform::Utf16ToCp1252(SetupLanguages().GetString(static_cast<uint32_t>(id)));
}

std::string ListCounts() {
    const TUninstallList& list = UninstallList();
    return std::to_string(list.Files().size()) + " files, " + std::to_string(list.Registry().size()) +
           " registry entries, " + std::to_string(list.Folders().size()) + " folders";
}

} // namespace

std::string NextRefusal(const TFrmMain& form) {
    const TSetupGlobals& g = Globals();
    if (form.Pages.CurrentType() == kPagePatch && g.SpaceAvailable < g.SpaceRequired) {
        const std::string folder = g.SetupInfo.InstallDir;
        // A negative value stands for space that could not be measured. It is also below any
        // required size from 0 up, so the two cases are told apart inside this branch.
        if (g.SpaceAvailable < 0) return "the free space of " + folder + " cannot be measured";
        return "there is not enough free space for " + folder + ": " + g.SpaceAvailableText + " free, " +
               g.SpaceRequiredText + " needed";
    }
    // Asked only after Next was found held back, so the folder is named as the cause without being
    // tested again.
    if (form.Pages.CurrentType() == kPageInstallDir && form.InstallDirEdit != nullptr)
        return "the folder " + platform::Utf16ToCp1252(form.InstallDirEdit->Text) + " cannot be written to";
    return {};
}

TWizardHost::TWizardHost(bool unattended, TWindowRunner window)
    : unattended_(unattended), window_(std::move(window)) {
    SetupLanguages().Clear();
    RegisterSetupPlaceholders();
    SetLanguageStringHook(&LanguageText);
}

bool TWizardHost::LoadLanguage(const std::string& name, const std::vector<uint8_t>& content,
                               std::vector<uint16_t>& langIds) {
    (void)name;
    TLanguages& languages = SetupLanguages();
    langIds = languages.LoadLanguage(content.data(), content.size()).LangIds;
    // Chosen again after each load, so that a match in a later file still replaces the fallback,
    // index 0.
    const int32_t found = languages.FindByLangId(Globals().SystemLangId);
    languages.Current = found >= 0 ? found : 0;
    return true;
}

bool DriveWizardUnattended(TFrmMain& form) {
    // The bound stops a page that keeps Next enabled but never moves on: 5 pages allow at most 6
    // rounds, one more than needed to see each page once.
    for (size_t step = 0; step <= form.Pages.Pages.size() && !form.Closed; ++step) {
        if (form.Pages.CurrentType() == kPageFinish) {
            form.Close();
            return true;
        }
        if (!form.Pages.NextButton.Visible || !form.Pages.NextButton.Enabled) {
            const std::string why = NextRefusal(form);
            platform::ShowMessageBox("Setup",
                                     "The unattended setup cannot go on from page " +
                                         std::to_string(form.Pages.CurrentPage + 1) + (why.empty() ? "" : ": " + why),
                                     platform::TMsgButtons::Ok, platform::TMsgKind::Error, platform::TMsgAnswer::Ok);
            return false;
        }
        form.NextButtonClick();
    }
    // Reached when a click closed the form, which is a success, or when the rounds ran out with it
    // still open.
    return form.Closed;
}

void TWizardHost::RunWizard() {
    TSetupGlobals& g = Globals();
    TFrmMain form;
    form.Unattended = unattended_;
    form.FormCreate();
    std::vector<uint8_t> pages;
    // Only the presence of the entry matters here; its content is not used.
    if (unattended_ && !g.Payload.FindEntry("Pages.txt", 0, pages)) {
        // A payload without pages: the work alone.
        g.SetupInfo.InstallDir = ExpandMacros(g.SetupInfo.InstallDir);
        // RegisterUninstallAndBuild stores this mode in the uninstaller's record, so the same
        // program uninstalls when it runs from there.
        if (g.SetupInfo.UninstallMode == 1) {
            DebugLine("uninstall list of " + InstallLogPath(g.SetupInfo.InstallDir, g.SetupInfo.LogPrefix) + ": " +
                      ListCounts());
            form.UninstallRun();
        } else {
            DebugLine("installing to " + AddTrailingSlash(g.SetupInfo.InstallDir) + " (" + g.SpaceRequiredText +
                      " required)");
            form.InstallRun();
        }
        form.FormClose();
        return;
    }
    form.SetPagesUp();
    if (unattended_ || !window_) {
        // After a success the driver has already closed the form; after a failure it is still open
        // and is closed here.
        if (!DriveWizardUnattended(form)) {
            exitCode_ = 1;
            form.FormClose();
        }
        return;
    }
    window_(form);
    if (!form.Closed)
        form.FormClose();
}

} // namespace korv::setup
