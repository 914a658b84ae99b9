// The markup of skinned texts: runs, codes, hidden keys and the plain text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/skinned/image_text.h"
#include "toolkit/skinned/markup_text.h"
#include "widget_fixture.h"

namespace korv {
namespace {

using Runs = std::vector<TMarkupRun>;

TEST(Markup, Runs) {
    const struct {
        const char16_t* text;
        Runs want;
    } cases[] = {
        {u"plain", {{0, 7, u"plain"}}},
        {u"Name#100 Score", {{0, 7, u"Name"}, {100, 7, u"Score"}}},
        {u"#255C red#40 x", {{0, 255, u"red"}, {40, 255, u"x"}}},
        {u"#12c3 a", {{0, 123, u"a"}}},           // a "c" anywhere names a colour; the digits join
        {u"keep# gone", {{0, 7, u"keep"}}},       // "#" before a blank ends the text
        {u"a#x b", {{0, 7, u"a"}}},                // a code without digits ends it too
        {u"row{key 7}#50 b", {{0, 7, u"row"}, {50, 7, u"b"}}},
        {u"a{#5 }b", {{0, 7, u"ab"}}},            // codes inside hidden text are hidden text
        {u"shown{unclosed", {{0, 7, u"shown"}}},   // an open brace hides the rest, not what came before
        {u"end#30", {{0, 7, u"end"}}},             // a code at the end needs no blank
        {u"#99999999999 far", {{2147483647, 7, u"far"}}},
        {u"", {}},
        {u"#5 ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseMarkup(c.text, 7), c.want) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(Markup, PlainText) {
    const struct {
        const char16_t *text, *plain;
    } cases[] = {
        {u"Name#100 Score", u"NameScore"}, {u"#255C red", u"red"},     {u"row{key 7}#50 b", u"rowkey 7b"},
        {u"a}b{c", u"abc"},                {u"keep# more", u"keepmore"}, {u"end#30", u"end"},
        {u"{#5 }", u"#5 "},
    };
    for (const auto& c : cases) EXPECT_EQ(MarkupPlainText(c.text), c.plain);
}

class ImageText : public test::WidgetTest {};

TEST_F(ImageText, DrawsRunsAndBackground) {
    form_->BackColor = 0;
    int32_t colour = 0;
    const TDXFont* font = GetUIColorFont("Listbox text", colour);
    const char16_t* rows[] = {u"Alpha#80 12#255C red", u"#65280C Beta{key}#80 7", u"plain text"};
    std::vector<TDXImageText*> texts;
    for (int i = 0; i < 3; ++i) {
        auto* t = Make<TDXImageText>(form_, 4, 4 + 16 * i, 150, 15, u"row");
        t->Font = font;
        t->TextColor = static_cast<uint32_t>(colour);
        t->ColorCodes = i < 2;
        t->SetText(rows[i]);
        texts.push_back(t);
    }
    texts[1]->SetBackColour(0x404040);
    texts[2]->Bordered = true;
    texts[2]->SetBackColour(0x808080);
    EXPECT_EQ(texts[1]->GetPlainText(), u"Betakey7");
    EXPECT_EQ(texts[2]->GetPlainText(), u"");
    form_->Invalidate();
    Frame();
    EXPECT_EQ(Pixel(4 + 149, 4 + 16 + 14), RGBTo16(0x404040));
    EXPECT_EQ(Pixel(4, 4 + 32), RGBTo16(0x808080));
    EXPECT_EQ(Pixel(10, 4 + 32 + 7), RGBTo16(0)); // a bordered background is only a frame
    Golden("image_text_rows");
}

} // namespace
} // namespace korv
