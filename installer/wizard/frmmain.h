#pragma once
// The wizard window's logic: its pages and buttons, the language menu, the
// install folder and free space, the space check, the install run on the
// worker thread, the uninstall run, the quit question and the end of the
// wizard. The window that draws this state and turns clicks into these
// handlers is separate; without one, the unattended run drives the same
// handlers by pressing Next.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "installer/setupthread.h"
#include "installer/wizard/pagecontrol.h"

namespace korv::setup {

// Held by the worker while it writes a bound control and by the window
// while it draws them.
std::mutex& WizardLock();

struct TLanguageMenuItem {
    std::u16string Caption;
    int32_t Tag = 0;
    bool Checked = false;
};

class TFrmMain {
public:
    static constexpr int32_t kClientWidth = 578;
    static constexpr int32_t kClientHeight = 413;

    explicit TFrmMain(TEntrySource source = PayloadEntries());
    ~TFrmMain();
    TFrmMain(const TFrmMain&) = delete;
    TFrmMain& operator=(const TFrmMain&) = delete;

    // Flags off; the worker thread starts (it idles until a run).
    void FormCreate();
    void SetPagesUp();
    void SetupLanguages();
    void SetupCheckedLanguage();

    void NextButtonClick();
    void BackButtonClick();
    // Closes through the quit question.
    void CancelButtonClick();
    void LanguageItemClick(int32_t tag);
    // False keeps the window open.
    bool FormCloseQuery();
    void FormClose();
    void InstallDirEditChange();
    void ShellTreeViewChange();
    void SetWorkingState(bool on) { Working = on; }
    // The tree shows the nearest existing folder of path; with expand, the
    // tree opens down to it.
    void SyncTree(const std::string& path, bool expand);

    // Ask for the window to close (the close question decides).
    void Close();
    // The lines of the hidden debug window: the payload header and entries
    // and the setup information.
    std::vector<std::string> DebugWindowLines() const;
    // The work of the patching and uninstall pages; each shows the next page
    // when done.
    void InstallRun();
    void UninstallRun();

    TSEPageControl Pages;
    std::u16string Caption;
    std::vector<TLanguageMenuItem> LanguageMenu;
    bool InstallDirVisited = false;
    std::atomic<bool> Working{false};
    // Set once the window has closed.
    bool Closed = false;
    // The unattended run: no questions, and the end waits for the finaliser.
    bool Unattended = false;

    TLayoutControl* StatusLabel = nullptr;
    TLayoutControl* ProgressBar = nullptr;
    TLayoutControl* FinishText = nullptr;
    TLayoutControl* InstallDirEdit = nullptr;
    TLayoutControl* ShellTree = nullptr;
    TLayoutControl* SpaceLabel = nullptr;

    // The window's services: processing its messages (paints) while the
    // worker runs, and the quit question (Yes closes).
    std::function<void()> PumpMessages;
    std::function<bool(const std::u16string& text, const std::u16string& caption)> AskQuit;

private:
    void BindNamedControls();
    void ApplyPageChecks();
    void StartFinaliseOnce();

    class TBoundLabel;
    class TBoundGauge;
    std::unique_ptr<TSetupThread> worker_;
    std::unique_ptr<TBoundLabel> statusAdapter_, finishAdapter_;
    std::unique_ptr<TBoundGauge> gaugeAdapter_;
    bool finaliseStarted_ = false;
};

} // namespace korv::setup
