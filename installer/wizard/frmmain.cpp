/*
 * Turns wizard clicks into changes of page state and of the shared setup globals. FormCreate has
 * to run before an install, since it makes the worker that InstallRun starts, and SetPagesUp loads
 * the pages before it binds controls by name. The bound label and gauge adapters are published
 * through Globals(), so progress can reach a control without its writer knowing the form. Next
 * shows a page and then runs that page's work, and Close passes through FormCloseQuery to
 * FormClose. Working refuses a close during a run, and WizardLock guards control writes that may
 * meet a paint.
 */
#include "installer/wizard/frmmain.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "installer/binhelpers.h"
#include "installer/setupglobals.h"
#include "installer/uninstalllist.h"
#include "installer/wizard/errorreport.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/wizard/uninstallerbuild.h"
#include "installer/wizard/uninstallrun.h"
#include "platform/codepage.h"
#include "platform/diskspace.h"
#include "platform/folderaccess.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;

std::u16string Wide(const std::string& s) { return platform::Cp1252ToUtf16(s); }
std::string Narrow(const std::u16string& s) { return platform::Utf16ToCp1252(s); }

// The parameters come as text then caption, while ShowMessageBox takes the caption first. Both are
// narrowed to code page 1252, so characters outside it cannot come through unchanged.
bool DefaultAskQuit(const std::u16string& text, const std::u16string& caption) {
    return platform::ShowMessageBox(Narrow(caption), Narrow(text), platform::TMsgButtons::YesNo,
                                    platform::TMsgKind::Information,
                                    platform::TMsgAnswer::Yes) == platform::TMsgAnswer::Yes;
}

} // namespace

// The mutex is not recursive: code that holds it must not call a bound label or gauge, nor
// anything that paints, or it would wait for itself.
std::mutex& WizardLock() {
    static std::mutex lock;
    return lock;
}

// Borrows the control and does not own it, so the pages must outlive the adapter.
class TFrmMain::TBoundLabel : public TSetupLabel {
public:
    explicit TBoundLabel(TLayoutControl* c) : c_(c) {}
    void SetCaption(const std::string& text) override {
        std::lock_guard<std::mutex> l(WizardLock());
        c_->Text = Wide(text);
    }

private:
    TLayoutControl* c_;
};

class TFrmMain::TBoundGauge : public TSetupGauge {
public:
    explicit TBoundGauge(TLayoutControl* c) : c_(c) {}
    void SetPosition(int32_t position) override {
        std::lock_guard<std::mutex> l(WizardLock());
        c_->Position = position;
    }

private:
    TLayoutControl* c_;
};

TFrmMain::TFrmMain(TEntrySource source) : Pages(std::move(source)) {}

// A global pointer is cleared only while it still refers to this form's adapter, so one published
// since by another owner stays.
TFrmMain::~TFrmMain() {
    TSetupGlobals& g = Globals();
    if (g.StatusLabel == statusAdapter_.get())
        g.StatusLabel = nullptr;
    if (g.FinishText == finishAdapter_.get())
        g.FinishText = nullptr;
    if (g.ProgressGauge == gaugeAdapter_.get())
        g.ProgressGauge = nullptr;
    // Members are destroyed in reverse order of declaration, which would take the adapters before
    // the worker; resetting it here puts the worker first.
    worker_.reset();
}

void TFrmMain::FormCreate() {
    InstallDirVisited = false;
    Working = false;
    worker_ = std::make_unique<TSetupThread>();
}

// Names are compared without ASCII case but otherwise exactly as spelt here. When two controls
// share a name, the later one in the Z order wins. A name that no layout uses leaves its pointer
// null, which is why the handlers test each pointer before use.
void TFrmMain::BindNamedControls() {
    for (TLayoutControl* c : Pages.Panel.ZOrder()) {
        const std::string& n = c->Name;
        const auto is = [&](const char* name) { return platform::EqualNoCaseAscii(n, name); };
        if (is("patching_statuslabel"))
            StatusLabel = c;
        else if (is("patching_progressbar"))
            ProgressBar = c;
        else if (is("finishtext"))
            FinishText = c;
        else if (is("installdir_edit"))
            InstallDirEdit = c;
        else if (is("installdir_shelltreeview"))
            ShellTree = c;
        else if (is("spaceavalible"))
            SpaceLabel = c;
    }
    TSetupGlobals& g = Globals();
    if (StatusLabel) {
        statusAdapter_ = std::make_unique<TBoundLabel>(StatusLabel);
        g.StatusLabel = statusAdapter_.get();
    }
    if (FinishText) {
        finishAdapter_ = std::make_unique<TBoundLabel>(FinishText);
        g.FinishText = finishAdapter_.get();
    }
    if (ProgressBar) {
        gaugeAdapter_ = std::make_unique<TBoundGauge>(ProgressBar);
        g.ProgressGauge = gaugeAdapter_.get();
    }
}

