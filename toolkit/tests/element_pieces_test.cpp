// Elements of the sample interface files built as child controls.
#include "toolkit/element_pieces.h"

#include <gtest/gtest.h>

#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/text_piece.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// Pieces are kept in a global table under a text key, while the controls themselves are children
// of the form. A test therefore reaches them either through FindElementPieces or by counting the
// form's children.
class Pieces : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedKind_ = InterfaceKind;
        InterfaceKind = 1;
        // The side must be chosen first, as it decides which interface files are loaded.
        LoadInterfaceFiles();
    }
    void TearDown() override {
        // The pieces go first, while the form that holds them and the loaded files still exist.
        FreeAllElementPieces();
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
        WidgetTest::TearDown();
    }
    OElement Element(const char* t, const char* name) {
        OElement e;
        EXPECT_TRUE(FindTemplateElement(t, name, e)) << t << ":" << name;
        return e;
    }
    int32_t savedKind_ = 1;
};

// Sizes follow from the tiles: 20 * 16 = 320 across and 6 * 16 = 96 down. The right column starts
// at 8 + 320 = 328 and the bottom row at 8 + 96 = 104, and the last 8 pixel edges bring the whole
// to 336 by 112.
TEST_F(Pieces, NineAnchorsWithRepeats) {
    OElement e = Element("Query", "wind"); // 20 x 6 middle tiles of 16 x 16, 8-pixel edges
    BuildElementPieces("Query", e, "", true, false, form_, true);
    // A key is the template, the element's kind and the instance, joined by blanks. The instance
    // is empty here, so the key ends in a blank; the kind "window" is not the element's name
    // "wind".
    const auto* pieces = FindElementPieces("Query window ");
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->size(), 9u);
    const struct {
        int32_t x, y, w, h;
        bool tiled;
    } want[9] = {{0, 0, 8, 8, false},        {8, 0, 320, 8, true},       {328, 0, 8, 8, false},
                 {0, 8, 8, 96, true},        {8, 8, 320, 96, true},      {328, 8, 8, 96, true},
                 {0, 104, 8, 8, false},      {8, 104, 320, 8, true},     {328, 104, 8, 8, false}};
    for (size_t i = 0; i < 9; ++i) {
        const TDXImage2* p = (*pieces)[i].picture;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((std::vector<int32_t>{p->Left, p->Top, p->Width, p->Height}),
                  (std::vector<int32_t>{want[i].x, want[i].y, want[i].w, want[i].h}))
            << i;
        EXPECT_EQ(p->Tiled, want[i].tiled) << i;
        EXPECT_EQ(p->Name.empty(), want[i].tiled) << i; // plain pieces are named "Img(picture)"
    }
    EXPECT_EQ((*pieces)[0].picture->Name, u"Img(frame_lt)");
    EXPECT_EQ(e.Width, 336);
    EXPECT_EQ(e.Height, 112);
}

// The child counts show that a rebuild under the same key removes the old controls, while another
// instance adds its own four. Freeing one key must leave the other's pieces in place.
TEST_F(Pieces, BuildingTwiceUnderOneKeyKeepsOnlyTheSecondSet) {
    OElement e = Element("Options", "ok");
    const size_t before = form_->Children.size();
    BuildElementPieces("Options", e, "a", true, true, form_, true);
    const size_t once = form_->Children.size();
    EXPECT_EQ(once, before + 4); // three pictures and the caption
    BuildElementPieces("Options", e, "a", true, true, form_, true);
    EXPECT_EQ(form_->Children.size(), once);
    BuildElementPieces("Options", e, "b", true, true, form_, true);
    EXPECT_EQ(form_->Children.size(), once + 4);
    EXPECT_EQ(ElementPieceKeyCount(), 2u);
    FreeElementPieces("Options button a");
    EXPECT_EQ(form_->Children.size(), before + 4);
    const auto* b = FindElementPieces("Options button b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ((*b)[0].picture->Left, e.X);
    // The pieces of one picture share one surface, also across a rebuild.
    TSurf* shared = (*b)[0].picture->Picture;
    BuildElementPieces("Options", e, "c", true, true, form_, true);
    EXPECT_EQ((*FindElementPieces("Options button c"))[0].picture->Picture, shared);
    FreeElementPieces("Options button c");
    BuildElementPieces("Options", e, "b", true, true, form_, true);
    // The sets "a" and "c" are gone by now, so the surface has to outlive the replacement of the
    // only set still using it.
    EXPECT_EQ((*FindElementPieces("Options button b"))[0].picture->Picture, shared);
}

TEST_F(Pieces, CaptionWithoutTextShowsTheWordText) {
    OElement e = Element("Options", "area"); // an area's caption colour is "Button text"
    EXPECT_EQ(e.CaptionColor, "Button text");
    BuildElementPieces("Options", e, "", false, false, form_, true);
    // An area has a blank kind and no instance, which leaves two blanks after the template.
    const auto* pieces = FindElementPieces("Options  ");
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->size(), 1u);
    const TText* t = (*pieces)[0].caption;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Text, u"Text");
    EXPECT_TRUE(t->Centred);
    EXPECT_EQ((std::vector<int32_t>{t->X, t->Y, t->Width, t->Height}), (std::vector<int32_t>{120, 16, 240, 32}));
}

TEST_F(Pieces, ShowAndMove) {
    OElement e = Element("Options", "check");
    BuildElementPieces("Options", e, "x", true, false, form_, true);
    const std::string key = "Options check x";
    ShowElementPieces(key, false);
    // An entry holds a picture or a caption, so each pointer is tested before use.
    for (const TImg& p : *FindElementPieces(key)) {
        if (p.picture) {
            EXPECT_FALSE(p.picture->Visible);
        }
        if (p.caption) {
            EXPECT_FALSE(p.caption->Visible);
        }
    }
    MoveElementPieces(key, 5, 6);
    // The new position is absolute: the first piece lands on 5, 6 wherever the element stood
    // before.
    EXPECT_EQ((*FindElementPieces(key))[0].picture->Left, 5);
    // Unknown keys must be ignored; these two calls pass simply by not failing.
    ShowElementPieces("no such key", true);
    MoveElementPieces("no such key", 1, 1);
}

TEST_F(Pieces, GoldenDialogFromTheSampleSkin) {
    form_->BackColor = 0x101010;
    OElement wind = Element("Query", "wind");
    // With 8 pixel edges and 16 pixel tiles, 11 * 16 + 16 = 192 and 5 * 16 + 16 = 96. The repeats
    // must be changed before the pieces are built from them.
    wind.RepeatX = 11; // 192 x 96 on the 200 x 120 frame
    wind.RepeatY = 5;
    BuildElementPieces("Query", wind, "", true, false, form_, true);
    OElement ok = Element("Query", "ok");
    ok.X = 8;
    ok.Y = 60;
    ok.CaptionText = u"OK";
    BuildElementPieces("Query", ok, "", true, true, form_, true);
    OElement check = Element("Options", "check");
    check.X = 120;
    check.Y = 64;
    check.CaptionColor.clear();
    BuildElementPieces("Options", check, "", true, true, form_, true);
    form_->Invalidate();
    Frame();
    // The frame's corner and the button's left cap are the side's pictures, not the form's colour.
    EXPECT_NE(Pixel(1, 1), RGBTo16(0x101010));
    // These two points guard against a golden picture recorded with the skin's pictures absent.
    EXPECT_NE(Pixel(ok.X + 1, ok.Y + 10), RGBTo16(0x101010));
    Golden("pieces_query_amer");
}

} // namespace
} // namespace korv
