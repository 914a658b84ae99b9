/*
 * Drives the page control with layout files held in memory and checks the controls, pages and
 * buttons that come out. A layout text becomes one page of controls, whose texts are resolved
 * through the current language and the setup globals while the page is added. For that reason the
 * fixture loads the languages, selects one and registers the placeholders before any page is
 * built. Later tests cover whole page sets, where a list file names the pages and their types, and
 * the order and visibility of controls depend on those types.
 */
#include <gtest/gtest.h>

#include "installer/setupglobals.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/wizard/pagecontrol.h"
#include "installer/wizard/tests/wizard_fixture.h"
#include "platform/error.h"
#include "platform/jpeg.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

using test::TMemoryEntries;
using test::Utf16File;
using namespace std::string_literals;

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests read reported errors back through LastMessageBox, so no real box may open and
        // wait for a click.
        platform::SetHeadless(true);
        ResetSetupGlobals();
        SetupLanguages().Clear();
        for (const std::u16string text :
             {u"English\r0409;\r1 Welcome to <%SETUPTITLE%><BR>now\r12 < Back\r13 Next >\r14 Cancel\r15 Install\r"
              u"16 Finish\r",
              u"Deutsch\r0407;\r1 Willkommen\r12 < Zur\u00fcck\r13 Weiter >\r14 Abbrechen\r15 Installieren\r"
              u"16 Fertig\r"}) {
            const auto bytes = Utf16File(text);
            SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        }
        // Has to be set before a page is added, since captions are resolved at that moment.
        SetupLanguages().Current = 0;
        Globals().SetupInfo.SetupTitle = "Korvath";
        RegisterSetupPlaceholders();
    }
    void TearDown() override {
        SetupLanguages().Clear();
        SetupLanguageStrings().Clear();
    }
    // One page from one layout text.
    TControlParser& Page(const std::string& layout) {
        // Each call puts new text under the same name and replaces the page control. A page or
        // control obtained from an earlier call must not be used after the next one.
        files.Put("page.txt", layout);
        pages = std::make_unique<TSEPageControl>(files.Source());
        pages->AddPage("page.txt");
        return *pages->Pages[0];
    }
    // Declared before pages so that it is destroyed after it, because the page control reads its
    // files through a source made from this store.
    TMemoryEntries files;
    std::unique_ptr<TSEPageControl> pages;
};

TEST_F(Layout, ControlTypesAndSections) {
    // A section gives a control once a line names a known type: "[Alone]" has no such line, and
    // TCheckBox yields nothing, so of X and Y only Y is left. Names and values are trimmed, and
    // types match in either case. In the last row reading stops at the NUL, so B is not created;
    // the s suffix keeps that NUL and what follows it in the string.
    struct Case {
        std::string layout;
        size_t count;
        TLayoutKind kind;
        std::string name;
    } cases[] = {
        {"[A]\rType=TLabel\r", 1, TLayoutKind::Label, "A"},
        {"[A]\r\nKind=tlabel\r\n", 1, TLayoutKind::Label, "A"},     // the key is not looked at
        {"[B]\rType=TEdit\rleft=5", 1, TLayoutKind::Edit, "B"},      // no CR after the last line
        {"[C]\rType=TProgressBar\r", 1, TLayoutKind::Gauge, "C"},
        {"[D]\rType=TRichEdit\r", 1, TLayoutKind::RichEdit, "D"},
        {"[S]\rType=TShellTreeView\r", 1, TLayoutKind::ShellTree, "S"},
        {"[X]\rType=TCheckBox\r[Y]\rType=TBevel\r", 1, TLayoutKind::Bevel, "Y"},
        {"[Alone]\r", 0, TLayoutKind::Label, ""},
        {"  \r\r[L]  \r  Type=TImage  \r", 1, TLayoutKind::Image, "L"},
        {"(Before)\rType=TPanel\r", 1, TLayoutKind::Panel, "Before"},  // lines before any header
        {"[A]\rType=TMemo\r\0[B]\rType=TLabel\r"s, 1, TLayoutKind::Memo, "A"},
    };
    for (const Case& c : cases) {
        const TControlParser& page = Page(c.layout);
        ASSERT_EQ(page.Controls().size(), c.count) << c.layout;
        // A layout without controls has no last element to look at.
        if (c.count) {
            EXPECT_EQ(page.Controls().back()->Kind, c.kind) << c.layout;
            EXPECT_EQ(page.Controls().back()->Name, c.name) << c.layout;
        }
    }
}

