// The skinned edit box: typing rules, limits, paste, reports and the mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/datasetup.h"
#include "graphics/font.h"
#include "platform/input.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_text.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// A clipboard in memory, so the tests neither depend on the system's nor change it. Plain
// functions and a global, because the edit's hooks are function pointers and cannot carry a
// capture.
std::u16string clip;
std::u16string ReadClip() { return clip; }
void WriteClip(const std::u16string& t) { clip = t; }

// Runs the edit box with the templates of interface kind 1 and the clipboard above. Type and Key
// send characters by the window message path, so the typing filter is part of each test.
class SkinEdit : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedKind_ = InterfaceKind;
        InterfaceKind = 1;
        LoadInterfaceFiles();
        savedRead_ = TDXImageEdit::ReadClipboard;
        savedWrite_ = TDXImageEdit::WriteClipboard;
        TDXImageEdit::ReadClipboard = ReadClip;
        TDXImageEdit::WriteClipboard = WriteClip;
        clip.clear();
    }
    // IsJapanese is cleared here rather than in the test that sets it, so it is undone even when
    // that test ends early. The clipboard hooks are static and go back to the saved functions.
    void TearDown() override {
        TDXImageEdit::ReadClipboard = savedRead_;
        TDXImageEdit::WriteClipboard = savedWrite_;
        IsJapanese = false;
        WidgetTest::TearDown();
        FreeAllElementPieces();
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
    }
    TDXImageEdit* Edit() {
        auto* e = Make<TDXImageEdit>(form_, 0, 0, 0, 0, u"Options:edit|a");
        e->Left = 10;
        e->Top = 10;
        EXPECT_EQ(e->Frame->Left, 0);
        SetFocus(e);
        return e;
    }
    // Sends one WM_CHAR for each UTF-16 unit, so a \b in a string arrives as a backspace.
    void Type(const std::u16string& s) {
        for (char16_t c : s) Key(platform::WM_CHAR, c);
    }
    // For edits a test has destroyed itself, so that the teardown does not meet them again.
    void Forget(TDXControl* c) { std::erase(made_, c); }
    int32_t savedKind_ = 1;
    std::u16string (*savedRead_)() = nullptr;
    void (*savedWrite_)(const std::u16string&) = nullptr;
};

TEST_F(SkinEdit, TypingRules) {
    const struct {
        // A limit of 0 takes no character at all. The other rows drop what passes the limit,
        // refused characters, a leading blank, a second blank in a row, tabs and backquotes; a
        // backspace on an empty text does nothing.
        int32_t maxLength;
        const char16_t *refused, *typed, *want;
    } cases[] = {
        {0, u"", u"abc", u""},          {3, u"", u"abcd", u"abc"},        {10, u"x", u"axbx", u"ab"},
        {10, u"", u" a", u"a"},         {10, u"", u"a  b", u"a b"},      {10, u"", u"a\tb`c", u"abc"},
        {10, u"", u"ab\bc", u"ac"},     {10, u"", u"\b\ba", u"a"},
    };
    for (const auto& c : cases) {
        auto* e = Edit();
        e->MaxLength = c.maxLength;
        e->RefusedChars = c.refused;
        Type(c.typed);
        EXPECT_EQ(e->Text, c.want) << c.maxLength;
        e->Destroy();
        Forget(e);
    }
}

TEST_F(SkinEdit, WidthLimitWithoutLength) {
    auto* e = Edit();
    ASSERT_EQ(e->Width, 64);
    Type(std::u16string(40, u'm'));
    const TDXFont* font = e->Caption->Font;
    ASSERT_NE(font, nullptr);
    EXPECT_GT(e->Text.size(), 0u);
    // The width check keeps room for two underscores after the text: with them it fits the 64
    // pixels, and with one more m it would not.
    EXPECT_LE(font->TextWidth(e->Text + u"__"), 64);
    EXPECT_GT(font->TextWidth(e->Text + u"m__"), 64);
}

TEST_F(SkinEdit, LeadBytesOfJapaneseTexts) {
    IsJapanese = true;
    auto* e = Edit();
    // \x82 takes A with it, B stays, \xE0 takes z, c stays, the blank is dropped and d stays. The
    // literal is split after \x82 because the hex escape would otherwise swallow the A and B.
    Type(u"\x82" u"AB\xE0" u"zc d");
    EXPECT_EQ(e->Text, u"Bcd"); // each lead byte takes its follower with it; a blank is a character <= 32
}

TEST_F(SkinEdit, LineLimitTakesBackTheCharacterOfAThirdLine) {
    auto* e = Edit();
    e->SetWordWrap(true);
    e->MaxLines = 2;
    // Far above the length of the typed text, so that the line limit is what stops it.
    e->MaxLength = 200;
    Type(u"one two three four five six seven eight nine ten eleven twelve");
    const TDXFont* font = e->Caption->Font;
    int32_t widest = 0;
    // Measured with a blank and an m added, as in the caret test below: even with a further word
    // begun the text stays within two lines.
    EXPECT_EQ(font->WrapText(e->Text + u" m", e->Caption->Width, widest), 2);
    EXPECT_LT(e->Text.size(), 63u);
}

