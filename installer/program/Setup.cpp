// The installer program. Usage:
//   Setup [archive] [--prefix DIR] [--disc DIR]
// With --prefix it runs unattended: no wizard, the install goes below DIR
// (which stands for the root of drive-letter paths and for the user's data
// folder) and message boxes take their default answers when KORV_HEADLESS=1.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "installer/archives/setuparchives.h"
#include "installer/startup.h"
#include "installer/window/wizardwindow.h"
#include "installer/wizard/errorreport.h"
#include "installer/wizard/uninstallerbuild.h"
#include "installer/wizard/wizardhost.h"
#include "platform/msgbox.h"

namespace {

// The wizard host with its windows: the verification window while the
// payload is checked, then the wizard in its window.
class TSetupWindows : public korv::setup::TWizardHost {
public:
    TSetupWindows(bool unattended, korv::setup::TWizardFonts& fonts, const std::string& folder)
        : TWizardHost(unattended, [&fonts, folder](korv::setup::TFrmMain& form) {
              fonts.Load(folder + "/fonts");
              if (!korv::setup::RunWizardWindow(form, fonts))
                  korv::platform::ShowMessageBox("Setup",
                                                 "Setup cannot open its window. Use --prefix DIR to install "
                                                 "without one.",
                                                 korv::platform::TMsgButtons::Ok, korv::platform::TMsgKind::Error,
                                                 korv::platform::TMsgAnswer::Ok);
          }),
          unattended_(unattended), fonts_(fonts), folder_(folder), verify_(fonts) {}
    void VerifyShow() override {
        if (unattended_)
            return;
        fonts_.Load(folder_ + "/fonts");
        verify_.Show();
    }
    void VerifyStatus(const std::string& text, int32_t position, int32_t maximum) override {
        verify_.Status(text, position, maximum);
    }
    void VerifyClose() override { verify_.Close(); }
    bool HasWindows() const override { return verify_.Open(); }

private:
    bool unattended_;
    korv::setup::TWizardFonts& fonts_;
    std::string folder_;
    korv::setup::TVerifyWindow verify_;
};

// Setup's composition: the real object behind every seam of the installer
// library (the wizard's host is made below, from the options).
void InstallSetup() {
    korv::setup::SetArchiveUpdater(&korv::setup::SetupArchives());
    korv::setup::InstallErrorReportHook();
    korv::setup::SetBuildUninstallerHook(&korv::setup::RegisterUninstallAndBuild);
}

} // namespace

int main(int argc, char** argv) {
    korv::setup::TSetupOptions options;
    std::error_code ec;
    options.ProgramFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || options.ProgramFile.empty())
        options.ProgramFile = argv[0];
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--prefix" || a == "--disc") && i + 1 < argc) {
            (a == "--prefix" ? options.Prefix : options.DiscFolder) = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: Setup [archive] [--prefix DIR] [--disc DIR]\n");
            return 2;
        } else {
            options.Args.push_back(a);
        }
    }
    options.Unattended = !options.Prefix.empty();
    if (options.Unattended)
        options.Prefix = std::filesystem::absolute(options.Prefix, ec).lexically_normal().string();
    std::vector<std::string> all;
    for (int i = 1; i < argc; ++i)
        all.push_back(argv[i]);
    korv::setup::SetReportCommandLine(all);
    korv::setup::SetOwnProgramFile(options.ProgramFile);
    InstallSetup();
    const std::string folder = std::filesystem::path(options.ProgramFile).parent_path().string();
    korv::setup::TWizardFonts fonts;
    TSetupWindows host(options.Unattended, fonts, folder);
    options.Host = &host;
    const int code = korv::setup::SetupMain(options);
    return code != 0 ? code : host.ExitCode();
}