TEST_F(Layout, KeysByControlKind) {
    // The same keys are given to different kinds of control to show which kinds heed them. A line
    // starting with a semicolon is skipped, so the label keeps its first caption. The layout is
    // single-byte text: byte E4 in the panel caption must come out as U+00E4.
    const TControlParser& page = Page(
        "[L]\rType=TLabel\rLeft=$10\rTop=-3\rWidth=200\rHeight=20\rCaption=<LANG1>\r;Caption=off\rFontColour=$0000FF\r"
        "FontBold=TRUE\rWordWrap=true\rAutoSize=yes\rEnabled=false\r"
        "[E]\rType=TEdit\rText=<LANG1>\rWordWrap=true\r"
        "[M]\rType=TMemo\rText=a<br>b <LANG1>\rBorder=false\r"
        "[G]\rType=TProgressBar\rFontColour=$FF\rTransparent=true\rForeColour=$00FF00\rBackColour=$123456\r"
        "[P]\rType=TPanel\rCaption=\xe4<%SETUPTITLE%>\r"
        "[B]\rType=TButton\rCaption=ignored\r");
    const auto& c = page.Controls();
    ASSERT_EQ(c.size(), 6u);
    // A leading $ marks a hexadecimal number, so $10 is 16; decimal numbers may be negative.
    EXPECT_EQ((std::vector<int32_t>{c[0]->Left, c[0]->Top, c[0]->Width, c[0]->Height}),
              (std::vector<int32_t>{16, -3, 200, 20}));
    EXPECT_EQ(c[0]->Text, u"Welcome to Korvath\rnow");
    // Giving font keys to the label marks its font as its own. The progress bar below also gets
    // FontColour, but that kind ignores it and the mark stays off.
    EXPECT_TRUE(c[0]->Font.OwnFont);
    EXPECT_EQ(c[0]->Font.Colour, 0x0000FFu);
    EXPECT_TRUE(c[0]->Font.Bold);
    EXPECT_TRUE(c[0]->WordWrap);
    // The value "yes" does not count as true, whereas "TRUE" and "true" both do.
    EXPECT_FALSE(c[0]->AutoSize);
    EXPECT_FALSE(c[0]->Enabled);
    EXPECT_EQ(c[1]->Text, u"Welcome to Korvath\rnow");
    // The edit was given WordWrap=true, which takes effect on the label but not on this kind.
    EXPECT_FALSE(c[1]->WordWrap);
    EXPECT_EQ(c[2]->Text, u"a\rb <LANG1>"); // memo: breaks only
    EXPECT_FALSE(c[2]->Border);
    EXPECT_FALSE(c[3]->Font.OwnFont);
    EXPECT_FALSE(c[3]->Transparent);
    EXPECT_EQ(c[3]->ForeColour, 0x00FF00u);
    EXPECT_EQ(c[3]->BackColour, 0x123456u);
    EXPECT_EQ(c[4]->Text, u"\u00e4Korvath");
    // A button does not take its text from Caption; it shows the name of its section.
    EXPECT_EQ(c[5]->Text, u"B");
    // The unresolved text is kept beside the resolved one. Once <LANG1> has been replaced by
    // English words, nothing in the shown text would tell which string to fetch for another
    // language.
    EXPECT_EQ(page.RawTexts()[0], u"<LANG1>");
}

TEST_F(Layout, RetranslationFollowsLabelsAndPanelsNotEdits) {
    Page("[L]\rType=TLabel\rCaption=<LANG1>\r[E]\rType=TEdit\rText=<LANG1>\r[P]\rType=TPanel\rCaption=<LANG12>\r");
    // Changing the current language alone does not touch pages that are already built;
    // RetranslateAll has to follow.
    SetupLanguages().Current = 1;
    pages->RetranslateAll();
    const auto& c = pages->Pages[0]->Controls();
    EXPECT_EQ(c[0]->Text, u"Willkommen");
    // The edit keeps the text it got when the page was added, so a change of language does not
    // overwrite its contents.
    EXPECT_EQ(c[1]->Text, u"Welcome to Korvath\rnow");
    EXPECT_EQ(c[2]->Text, u"< Zur\u00fcck");
}

// In turn: a number with letters behind it, a name that repeats another in different case, a name
// starting with a digit, a name with a space, and an empty number.
TEST_F(Layout, BadNumbersAndNamesRaise) {
    for (const std::string layout :
         {"[A]\rType=TLabel\rLeft=12px\r", "[A]\rType=TLabel\r[a]\rType=TEdit\r", "[1A]\rType=TLabel\r",
          "[A B]\rType=TLabel\r", "[A]\rType=TLabel\rFontSize=\r"}) {
        files.Put("page.txt", layout);
        // A new page control for each layout, so that names registered before one failure cannot
        // cause the next.
        TSEPageControl set(files.Source());
        EXPECT_THROW(set.AddPage("page.txt"), korv::Error) << layout;
    }
}