TEST_F(SkinEdit, WrappedCaretStandsOnTheLineThatHoldsIt) {
    auto* e = Edit();
    e->SetWordWrap(true);
    e->MaxLength = 200;
    Type(u"one two three four five six");
    const TDXFont* font = e->Caption->Font;
    std::vector<TWrapLine> lines;
    int32_t widest = 0;
    const int32_t count = font->WrapText(e->Text + u" m", e->Caption->Width, widest, &lines);
    ASSERT_GE(count, 3);
    const int32_t step = FontHeight(font) + 1;
    // The line starts count from 1, the caret from 0, hence the -1.
    const int32_t second = lines[1].start - 1, last = lines[count - 1].start - 1;
    const int32_t end = static_cast<int32_t>(e->Text.size());
    const struct {
        int32_t caret, line, from;
    } cases[] = {{0, 1, 0}, {2, 1, 0}, {second + 1, 2, second}, {end, count, last}};
    for (const auto& c : cases) {
        e->CaretPos = c.caret;
        e->Update();
        EXPECT_EQ(e->Caret->Top, e->Caption->Top + (c.line - 1) * step) << c.caret;
        const int32_t shown = std::max(0, c.caret - c.from);
        // Only the text between the line's start and the caret counts for the position. The added
        // m can open a line of its own, which starts past the end of the text; the start is cut to
        // the text's size there, as substr throws beyond it.
        EXPECT_EQ(e->Caret->Left, e->Caption->Left + font->TextWidth(e->Text.substr(std::min<size_t>(c.from, e->Text.size()), shown)))
            << c.caret;
    }
}

TEST_F(SkinEdit, PasteReplacesTheTextThroughTheFilter) {
    auto* e = Edit();
    e->MaxLength = 6;
    e->RefusedChars = u"x";
    Type(u"old");
    // The leading blanks fall away, x is refused, the double blank becomes one, and the limit of 6
    // cuts after d: "a b cd". The old text is gone, not extended.
    clip = u"  ax  b cdefgh";
    mods_ = ShiftCtrl;
    // 22 is the character code of Ctrl+V, and 3 below is that of Ctrl+C.
    Key(platform::WM_CHAR, 22);
    mods_ = 0;
    EXPECT_EQ(e->Text, u"a b cd");
    EXPECT_EQ(e->CaretPos, 6);
    e->Password = true;
    mods_ = ShiftCtrl;
    Key(platform::WM_CHAR, 3);
    EXPECT_EQ(clip, u"  ax  b cdefgh"); // no copy in password mode
    e->Password = false;
    Key(platform::WM_CHAR, 3);
    mods_ = 0;
    EXPECT_EQ(clip, u"a b cd");
}

TEST_F(SkinEdit, ChangesAreReportedFromTheUpdateAfterTheDelay) {
    auto* e = Edit();
    int changes = 0;
    e->OnChange = [&](TDXControl*) { ++changes; };
    e->ReportDelay = 300;
    e->LastReportTime = now_;
    Type(u"ab");
    EXPECT_EQ(changes, 0);
    // Exactly 300 ms is not enough; the report needs more than the delay, so it comes at 301. The
    // two typed characters make one report, and a further update adds none.
    now_ += 300;
    e->Update();
    EXPECT_EQ(changes, 0);
    now_ += 1;
    e->Update();
    EXPECT_EQ(changes, 1);
    e->Update();
    EXPECT_EQ(changes, 1);
    e->SetText(u"new"); // set by the owner: reported at once
    EXPECT_EQ(changes, 2);
}

TEST_F(SkinEdit, PlaceholderMaskAndCaret) {
    auto* e = Edit();
    e->Placeholder = u"Name";
    e->SetText(u"Name");
    e->PlaceholderActive = true;
    e->Password = true;
    Frame();
    // The placeholder is shown as it is, even in password mode. The click takes it away, and only
    // typed text is masked, with one star for each character.
    EXPECT_EQ(e->Caption->Text, u"Name");
    Click(e->ScreenLeft() + 2, e->ScreenTop() + 2);
    EXPECT_EQ(e->Text, u"");
    EXPECT_FALSE(e->PlaceholderActive);
    Type(u"pw");
    Frame();
    EXPECT_EQ(e->Caption->Text, u"**");
    e->Update();
    EXPECT_EQ(e->CaretPos, 2);
    const bool shown = e->Caret->Visible;
    // The caret changes between shown and hidden once more than 200 ms have passed.
    now_ += 201;
    e->Update();
    EXPECT_NE(e->Caret->Visible, shown);
    SetFocus(nullptr);
    e->Update();
    // Without the focus the caret position is -2, which is no place in the text, and the caret is
    // hidden whatever its blink state was.
    EXPECT_EQ(e->CaretPos, -2);
    EXPECT_FALSE(e->Caret->Visible);
}

} // namespace
} // namespace korv