void TFrmMain::SetPagesUp() {
    TSetupGlobals& g = Globals();
    TSetupInfoFile& info = g.SetupInfo;
    // With UninstallMode 1 the title is the short title, a blank and string 26; otherwise it is
    // the full setup title.
    const std::u16string title = info.UninstallMode == 1
                                     ? Wide(info.SetupShortTitle) + u" " + korv::setup::SetupLanguages().GetString(26)
                                     : Wide(info.SetupTitle);
    Caption = u" " + title;
    Pages.LoadPages("Pages.txt");
    Pages.Panel.Colour = Pages.PageColour;
    BindNamedControls();
    // Expanded in place and before the tree and the edit are filled, so both of them and the later
    // install see the final path rather than the macros.
    info.InstallDir = ExpandMacros(info.InstallDir);
    if (ShellTree)
        SyncTree(info.InstallDir, false);
    if (InstallDirEdit)
        InstallDirEdit->Text = Wide(info.InstallDir);
    // The qualified name is needed: inside the class, plain SetupLanguages means the member
    // function, which hides the free one.
    const TLanguages& languages = korv::setup::SetupLanguages();
    Pages.BackButton.Caption = languages.GetString(12);
    Pages.NextButton.Caption = languages.GetString(13);
    Pages.CancelButton.Caption = languages.GetString(14);
    Pages.ShowPage(Pages.CurrentPage);
    SetupLanguages();
}

void TFrmMain::SetupLanguages() {
    const TLanguages& languages = korv::setup::SetupLanguages();
    LanguageMenu.clear();
    if (languages.Items.empty())
        return;
    if (languages.HasCurrent())
        Pages.LanguageButton.Caption = languages.Items[languages.Current].Name;
    // Combined with the present value, so this can hide the button but never bring back one that
    // is already hidden. A single language leaves nothing to choose.
    Pages.LanguageButton.Visible = Pages.LanguageButton.Visible && languages.Items.size() >= 2;
    // The tag is the index into Items, which is what LanguageItemClick takes back.
    for (size_t i = 0; i < languages.Items.size(); ++i)
        LanguageMenu.push_back({languages.Items[i].Name, static_cast<int32_t>(i), false});
    SetupCheckedLanguage();
}

void TFrmMain::SetupCheckedLanguage() {
    for (TLanguageMenuItem& item : LanguageMenu)
        item.Checked = item.Tag == korv::setup::SetupLanguages().Current;
}

// Current changes first because GetString reads it for the captions that follow. The page checks
// come last, after the page has been shown again. A tag outside the list is ignored: with two
// languages, 0 and 1 are accepted, -1 and 2 are not.
void TFrmMain::LanguageItemClick(int32_t tag) {
    TLanguages& languages = korv::setup::SetupLanguages();
    if (tag < 0 || tag >= static_cast<int32_t>(languages.Items.size()))
        return;
    languages.Current = tag;
    Pages.LanguageButton.Caption = languages.Items[tag].Name;
    SetupCheckedLanguage();
    Pages.BackButton.Caption = languages.GetString(12);
    Pages.NextButton.Caption = languages.GetString(13);
    Pages.CancelButton.Caption = languages.GetString(14);
    Pages.ShowPage(Pages.CurrentPage);
    Pages.RetranslateAll();
    ApplyPageChecks();
}

void TFrmMain::ApplyPageChecks() {
    // Showing the page again enabled Next: the folder and space checks of
    // the page decide once more.
    TSetupGlobals& g = Globals();
    if (Pages.CurrentType() == kPageInstallDir) {
        InstallDirEditChange();
    } else if (Pages.CurrentType() == kPagePatch) {
        // Only ever disables Next. Exactly enough space passes: 500 available against 500 required
        // leaves the button alone.
        if (g.SpaceAvailable < g.SpaceRequired)
            Pages.NextButton.Enabled = false;
        if (SpaceLabel)
            SpaceLabel->Text = ResolveSetupText(u"<LANG7>");
    }
}