TEST_F(Layout, MissingFilesAreReported) {
    TSEPageControl set(files.Source());
    // The page is still added, without controls, so the pages after it would keep their numbers. A
    // missing list file, tried further down, adds no page at all.
    set.AddPage("nothere.txt");
    EXPECT_EQ(platform::LastMessageBox().text, "Error File Missing: |nothere.txt|");
    EXPECT_EQ(platform::LastMessageBox().title, "Missing File");
    ASSERT_EQ(set.Pages.size(), 1u);
    EXPECT_TRUE(set.Pages[0]->Controls().empty());
    TSEPageControl none(files.Source());
    none.LoadPages("Pages.txt");
    EXPECT_EQ(platform::LastMessageBox().text, "Error File Missing: Pages.txt");
    EXPECT_TRUE(none.Pages.empty());
    // The file name is resolved like a caption before the file is looked up, so the message shows
    // "Korvath.rtf".
    Page("[R]\rType=TRichEdit\rFile=<%SETUPTITLE%>.rtf\r");
    EXPECT_EQ(platform::LastMessageBox().text, "Error: File \"Korvath.rtf\" Missing");
    EXPECT_EQ(platform::LastMessageBox().title, "Rich Edit Error");
    // CR LF and a bare LF both become a single CR, and the last line counts without a line end.
    files.Put("Korvath.rtf", "line 1\r\nline 2\nline 3");
    EXPECT_EQ(Page("[R]\rType=TRichEdit\rFile=<%SETUPTITLE%>.rtf\r").Controls()[0]->Text, u"line 1\rline 2\rline 3");
}

// Keys act in file order: Tile repeats the picture that is already loaded and does nothing when
// there is none yet.
TEST_F(Layout, ImagesTileOnlyAfterTheirFile) {
    files.PutBytes("pic.bmp", test::Bitmap24(2, 1, {0xFF0000, 0x00FF00}));
    const TLayoutControl* before =
        Page("[I]\rType=TImage\rWidth=5\rHeight=2\rTile=true\rFile=pic.bmp\r").Controls()[0];
    EXPECT_EQ(before->Picture.Width, 2);
    const TLayoutControl* after =
        Page("[I]\rType=TImage\rWidth=5\rHeight=2\rFile=pic.bmp\rTile=true\r").Controls()[0];
    ASSERT_EQ(after->Picture.Width, 5);
    ASSERT_EQ(after->Picture.Height, 2);
    // The 2 by 1 picture fills 5 by 2 from the left edge of each row. Every row therefore reads
    // red, green, red, green, red, with the last tile cut in half, and the second row does not
    // carry on where the first stopped. The top byte of each pixel is FF.
    EXPECT_EQ(after->Picture.Pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000,
                                                            0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00,
                                                            0xFFFF0000}));
    EXPECT_TRUE(Page("[I]\rType=TImage\rFile=missing.bmp\r").Controls()[0]->Picture.Empty());
}

TEST_F(Layout, JpegPicturesDecode) {
    platform::TRgbPicture rgb;
    rgb.Width = 16;
    rgb.Height = 8;
    rgb.Rgb.assign(16 * 8 * 3, 0);
    // Steps by three bytes, one pixel at a time, setting the first and leaving the other two at
    // zero.
    for (size_t i = 0; i < rgb.Rgb.size(); i += 3)
        rgb.Rgb[i] = 200; // red
    files.PutBytes("pic.jpg", platform::EncodeJpeg(rgb, 90));
    const TLayoutControl* image = Page("[I]\rType=TImage\rFile=pic.jpg\r").Controls()[0];
    ASSERT_EQ(image->Picture.Width, 16);
    // With 16 pixels to a row, index 20 is the fifth pixel of the second row. JPEG loses detail,
    // so the colour is compared within a margin.
    const uint32_t p = image->Picture.Pixels[20];
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 6);
    EXPECT_LT(static_cast<int>(p & 0xFF), 8);
    files.PutBytes("bad.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
    // Data that cannot be decoded leaves the picture empty and does not raise, just like a missing
    // file.
    EXPECT_TRUE(Page("[I]\rType=TImage\rFile=bad.jpg\r").Controls()[0]->Picture.Empty());
}

