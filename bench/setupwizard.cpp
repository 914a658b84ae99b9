// The installer's wizard side: the unattended install and uninstall of the
// sample installer (the Setup program run as a child, as a user runs it)
// against copying and deleting the same files with a plain loop; and
// resolving every caption of the sample page sets after a language switch
// against copying the same raw texts; and a frame of the wizard window drawn
// through its toolkit controls against painting the same pieces directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "installer/setupglobals.h"
#include "installer/window/wizardscreen.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/wizard/pagecontrol.h"
#include "platform/msgbox.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using namespace korv::setup;

namespace {

// The folder's name depends only on the given name, so whatever an earlier run left there is
// removed before the folder is made anew and empty.
std::string TempRoot(const char* name) {
    // Looked up once, at the first call: SetupEnvironment points TMPDIR into a folder that is
    // deleted later, and the base must not follow it there.
    static const fs::path base = fs::temp_directory_path();
    const fs::path p = base / (std::string("korv_bench_") + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

// Gives the child's exit code, or -1 if it could not be started, so a caller that compares with 0
// catches both kinds of failure.
int RunChild(const std::string& program, const std::vector<std::string>& args) {
    korv::platform::TChildProcess child;
    if (!child.Start(program, args))
        return -1;
    // The exit code is read only once the child has ended. The sleep keeps the wait from taking up
    // a processor and adds roughly 0.2 ms at most to a measured time, little beside a whole
    // install.
    while (child.Running())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return child.ExitCode();
}

// Changes the environment of this process, for the setup programs started after it. Only TMPDIR is
// taken back by the caller; the other four variables stay set for the benchmarks that follow.
void SetupEnvironment(const std::string& root) {
    ::setenv("KORV_HEADLESS", "1", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    // TMPDIR must name a folder that exists, as temp_directory_path reports an error otherwise.
    fs::create_directories(root + "/tmp");
}

// An iteration is one install and one uninstall in the same prefix, so the uninstall has to clear
// the way for the next install. The benchmark's own time covers both; the clock readings between
// them split it into the two counters.
void BM_UnattendedInstallAndUninstall(benchmark::State& state) {
    const std::string root = TempRoot("setup");
    SetupEnvironment(root);
    const std::string prefix = root + "/prefix";
    double install = 0, uninstall = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // SkipWithError does not leave the loop body: after a failed install the uninstall is
        // still tried, and the loop ends at its next check.
        if (RunChild(KORV_SAMPLE_SETUP, {"--prefix", prefix}) != 0)
            state.SkipWithError("install failed");
        const auto t1 = std::chrono::steady_clock::now();
        // The uninstaller is run from the installed folder, so it exists only if the install put
        // it there.
        if (RunChild(prefix + "/Korvath/Korvath_Uninstall.exe", {"--prefix", prefix}) != 0)
            state.SkipWithError("uninstall failed");
        const auto t2 = std::chrono::steady_clock::now();
        install += std::chrono::duration<double>(t1 - t0).count();
        uninstall += std::chrono::duration<double>(t2 - t1).count();
    }
    // The sums become means in seconds: three installs of 0.5, 0.6 and 0.7 s give 0.6.
    state.counters["install_s"] = install / state.iterations();
    state.counters["uninstall_s"] = uninstall / state.iterations();
    state.counters["peak_rss_kib"] = static_cast<double>(korv::platform::TChildProcess::PeakChildResidentKiB());
    ::unsetenv("TMPDIR");
    fs::remove_all(root);
}
// The work is done in child processes, whose processor time does not count as this thread's, so
// real time is what must be reported.
BENCHMARK(BM_UnattendedInstallAndUninstall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The reference: the same files copied into a fresh folder, then deleted.
void BM_PlainCopyAndDelete(benchmark::State& state) {
    const std::string root = TempRoot("copy");
    // Paths relative to both the game folder and the target; the nested ones make the copy create
    // folders too.
    const std::vector<std::string> files = {"Data1.KVP", "Data3.KVP", "data5.KVP", "korv.ini", "mods/german.ini",
                                            "mods/german/mod.KVP", "mods/german/allowlist.txt"};
    for (auto _ : state) {
        for (const std::string& f : files) {
            const fs::path to = fs::path(root) / "Korvath" / f;
            // copy_file makes no folders, and the removal at the end of the pass takes them all
            // away, so they are made again in the next pass.
            fs::create_directories(to.parent_path());
            fs::copy_file(fs::path(KORV_GAME_DIR) / f, to, fs::copy_options::overwrite_existing);
        }
        // Deletes only the copied tree, inside the timing; the root stays for the next pass and
        // goes after the loop.
        fs::remove_all(fs::path(root) / "Korvath");
    }
    fs::remove_all(root);
}
BENCHMARK(BM_PlainCopyAndDelete)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file that cannot be opened gives an empty vector rather than an error; the page readers below
// turn that into "not found".
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets up shared state (titles, placeholders, languages) before loading the pages that use it. The
// benchmarks build one each, so the constructor must bring that state to the same start every
// time.
struct TSamplePages {
    std::unique_ptr<TSEPageControl> Pages;
    TSamplePages() {
        korv::platform::SetHeadless(true);
        const std::string tools = std::string(KORV_BINARY_DIR) + "/setup_tools";
        Globals().SetupInfo.SetupTitle = "Korvath";
        Globals().SetupInfo.SetupShortTitle = "Korvath";
        RegisterSetupPlaceholders();
        // The language list is shared and outlives this struct; without the clearing, a second
        // sample would add its two languages to those of the first.
        SetupLanguages().Clear();
        // The order matters: the benchmark below switches between the languages by the indices 0
        // and 1.
        for (const char* l : {"English", "Deutsch"}) {
            const auto bytes = ReadAll(tools + "/languages/" + l + ".wri");
            SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        }
        SetupLanguages().Current = 0;
        const std::string folder = tools + "/layout/default/";
        // The folder is captured by copy, because the reader may be kept after the constructor's
        // local string is gone.
        Pages = std::make_unique<TSEPageControl>([folder](const std::string& name, std::vector<uint8_t>& content) {
            content = ReadAll(folder + name);
            return !content.empty();
        });
        Pages->LoadPages("Pages.txt");
    }
};

// The language goes 1, 0, 1 and so on. The sample starts at 0, so the first pass is already a real
// switch, and no pass resolves the captions for the language they are in.
void BM_RetranslateSamplePages(benchmark::State& state) {
    TSamplePages sample;
    int32_t language = 0;
    for (auto _ : state) {
        language ^= 1;
        SetupLanguages().Current = language;
        sample.Pages->RetranslateAll();
        benchmark::DoNotOptimize(sample.Pages->Panel.ZOrder().front()->Text.data());
    }
    state.counters["captions"] = static_cast<double>(sample.Pages->Panel.Count());
}
BENCHMARK(BM_RetranslateSamplePages);

// The reference: the same raw texts copied into the controls unresolved.
void BM_CopyRawCaptions(benchmark::State& state) {
    TSamplePages sample;
    for (auto _ : state) {
        // Control i takes raw text i, so the two lists of a page must run in parallel. The texts
        // go into the same controls that the retranslation fills.
        for (const auto& page : sample.Pages->Pages)
            for (size_t i = 0; i < page->Controls().size(); ++i)
                page->Controls()[i]->Text = page->RawTexts()[i];
        benchmark::DoNotOptimize(sample.Pages->Panel.ZOrder().front()->Text.data());
    }
}
BENCHMARK(BM_CopyRawCaptions);

// The sample install set's welcome page in a window with the sample fonts.
struct TSampleWindow : TSamplePages {
    // The base part is built first, so the languages and placeholders are in place before the form
    // is made. The form loads its own set of pages from the same layout; that set is drawn, not
    // the base's Pages.
    TWizardFonts Fonts;
    std::unique_ptr<TFrmMain> Form;
    TSampleWindow() {
        Fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts");
        const std::string folder = std::string(KORV_BINARY_DIR) + "/setup_tools/layout/default/";
        Form = std::make_unique<TFrmMain>([folder](const std::string& name, std::vector<uint8_t>& content) {
            content = ReadAll(folder + name);
            return !content.empty();
        });
        Form->SetPagesUp();
    }
};

// The screen is given the form, the fonts and the paint state, which are declared before it and so
// outlive it.
void BM_WizardFrameThroughToolkit(benchmark::State& state) {
    TSampleWindow sample;
    TWizardPaintState paint;
    TWizardScreen screen(*sample.Form, sample.Fonts, paint);
    TWizardFrame frame;
    for (auto _ : state) {
        screen.Draw(frame);
        benchmark::DoNotOptimize(frame.Pixels.data());
    }
}
BENCHMARK(BM_WizardFrameThroughToolkit)->Unit(benchmark::kMicrosecond);

// The reference: the same pieces painted straight into the frame.
void BM_WizardFramePiecesDirect(benchmark::State& state) {
    // Paints from the form's data without going through TWizardScreen. To remain a fair reference
    // it must paint the same pieces as the screen does, so a piece added there belongs here too.
    TSampleWindow sample;
    const TFrmMain& form = *sample.Form;
    const TWizardPaintState paint;
    TWizardFrame frame;
    for (auto _ : state) {
        const TPixels target = PixelsOf(frame);
        // The order counts: the face fills the window first, and the panel, controls, line and
        // buttons go on top of it.
        PaintWindowFace(target, frame.Width, frame.Height);
        PaintPagePanel(target, form.Pages.Panel.Colour);
        // Controls are painted in the panel's Z order, so where two overlap the later one covers
        // the earlier; hidden ones are skipped.
        for (const TLayoutControl* c : form.Pages.Panel.ZOrder())
            if (c->Visible)
                PaintLayoutControl(target, *c, sample.Fonts, form.Pages.FontColour, paint, false, false);
        PaintWindowLine(target);
        PaintLanguageButton(target, form.Pages.LanguageButton, false, sample.Fonts);
        PaintWindowButton(target, kNextButtonPlace, form.Pages.NextButton, false, sample.Fonts);
        PaintWindowButton(target, kCancelButtonPlace, form.Pages.CancelButton, false, sample.Fonts);
        benchmark::DoNotOptimize(frame.Pixels.data());
    }
}
BENCHMARK(BM_WizardFramePiecesDirect)->Unit(benchmark::kMicrosecond);

} // namespace