// On the install folder page a folder that cannot be written disables Next and returns early, so
// the stored folder, the free space and the tree keep their last accepted values. On other pages
// only the tree follows the text.
void TFrmMain::InstallDirEditChange() {
    if (!InstallDirEdit)
        return;
    TSetupGlobals& g = Globals();
    const std::string text = Narrow(InstallDirEdit->Text);
    if (Pages.CurrentType() == kPageInstallDir) {
        if (!platform::FolderWritable(text)) {
            Pages.NextButton.Enabled = false;
            return;
        }
        Pages.NextButton.Enabled = true;
        // Until the page has been visited through Next, the edit's text does not replace the
        // stored folder.
        if (InstallDirVisited)
            g.SetupInfo.InstallDir = AddTrailingSlash(text);
        // Space is measured for the stored folder, not the raw text, and only when that is an
        // absolute path; otherwise the earlier figures stay.
        if (!g.SetupInfo.InstallDir.empty() && g.SetupInfo.InstallDir[0] == '/') {
            g.SpaceAvailable = platform::FreeDiskSpace(g.SetupInfo.InstallDir);
            g.SpaceAvailableText = SizeToText(g.SpaceAvailable);
        }
    }
    if (ShellTree)
        SyncTree(text, true);
}

// A selected folder that cannot be written is ignored and the edit keeps its text. An accepted one
// goes through InstallDirEditChange, as typed text does.
void TFrmMain::ShellTreeViewChange() {
    if (!InstallDirEdit || !ShellTree || Pages.CurrentType() != kPageInstallDir)
        return;
    if (!platform::FolderWritable(ShellTree->SelectedFolder))
        return;
    InstallDirEdit->Text = Wide(ShellTree->SelectedFolder);
    InstallDirEditChange();
}

