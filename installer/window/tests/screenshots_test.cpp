// Every page of the sample page sets drawn in both languages, the open
// language menu beside the window, the verification and the debug window. With KORV_GOLDEN_PNG_DIR set, the
// pictures go there as wizard_<set>_<lang>_<n>.png. Each picture's pixels
// are compared with the stored fingerprint in tests/data/wizard_golden.txt;
// KORV_GOLDEN_UPDATE=1 writes that file anew. The folder pages show a
// folder of fixed name and content, so that they look the same on every
// machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "installer/setupglobals.h"
#include "installer/window/verifyscreen.h"
#include "installer/window/wizardscreen.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// Gives an empty vector when the file cannot be opened, the same as for an empty file; the page
// source below relies on this to report a missing entry.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a over the pixels, as 16 hex digits.
std::string Fingerprint(const TWizardFrame& frame) {
    uint64_t h = 14695981039346656037ull;
    for (uint16_t px : frame.Pixels)
        for (int shift : {0, 8}) {
            // Takes the low byte of a pixel first, by shifting, so the result does not depend on
            // the byte order of the machine. Width and height are not part of the fingerprint.
            h ^= (px >> shift) & 0xFF;
            h *= 1099511628211ull;
        }
    // Sixteen digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The window with the pop-up menu at its place below the language button,
// on a black desktop.
TWizardFrame WithMenu(const TWizardFrame& window, const TWizardFrame& menu) {
    const TWizardButtonPlace at = LanguageMenuItemPlace(0);
    TWizardFrame out;
    // Large enough for both pictures, as the menu may hang out of the window: a menu 40 high at 90
    // on a window 100 high needs 130 rows.
    out.Width = std::max(window.Width, at.Left + menu.Width);
    out.Height = std::max(window.Height, at.Top + menu.Height);
    out.Pixels.assign(static_cast<size_t>(out.Width) * out.Height, 0);
    // Copies row by row without clipping, so the picture must already have its full size. The menu
    // is put second and covers the window where they overlap.
    const auto put = [&out](const TWizardFrame& f, int32_t left, int32_t top) {
        for (int32_t y = 0; y < f.Height; ++y)
            std::copy_n(f.Pixels.begin() + static_cast<size_t>(y) * f.Width, f.Width,
                        out.Pixels.begin() + static_cast<size_t>(top + y) * out.Width + left);
    };
    put(window, 0, 0);
    put(menu, at.Left, at.Top);
    return out;
}

TEST(WizardScreenshots, EveryPageInBothLanguages) {
    // Sorted by name, so the stored file keeps the same order from run to run.
    std::map<std::string, std::string> prints;
    platform::SetHeadless(true);
    const std::string tools = std::string(KORV_BINARY_DIR) + "/setup_tools";
    TWizardFonts fonts;
    ASSERT_TRUE(fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts"));
    // Null when the variable is not set; the pictures are then only fingerprinted.
    const char* out = std::getenv("KORV_GOLDEN_PNG_DIR");
    // The order of the languages counts: the loop below uses 0 and 1 both as the index of the
    // loaded language and as the index into this list.
    struct Set {
        std::string folder;
        std::vector<std::string> languages;
        uint8_t mode;
    } sets[] = {{"default", {"English", "Deutsch"}, 0}, {"uninstall", {"EnglishUninstall", "DeutschUninstall"}, 1}};
    for (const Set& set : sets) {
        // Starts the second set from fresh globals, so nothing set for the first one shows up in
        // its pictures.
        ResetSetupGlobals();
        TSetupInfoFile& info = Globals().SetupInfo;
        info.SetupTitle = info.SetupShortTitle = "Korvath";
        info.UninstallMode = set.mode;
        // A folder of known content, so the tree shows the same every run.
        const std::filesystem::path games = "/tmp/korv_wizard_shots";
        std::filesystem::create_directories(games / "Games" / "Korvath");
        std::filesystem::create_directories(games / "Games" / "Other");
        info.InstallDir = (games / "Games" / "Korvath").string() + "/";
        // Fixed texts in place of the real disk figures, which would change the fingerprints from
        // machine to machine.
        Globals().SpaceRequiredText = "12.50 MB";
        Globals().SpaceAvailableText = "20.00 GB";
        RegisterSetupPlaceholders();
        SetupLanguages().Clear();
        for (const std::string& l : set.languages) {
            const auto bytes = ReadAll(tools + "/languages/" + l + ".wri");
            SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        }
        SetupLanguages().Current = 0;
        const std::string folder = tools + "/layout/" + set.folder + "/";
        // Holds the folder by value, as the form keeps asking for entries by name. An empty file
        // counts as not found.
        const auto source = [folder](const std::string& name, std::vector<uint8_t>& content) {
            content = ReadAll(folder + name);
            return !content.empty();
        };
        // Holds the pictures of this set in both languages. A failed insert means two of them are
        // equal, such as a page that did not change or a language that was not applied.
        std::set<std::vector<uint16_t>> seen;
        for (int32_t language = 0; language < 2; ++language) {
            SetupLanguages().Current = language;
            TFrmMain form(source);
            form.SetPagesUp();
            TWizardFrame window, popup;
            TWizardPaintState open;
            open.LanguageMenuOpen = true;
            open.MenuHot = 1 - language; // the mouse over the other language
            PaintWizard(form, fonts, open, window);
            PaintLanguageMenu(form, fonts, open, popup);
            EXPECT_EQ(popup.Height, 40);
            const TWizardFrame menu = WithMenu(window, popup);
            EXPECT_TRUE(seen.insert(menu.Pixels).second);
            prints[set.folder + "_" + set.languages[language] + "_menu"] = Fingerprint(menu);
            if (out)
                WriteWizardPNG(menu, std::string(out) + "/wizard_" + set.folder + "_" + set.languages[language] +
                                         "_menu.png");
            // The last page of the set is not drawn: of five pages, 0 to 3 are. The cast to a
            // signed number lets an empty list end the loop at once.
            for (int32_t page = 0; page + 1 < static_cast<int32_t>(form.Pages.Pages.size()); ++page) {
                form.Pages.ShowPage(page);
                // Not every page set has a progress bar. A fixed 4 of 10 shows it partly filled
                // and always the same.
                if (form.ProgressBar) {
                    form.ProgressBar->Maximum = 10;
                    form.ProgressBar->Position = 4;
                }
                TWizardFrame frame;
                PaintWizard(form, fonts, {}, frame);
                EXPECT_TRUE(seen.insert(frame.Pixels).second) << set.folder << " page " << page;
                // Set, language and page number, as in "default_English_0"; it names the
                // fingerprint and, with "wizard_" before it, the picture file.
                const std::string name = set.folder + "_" + set.languages[language] + "_" + std::to_string(page);
                prints[name] = Fingerprint(frame);
                if (out) {
                    EXPECT_TRUE(WriteWizardPNG(frame, std::string(out) + "/wizard_" + name + ".png")) << name;
                }
                if (form.Pages.CurrentType() != kPageInstallDir)
                    continue;
                // The folder page with the caret in the edit, the focus on the tree, then on Next.
                for (const TWizardFocus focus : {TWizardFocus::Edit, TWizardFocus::Tree, TWizardFocus::Next}) {
                    // The caret has the same place in all three pictures, so what sets them apart
                    // is the focus. Each must also differ from the plain page drawn before, which
                    // has no focus.
                    TWizardPaintState state;
                    state.Focus = focus;
                    state.Caret = 5;
                    PaintWizard(form, fonts, state, frame);
                    EXPECT_TRUE(seen.insert(frame.Pixels).second) << set.folder << " focus " << int(focus);
                    // The number is the value of the enumerator, so reordering TWizardFocus
                    // renames these entries and the stored file must be written anew.
                    prints[name + "_focus" + std::to_string(int(focus))] = Fingerprint(frame);
                    if (out)
                        WriteWizardPNG(frame, std::string(out) + "/wizard_" + name + "_focus" +
                                                  std::to_string(int(focus)) + ".png");
                }
            }
        }
    }
    // The verification window part way.
    TVerifyScreen verify(fonts);
    verify.Status("Status: 3 out of 10 files verifyed", 3, 10);
    TWizardFrame verifying;
    verify.Draw(verifying);
    EXPECT_EQ(verifying.Width, 321);
    prints["verify"] = Fingerprint(verifying);
    if (out)
        WriteWizardPNG(verifying, std::string(out) + "/wizard_verify.png");
    // The debug window: its text and scroll bars, scrolled down by one line.
    std::vector<std::string> lines{"Header", "ID: KVS1", "Version: 1", "File Count: 60", "", "Files:"};
    for (int i = 0; i < 60; ++i)
        lines.push_back("\"data\\file" + std::to_string(i) + "\" Group: 0");
    TWizardFrame top, scrolled;
    PaintDebugWindow(lines, 0, fonts, top);
    PaintDebugWindow(lines, 1, fonts, scrolled);
    EXPECT_EQ(top.Width, 870);
    // Equal pictures would mean that the first line to show is ignored. Only the scrolled one is
    // fingerprinted.
    EXPECT_NE(top.Pixels, scrolled.Pixels);
    prints["debug"] = Fingerprint(scrolled);
    if (out)
        WriteWizardPNG(scrolled, std::string(out) + "/wizard_debug.png");
    const std::string golden = std::string(KORV_TEST_DATA_DIR) + "/wizard_golden.txt";
    // In this mode the fingerprints are stored and not compared, so the run cannot report a
    // changed picture.
    if (std::getenv("KORV_GOLDEN_UPDATE")) {
        std::ofstream file(golden);
        for (const auto& [name, print] : prints)
            file << name << ' ' << print << '\n';
    } else {
        std::ifstream file(golden);
        std::map<std::string, std::string> stored;
        // Splits at white space, which works because no picture name contains any. A file that
        // cannot be opened leaves the map empty, and the size check fails.
        for (std::string name, print; file >> name >> print;)
            stored[name] = print;
        // Finds stored pictures that are no longer drawn. It has to come before the loop, because
        // stored[name] adds an empty entry for each name it lacks; that entry then fails the
        // comparison and so reports a new picture.
        EXPECT_EQ(stored.size(), prints.size()) << golden;
        for (const auto& [name, print] : prints)
            EXPECT_EQ(stored[name], print) << "picture wizard_" << name << " differs from the stored one";
    }
    SetupLanguages().Clear();
    SetupLanguageStrings().Clear();
    // With an error code, a folder that cannot be removed does not throw and fail the test.
    std::error_code ec;
    std::filesystem::remove_all("/tmp/korv_wizard_shots", ec);
}

} // namespace
} // namespace korv::setup