TEST_F(Layout, PagesSettingsAndTypes) {
    // The key may be followed by a space or an equals sign and matches in either case.
    // "fontcolour" merely ends in the key and must not match, so the colour stays at its initial
    // 0xFFFFFF.
    struct Case {
        std::string settings;
        uint32_t colour;
    } colours[] = {{"colour $000000", 0}, {"colour=$000000", 0}, {"Colour=$00FF00", 0x00FF00},
                   {"fontcolour=$0000FF", 0xFFFFFF}, {"other", 0xFFFFFF}};
    for (const Case& c : colours) {
        files.Put("Pages.txt", "[Settings]\r" + c.settings + "\r");
        TSEPageControl set(files.Source());
        set.LoadPages("Pages.txt");
        EXPECT_EQ(set.PageColour, c.colour) << c.settings;
    }
    files.Put("a.txt", "[A1]\rType=TLabel\r");
    files.Put("b.txt", "[B1]\rType=TLabel\r");
    files.Put("m.txt", "[M1]\rType=TImage\r[M2]\rType=TLabel\r");
    files.Put("Pages.txt",
              "[PageTypes]\rfinish\r[Pages]\ra.txt\rb.txt\ra.txt\rm.txt\r[PageTypes]\rwelcome\rbogus\rPATCH\rmainlayout\r"
              "finish\r");
    // a.txt twice: its control names repeat.
    TSEPageControl repeated(files.Source());
    // Control names have to be unique across the whole set, not just within a page.
    EXPECT_THROW(repeated.LoadPages("Pages.txt"), korv::Error);
    files.Put("c.txt", "[C1]\rType=TLabel\r");
    // Types go to pages by position. The unknown word "bogus" still uses up a position and leaves
    // page 1 as a welcome page, so PATCH reaches page 2 and mainlayout page 3. The fifth type has
    // no page and is ignored.
    files.Put("Pages.txt",
              "[Pages]\ra.txt\rb.txt\rc.txt\rm.txt\r[PageTypes]\rwelcome\rbogus\rPATCH\rmainlayout\rfinish\r");
    TSEPageControl set(files.Source());
    set.LoadPages("Pages.txt");
    ASSERT_EQ(set.Pages.size(), 4u);
    EXPECT_EQ(set.Pages[1]->PageType, kPageWelcome);
    EXPECT_EQ(set.Pages[2]->PageType, kPagePatch);
    EXPECT_EQ(set.Pages[3]->PageType, kPageMainLayout);
    // The main layout is behind everything, in its file order, and shown.
    EXPECT_EQ(set.Panel.ZOrder()[0]->Name, "M1");
    EXPECT_EQ(set.Panel.ZOrder()[1]->Name, "M2");
    // Whichever page is shown, its own controls and those of the main layout on page 3 are visible
    // and the others hidden.
    for (int32_t p : {0, 1, 2}) {
        set.ShowPage(p);
        for (size_t i = 0; i < 4; ++i)
            for (const TLayoutControl* c : set.Pages[i]->Controls())
                EXPECT_EQ(c->Visible, static_cast<int32_t>(i) == p || i == 3) << c->Name;
    }
}

// On the patch page the Next button carries string 15. On the finish page Next is hidden and the
// cancel button carries string 16; on the other pages its caption stays empty. While patching or
// uninstalling, Next and Cancel are disabled and Back is hidden, so the user cannot leave the
// page.
TEST_F(Layout, ButtonsByPageType) {
    struct Case {
        std::string type;
        bool backVisible, nextVisible, nextEnabled, cancelEnabled, languageVisible;
        std::u16string next, cancel;
    } cases[] = {
        {"welcome", true, true, true, true, true, u"Next >", u""},
        {"installdir", true, true, true, true, true, u"Next >", u""},
        {"patch", true, true, true, true, true, u"Install", u""},
        {"patching", false, true, false, false, false, u"Next >", u""},
        {"uninstall", false, true, false, false, false, u"Next >", u""},
        {"finish", false, false, true, true, true, u"Next >", u"Finish"},
    };
    files.Put("first.txt", "");
    files.Put("p.txt", "");
    for (const Case& c : cases) {
        // The first type belongs to page 0, which makes page 1 the one with the type under test.
        files.Put("Pages.txt", "[Pages]\rfirst.txt\rp.txt\r[PageTypes]\rwelcome\r" + c.type + "\r");
        TSEPageControl set(files.Source());
        set.LoadPages("Pages.txt");
        EXPECT_FALSE(set.BackButton.Visible); // page 0 is shown at once
        set.ShowPage(1);
        EXPECT_EQ(set.BackButton.Visible, c.backVisible) << c.type;
        EXPECT_EQ(set.NextButton.Visible, c.nextVisible) << c.type;
        EXPECT_EQ(set.NextButton.Enabled, c.nextEnabled) << c.type;
        EXPECT_EQ(set.CancelButton.Enabled, c.cancelEnabled) << c.type;
        EXPECT_EQ(set.LanguageButton.Visible, c.languageVisible) << c.type;
        EXPECT_EQ(set.NextButton.Caption, c.next) << c.type;
        EXPECT_EQ(set.CancelButton.Caption, c.cancel) << c.type;
        // The set has two pages, so page 5 does not exist; the request is ignored and page 1 stays
        // current.
        set.ShowPage(5);
        EXPECT_EQ(set.CurrentPage, 1);
    }
}

} // namespace
} // namespace korv::setup