// Climbs to the nearest existing folder: with only /opt present, "/opt/app/new/" becomes
// "/opt/app/new", "/opt/app", then "/opt", and the tree selects it with a trailing slash. Callers
// check ShellTree for null first.
void TFrmMain::SyncTree(const std::string& raw, bool expand) {
    (void)expand; // the window's tree opens down to the selected folder
    std::string path = raw;
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::error_code ec;
    // The error_code overload reports an unreadable path as "not a directory" instead of throwing.
    while (!fs::is_directory(path, ec)) {
        const size_t slash = path.rfind('/');
        // Stops at a relative name without a slash, and at "/" itself, which would otherwise
        // repeat forever. The selection then stays as it was.
        if (slash == std::string::npos || path.size() <= 1) {
            path.clear();
            break;
        }
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    if (path.empty())
        return;
    std::lock_guard<std::mutex> l(WizardLock());
    ShellTree->SelectedFolder = AddTrailingSlash(path);
}

void TFrmMain::BackButtonClick() { Pages.ShowPage(Pages.CurrentPage - 1); }

void TFrmMain::NextButtonClick() {
    // The page moves first, so the switch below acts on the page just reached, not the one left:
    // pressing Next on the page before patching starts the install.
    Pages.ShowPage(Pages.CurrentPage + 1);
    TSetupGlobals& g = Globals();
    switch (Pages.CurrentType()) {
    case kPageInstallDir:
        if (!InstallDirVisited) {
            // Set before ApplyPageChecks, so InstallDirEditChange already stores the edit's text
            // as the install folder.
            InstallDirVisited = true;
            if (InstallDirEdit)
                InstallDirEdit->Text = Wide(g.SetupInfo.InstallDir);
        }
        ApplyPageChecks();
        break;
    case kPagePatch: ApplyPageChecks(); break;
    case kPagePatching: InstallRun(); break;
    case kPageFinish:
        if (g.SetupInfo.UninstallMode == 1)
            StartFinaliseOnce();
        Close();
        break;
    case kPageUninstall: UninstallRun(); break;
    default: break;
    }
}

// Stays in this handler until the worker is done, pumping messages so the window can still paint.
// Working is set throughout, so a close request that arrives while pumping is refused and the
// worker is not destroyed under the loop.
void TFrmMain::InstallRun() {
    TSetupGlobals& g = Globals();
    try {
        Working = true;
        int32_t entries = 0;
        // Entries of group 0 are left out of the total: groups 0, 1, 1 give a maximum of 2.
        for (const TPakFile& e : g.Payload.Entries())
            entries += e.Group != 0 ? 1 : 0;
        {
            // The inner block frees the lock before the worker starts, since the bound controls
            // need it for every progress update.
            std::lock_guard<std::mutex> l(WizardLock());
            if (ProgressBar) {
                ProgressBar->Maximum = entries;
                ProgressBar->Position = 0;
            }
            if (StatusLabel)
                StatusLabel->Text = u"Status: 0 of " + Wide(std::to_string(entries)) + u" files extracted";
        }
        g.ProgressPosition = 0;
        // Normalised before it is recorded, so the uninstall list and the run use the same
        // spelling of the folder.
        g.SetupInfo.InstallDir = AddTrailingSlash(g.SetupInfo.InstallDir);
        UninstallList().AddDirectory(g.SetupInfo.InstallDir);
        worker_->StartRun();
        while (worker_->Running()) {
            if (PumpMessages)
                PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Pages.ShowPage(Pages.CurrentPage + 1);
        Working = false;
    } catch (const std::exception& e) {
        Working = false;
        WriteInstallerErrorReport(e.what(), "");
        EndProgram(1);
    }
}

// Calls RunUninstall directly instead of using worker_, so the window gets to process messages
// only through the status callback.
void TFrmMain::UninstallRun() {
    Working = true;
    TUninstallView view;
    view.Status = [this](const std::u16string& text) {
        if (StatusLabel) {
            std::lock_guard<std::mutex> l(WizardLock());
            StatusLabel->Text = text;
        }
        // Pumped after the lock is released, because a paint takes the same lock.
        if (PumpMessages)
            PumpMessages();
    };
    view.Gauge = [this](int32_t position, int32_t maximum) {
        if (ProgressBar) {
            std::lock_guard<std::mutex> l(WizardLock());
            ProgressBar->Maximum = maximum;
            ProgressBar->Position = position;
        }
    };
    RunUninstall(view);
    Working = false;
    Pages.ShowPage(Pages.CurrentPage + 1);
}

void TFrmMain::CancelButtonClick() { Close(); }

std::vector<std::string> TFrmMain::DebugWindowLines() const {
    const TSetupGlobals& g = Globals();
    const TPayloadTrailer& t = g.Payload.Trailer();
    std::string id;
    // Zero bytes in the magic are dropped, so padding does not end up in the line.
    for (char c : t.Magic)
        if (c != 0)
            id.push_back(c);
    std::vector<std::string> lines{"Header", "ID: " + id, "Version: " + std::to_string(t.Version),
                                   "File Count: " + std::to_string(t.Count), "", "Files:"};
    for (const TPakFile& e : g.Payload.Entries())
        lines.push_back("\"" + e.Name + "\" Group: " + std::to_string(e.Group));
    const TSetupInfoFile& i = g.SetupInfo;
    lines.insert(lines.end(), {"", "SetupInfo:", "SetupName: " + i.SetupTitle, "SetupExeName: " + i.SetupExeName,
                               "InstallDir: " + i.InstallDir, "InstallDirRegKey.HKEY: " + RegRootName(i.InstallDirRegRoot),
                               "InstallDirRegKey.Path: " + i.InstallDirRegKey,
                               "InstallDirRegKey.Key: " + i.InstallDirRegValue, "Changelog: " + i.ChangeLog});
    return lines;
}

// Once closed, further requests return here and the quit question is not asked again.
void TFrmMain::Close() {
    if (Closed || !FormCloseQuery())
        return;
    FormClose();
}

// The order matters: a run in progress refuses even when unattended, while the finish page and the
// unattended run close without a question.
bool TFrmMain::FormCloseQuery() {
    if (Working)
        return false;
    if (Pages.CurrentType() == kPageFinish || Unattended)
        return true;
    const TLanguages& languages = korv::setup::SetupLanguages();
    const auto ask = AskQuit ? AskQuit : DefaultAskQuit;
    return ask(languages.GetString(27), languages.GetString(28));
}

void TFrmMain::FormClose() {
    // Set before the teardown, so a Close arriving meanwhile does nothing.
    Closed = true;
    if (worker_) {
        worker_->RequestStop();
        worker_.reset();
    }
    // Cancelling an uninstall before its finish page closes the window without starting the
    // finaliser.
    if (Pages.CurrentType() == kPageFinish && Globals().SetupInfo.UninstallMode == 1)
        StartFinaliseOnce();
}

void TFrmMain::StartFinaliseOnce() {
    // Next onto the finish page and the close that follows both ask for it.
    if (finaliseStarted_)
        return;
    // Set before the call, so a request made while RunFinalise is still running cannot start a
    // second one.
    finaliseStarted_ = true;
    RunFinalise(Unattended);
}

} // namespace korv::setup
