// The sample page sets of data/setup with the languages built from their
// sources: every caption resolves in both languages, and the sets have the
// pages and named controls the wizard binds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/setupglobals.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/wizard/pagecontrol.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// Opened as binary so that no byte is translated, which UTF-16 text and pictures would not
// survive. A file that cannot be opened gives an empty result, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder is captured by value, so the returned source stays valid after the argument is gone.
// For a missing file it returns false and leaves the content untouched, which the page control
// reports in a message box.
TEntrySource FolderSource(const std::string& folder) {
    return [folder](const std::string& name, std::vector<uint8_t>& content) {
        const std::string path = folder + "/" + name;
        if (!std::filesystem::is_regular_file(path))
            return false;
        content = ReadAll(path);
        return true;
    };
}

TEST(SamplePages, EveryCaptionResolvesInBothLanguages) {
    platform::SetHeadless(true);
    // The languages and layouts are read from the build folder, so they must have been generated
    // before this test runs.
    const std::string tools = std::string(KORV_BINARY_DIR) + "/setup_tools";
    struct Set {
        std::string folder;
        std::vector<std::string> languages;
        // One type for each page, in page order; the length of the list is also the expected
        // number of pages.
        std::vector<uint8_t> types;
        std::vector<std::string> names;
    } sets[] = {
        {"default", {"English", "Deutsch"}, {0, 2, 3, 4, 5, 6},
         {"patching_statuslabel", "patching_progressbar", "finishtext", "installdir_edit", "installdir_shelltreeview",
          "spaceavalible"}},
        {"uninstall", {"EnglishUninstall", "DeutschUninstall"}, {0, 3, 7, 5, 6},
         {"patching_statuslabel", "patching_progressbar", "finishtext"}},
    };
    for (const Set& set : sets) {
        ResetSetupGlobals();
        Globals().SetupInfo.SetupTitle = "Korvath";
        Globals().SetupInfo.SetupShortTitle = "Korvath";
        RegisterSetupPlaceholders();
        SetupLanguages().Clear();
        for (const std::string& l : set.languages) {
            const auto bytes = ReadAll(tools + "/languages/" + l + ".wri");
            SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        }
        SetupLanguages().Current = 0;
        TSEPageControl pages(FolderSource(tools + "/layout/" + set.folder));
        // The count of boxes runs on from one set to the next, so it is noted just before loading.
        // If it has grown afterwards, something was reported, and the text of the last box is
        // printed.
        const int32_t boxes = platform::LastMessageBox().count;
        pages.LoadPages("Pages.txt");
        EXPECT_EQ(platform::LastMessageBox().count, boxes) << platform::LastMessageBox().text;
        // The loop below indexes the pages by the expected types, so a different count must end
        // the test.
        ASSERT_EQ(pages.Pages.size(), set.types.size());
        for (size_t i = 0; i < set.types.size(); ++i)
            EXPECT_EQ(pages.Pages[i]->PageType, set.types[i]) << set.folder << " page " << i;
        for (const std::string& name : set.names) {
            bool found = false;
            for (const TLayoutControl* c : pages.Panel.ZOrder())
                found = found || platform::EqualNoCaseAscii(c->Name, name);
            EXPECT_TRUE(found) << set.folder << ": " << name;
        }
        // The indexes follow the order of loading above: 0 is English and 1 is German in both
        // sets.
        for (int32_t language = 0; language < 2; ++language) {
            SetupLanguages().Current = language;
            pages.RetranslateAll();
            for (const TLayoutControl* c : pages.Panel.ZOrder()) {
                const std::string shown = platform::Utf16ToUtf8(c->Text);
                // A lookup of an absent string number answers with "NOT FOUND" and the number, so
                // finding those words means that a caption refers to a string this language lacks.
                EXPECT_EQ(shown.find("NOT FOUND"), std::string::npos) << c->Name << ": " << shown;
                // A remaining "<" is taken as a tag, break or placeholder that was not replaced.
                // The sample captions can therefore hold no plain "<" of their own.
                EXPECT_EQ(shown.find("<"), std::string::npos) << c->Name << ": " << shown;
                if (c->Kind == TLayoutKind::Image) {
                    EXPECT_FALSE(c->Picture.Empty()) << c->Name;
                }
            }
        }
        // A page control starts with the colour 0xFFFFFF, so zero shows that the colour setting of
        // the page list was read.
        EXPECT_EQ(pages.PageColour, 0u);
    }
    SetupLanguages().Clear();
    SetupLanguageStrings().Clear();
}

} // namespace
} // namespace korv::setup
