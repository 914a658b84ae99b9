// Skinned frames, buttons and check boxes over the sample interface files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/combobox.h"
#include "toolkit/element_pieces.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/skinned_name.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// Tests skinned name parsing, frames, buttons and check boxes, and the teardown of many kinds of
// control. The fixture loads the interface files and points the global SkinSoundHook at a
// recorder, so the sound of a click ends up in this vector. Which look a control shows is read
// from the shared table of element pieces, where each look has its own key and its pictures are
// visible or hidden. The last test watches the number of keys in that table to prove that
// destroyed controls leave nothing behind.
std::vector<std::string> sounds;
void RecordSound(const std::string& file) { sounds.push_back(file); }

class Skinned : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedKind_ = InterfaceKind;
        InterfaceKind = 1;
        LoadInterfaceFiles();
        // The vector outlives each test, so clicks from an earlier one would otherwise be counted
        // here.
        sounds.clear();
        SkinSoundHook = RecordSound;
    }
    void TearDown() override {
        // With the hook back at null, code that runs after this test no longer reaches the
        // recorder.
        SkinSoundHook = nullptr;
        WidgetTest::TearDown();
        FreeAllElementPieces();
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
    }
    // Whether every piece under the key is shown (false for a key without pieces).
    static bool LookShown(const std::string& key) {
        // One hidden picture makes the whole look count as hidden. A piece without a picture is
        // passed over and does not affect the answer.
        const auto* pieces = FindElementPieces(key);
        if (!pieces || pieces->empty()) return false;
        for (const TImg& p : *pieces) {
            if (p.picture && !p.picture->Visible) return false;
        }
        return true;
    }
    // Bit i is set when look i is fully shown. Comparing the mask with a single bit, such as 1 <<
    // LookClick, therefore checks both that this look is visible and that the other three are not.
    static int ShownLooks(const TDXImageButton* b) {
        int mask = 0;
        for (int i = 0; i < 4; ++i)
            if (LookShown(b->LookKey(i))) mask |= 1 << i;
        return mask;
    }
    // Needed after a test destroys a control itself, so that the fixture's list does not keep a
    // pointer to a freed object.
    void Forget(TDXControl* c) { std::erase(made_, c); }
    int32_t savedKind_ = 1;
};

TEST(SkinNames, Table) {
    // The colon parts template and element. In a frame name everything after the first bar is the
    // instance, further bars included. In a button name that part is the caption, up to the first
    // dollar sign, and the rest is the instance: "a$b$c" gives caption "a" and instance "b$c". A
    // doubled bar leaves one bar at the front of the caption.
    const struct {
        const char16_t* name;
        bool button;
        const char *tmpl, *element, *instance;
        const char16_t* caption;
    } cases[] = {
        {u"Options:wind|a", false, "Options", "wind", "a", u""},
        {u"Options:wind", false, "Options", "wind", "", u""},
        {u"Options:wind|a|b", false, "Options", "wind", "a|b", u""},
        {u"Options", false, "Options", "", "", u""},
        {u":wind", false, "", "wind", "", u""},
        {u"Query:ok||OK$first", true, "Query", "ok", "first", u"|OK"},
        {u"Query:ok|OK", true, "Query", "ok", "", u"OK"},
        {u"Query:ok|", true, "Query", "ok", "", u""},
        {u"Query:ok", true, "Query", "ok", "", u""},
        {u"Query:ok|a$b$c", true, "Query", "ok", "b$c", u"a"},
    };
    for (const auto& c : cases) {
        const TSkinName n = c.button ? ParseButtonName(c.name) : ParseFrameName(c.name);
        EXPECT_EQ(n.Template, c.tmpl) << c.tmpl << c.element;
        EXPECT_EQ(n.Element, c.element) << c.tmpl << c.element;
        EXPECT_EQ(n.Instance, c.instance) << c.tmpl << c.element;
        EXPECT_EQ(n.Caption, c.caption) << c.tmpl << c.element;
    }
}

TEST_F(Skinned, FrameTakesItsElementsPlaceAndAnUnknownOneHides) {
    auto* f = Make<TDXImageFrame>(form_, 0, 0, 0, 0, u"Query:wind|x");
    // Made with no size at all, the frame takes its place and its 336 x 112 from the element.
    EXPECT_EQ((std::vector<int32_t>{f->Left, f->Top, f->Width, f->Height}), (std::vector<int32_t>{0, 0, 336, 112}));
    // The key says "window" where the control name says "wind", so a key cannot be built by
    // copying the name.
    EXPECT_NE(FindElementPieces("Query window x"), nullptr);
    auto* none = Make<TDXImageFrame>(form_, 0, 0, 0, 0, u"Query|x");
    // An empty element stands for one that was not found: the frame hides and disables itself.
    none->SetElement(OElement{}, true);
    EXPECT_FALSE(none->Visible);
    EXPECT_FALSE(none->Enabled);
    f->Destroy();
    Forget(f);
    // Destroying the frame must also take its pieces out of the shared table.
    EXPECT_EQ(FindElementPieces("Query window x"), nullptr);
}

TEST_F(Skinned, ButtonHotKeysDefaultAndCancel) {
    // Enter (13) works only for the default button and Escape (27) for the cancel button. The
    // letter after the bar in a caption is a hot key in either case, since "yes" also answers 'Y',
    // but not while a modifier from ShiftCtrl is held. A button with an empty caption does not
    // answer '#'.
    const struct {
        const char16_t* name;
        bool isDefault, isCancel;
        int32_t key;
        uint8_t mods;
        bool clicks;
    } cases[] = {
        {u"Query:ok|", false, false, '#', 0, false},  {u"Query:ok|", true, false, 13, 0, true},
        {u"Query:ok|", false, true, 27, 0, true},     {u"Query:ok|", false, false, 13, 0, false},
        {u"Query:ok||Yes", false, false, 'Y', 0, true}, {u"Query:ok||yes", false, false, 'Y', 0, true},
        {u"Query:ok||Yes", false, false, 'Y', ShiftCtrl, false},
    };
    for (const auto& c : cases) {
        auto* b = Make<TDXImageButton>(form_, 0, 0, 0, 0, c.name);
        b->SetCommand(77);
        b->Default = c.isDefault;
        b->Cancel = c.isCancel;
        // The fixture reports these as the held modifier keys, so they must be set before the key
        // is sent and cleared after the loop.
        mods_ = c.mods;
        form_->commands.clear();
        Key(platform::WM_KEYDOWN, static_cast<uint64_t>(c.key));
        EXPECT_EQ(form_->commands.size(), c.clicks ? 1u : 0u) << c.key;
        // Each button goes before the next case. Otherwise the default button of the second case
        // would still answer the Enter of the fourth, which expects no command.
        b->Destroy();
        Forget(b);
    }
    mods_ = 0;
}

TEST_F(Skinned, PressDragOutAndBackAndReleases) {
    auto* b = Make<TDXImageButton>(form_, 0, 0, 0, 0, u"Query:ok|OK");
    b->SetCommand(5);
    // The last point is 4 pixels past the right edge at the same height, so only the horizontal
    // position decides whether the pointer is inside.
    const int32_t x = b->Left + 4, y = b->Top + 4, out = b->Left + b->Width + 4;
    Frame();
    EXPECT_EQ(ShownLooks(b), 1 << TDXImageButton::LookNormal);
    Mouse(platform::WM_MOUSEMOVE, x, y);
    Frame();
    EXPECT_EQ(b->Shown, TDXImageButton::LookOver);
    Mouse(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
    Frame();
    EXPECT_EQ(b->Shown, TDXImageButton::LookClick);
    EXPECT_EQ(ShownLooks(b), 1 << TDXImageButton::LookClick);
    Mouse(platform::WM_MOUSEMOVE, out, y, platform::MK_LBUTTON);
    Frame();
    // Dragged out with the button held, it shows the normal look and not the hover one; coming
    // back restores the click look without a new press.
    EXPECT_EQ(b->Shown, TDXImageButton::LookNormal);
    Mouse(platform::WM_MOUSEMOVE, x, y, platform::MK_LBUTTON);
    Frame();
    EXPECT_EQ(b->Shown, TDXImageButton::LookClick);
    Mouse(platform::WM_MOUSEMOVE, out, y, platform::MK_LBUTTON);
    // A release outside cancels the press, so there is neither a sound nor a command. The release
    // inside further down gives one of each.
    Mouse(platform::WM_LBUTTONUP, out, y);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(form_->commands.empty());
    Mouse(platform::WM_MOUSEMOVE, x, y);
    Mouse(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, x, y);
    EXPECT_EQ(sounds, std::vector<std::string>{"Effects\\Interface\\bclick.wav"});
    EXPECT_EQ(form_->commands, std::vector<int32_t>{5});
    b->Enabled = false;
    b->Invalidate();
    Frame();
    EXPECT_EQ(ShownLooks(b), 1 << TDXImageButton::LookDisable);
    // Enabled again under the resting pointer it keeps the disabled look until left.
    b->Enabled = true;
    // Set by hand because no mouse move is sent after the button is enabled again.
    b->Hovering = true;
    b->Invalidate();
    Frame();
    EXPECT_EQ(b->Shown, TDXImageButton::LookDisable);
}

TEST_F(Skinned, CommandGoesToTheNearestFormOnly) {
    auto* inner = Make<test::TCommandForm>(form_, 10, 10, 150, 80, u"Inner");
    inner->Show();
    auto* b = Make<TDXImageButton>(inner, 0, 0, 0, 0, u"Query:ok|OK");
    b->SetCommand(9);
    b->Click();
    EXPECT_EQ(inner->commands, std::vector<int32_t>{9});
    // The outer form is the parent of the inner one, so its empty list shows that the command
    // stops at the first form found on the way up.
    EXPECT_TRUE(form_->commands.empty());
}

TEST_F(Skinned, ButtonWithoutNormalPicturesTakesTheClickSize) {
    // The composition "bare" has no items while "bare click" has one picture, so only the click
    // look can supply a size.
    ParseUICompositions("[dialog bare]\n0 0\n\n[end]\n\n[dialog bare click]\n0 0\n\n[item 1]\n\"chk_on\"\n0 0\n"
                        "Left top\n[end]\n",
                        "test");
    int32_t w = 0, h = 0;
    ASSERT_TRUE(FindImageSize("chk_on", w, h));
    // The element is set later by hand, so it is the composition below that decides the size.
    auto* b = Make<TDXImageButton>(form_, 0, 0, 0, 0, u"Query:none|");
    OElement e;
    e.Kind = "Button";
    e.X = 3;
    e.Y = 4;
    e.Composition = "bare";
    b->SetElement(e, true);
    EXPECT_EQ((std::vector<int32_t>{b->Left, b->Top, b->Width, b->Height}), (std::vector<int32_t>{3, 4, w, h}));
}

TEST_F(Skinned, CheckboxWidthAndLooks) {
    auto* bare = TDXImageCheckbox::Create(form_, 0, 0, 0, 0, u"Options:check|", u"", u"$a");
    // Create does not add the control to the fixture's list as Make does, so it is added here for
    // teardown.
    made_.push_back(bare);
    const int32_t onWidth = bare->Looks[TDXImageCheckbox::LookOn].Width;
    ASSERT_GT(onWidth, 0);
    // Without a caption the box is just as wide as its "on" picture, with no gap.
    EXPECT_EQ(bare->Width, onWidth);
    auto* c = TDXImageCheckbox::Create(form_, 0, 0, 0, 0, u"Options:check|", u"Sound", u"$b");
    made_.push_back(c);
    ASSERT_GT(c->Label->Width, 0);
    // The label starts at one and a half picture widths. In the default rounding mode a half goes
    // to the even number: a width of 15 gives 22.5 and so 22, while 17 gives 25.5 and so 26.
    const int32_t gap = static_cast<int32_t>(std::nearbyint(1.5 * onWidth));
    EXPECT_EQ(c->Label->Left, gap);
    EXPECT_EQ(c->Width, gap + c->Label->Width);
    EXPECT_EQ(c->Caption, u"Sound");

    int changes = 0;
    c->OnChange = [&](TDXControl*) { ++changes; };
    Mouse(platform::WM_LBUTTONDOWN, c->Left + 2, c->Top + 2, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, c->Left + 2, c->Top + 2);
    EXPECT_TRUE(c->Checked);
    EXPECT_EQ(changes, 1);
    Frame();
    EXPECT_TRUE(LookShown(c->LookKey(TDXImageCheckbox::LookOn)));
    EXPECT_FALSE(LookShown(c->LookKey(TDXImageCheckbox::LookNormal)));
    // The same value fires nothing but makes the next paint follow Enabled.
    c->Enabled = false;
    c->SetChecked(true);
    EXPECT_EQ(changes, 1);
    c->Invalidate();
    Frame();
    EXPECT_TRUE(LookShown(c->LookKey(TDXImageCheckbox::LookDisableOn)));
    EXPECT_FALSE(LookShown(c->LookKey(TDXImageCheckbox::LookOn)));
}

TEST_F(Skinned, GoldenButtonsAndCheckBoxes) {
    form_->BackColor = 0x101010;
    auto* normal = Make<TDXImageButton>(form_, 0, 0, 0, 0, u"Query:ok||OK$n");
    auto* pressed = Make<TDXImageButton>(form_, 0, 0, 0, 0, u"Query:ok|Press$p");
    auto* off = Make<TDXImageButton>(form_, 0, 0, 0, 0, u"Query:ok|Off$d");
    // The element gives all three the same place, so they are spread out by hand. Their different
    // instance names keep their pieces under separate keys.
    normal->Left = pressed->Left = off->Left = 4;
    normal->Top = 4;
    pressed->Top = 40;
    off->Top = 76;
    pressed->Pressed = true;
    off->Enabled = false;
    auto* on = TDXImageCheckbox::Create(form_, 0, 0, 0, 0, u"Options:check|", u"On", u"$1");
    made_.push_back(on);
    on->Left = 120;
    on->Top = 10;
    on->SetChecked(true);
    auto* plain = TDXImageCheckbox::Create(form_, 0, 0, 0, 0, u"Options:check|", u"Off", u"$2");
    made_.push_back(plain);
    plain->Left = 120;
    plain->Top = 50;
    form_->Invalidate();
    Frame();
    Frame();
    // Makes sure something was painted over the background, so that the picture compared next is
    // not an empty form.
    EXPECT_NE(Pixel(normal->Left + 1, normal->Top + 10), RGBTo16(0x101010));
    Golden("skinned_buttons_amer");
}

int freedControls = 0;
// Put inside an owner, it shows through the counter whether the teardown reached it and how many
// times.
class TCounted : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TCounted() override { ++freedControls; }
};

// Every control that frees pieces of its own, torn down with its form: each
// control goes once, the owner's pieces and keys included, and a control
// put inside the owner goes with the tree. Also with the owner freed first.
TEST_F(Skinned, DestroyTreeFreesOwnersAndTheirPiecesOnce) {
    const struct {
        const char* kind;
        // These go through TDXControl directly and not the fixture's Make, so the fixture's list
        // never holds a pointer that DestroyTree frees.
        std::function<TDXControl*(TDXControl*)> make;
    } cases[] = {
        {"frame", [](TDXControl* p) { return TDXControl::Make<TDXImageFrame>(p, 0, 0, 0, 0, u"Query:wind|t"); }},
        {"button", [](TDXControl* p) { return TDXControl::Make<TDXImageButton>(p, 0, 0, 0, 0, u"Query:ok|OK$t"); }},
        {"button given another look",
         [](TDXControl* p) {
             auto* b = TDXControl::Make<TDXImageButton>(p, 0, 0, 0, 0, u"Query:ok|OK$t");
             // The pieces of the first look have to go when the second is set or when the button
             // dies; any left over would raise the key count checked below.
             b->SetLook("Query", "wind", u"W");
             return b;
         }},
        {"check box",
         [](TDXControl* p) { return TDXImageCheckbox::Create(p, 0, 0, 0, 0, u"Options:check|", u"Sound", u"$t"); }},
        {"edit", [](TDXControl* p) { return TDXControl::Make<TDXImageEdit>(p, 0, 0, 0, 0, u"Options:edit|t"); }},
        {"combo box", [](TDXControl* p) { return TDXControl::Make<TDXImageComboBox>(p, 0, 0, 0, 0, u"Options:combo|t"); }},
        {"list box",
         [](TDXControl* p) {
             auto* l = TDXControl::Make<TDXImageListBox>(p, 0, 0, 0, 0, u"listbox:|t");
             OElement frame;
             FindTemplateElement("listbox", "window", frame);
             l->SetElement(frame);
             l->Strings.Height = 3 * l->RowHeight;
             l->Realign();
             // Guards the case itself: without rows the list would have no row controls for the
             // teardown to free.
             EXPECT_FALSE(l->Rows.empty());
             return l;
         }},
        {"plain list box", [](TDXControl* p) { return TDXControl::Make<TDXListBox>(p, 0, 0, 60, 40, u"list"); }},
        {"plain combo box", [](TDXControl* p) { return TDXControl::Make<TDXComboBox>(p, 0, 0, 60, 16, u"combo"); }},
        {"image with bars",
         [](TDXControl* p) {
             auto* i = TDXControl::Make<TDXImage>(p, 0, 0, 40, 40, u"img");
             i->EnableScrollBars(true, true);
             return i;
         }},
    };
    for (const auto& c : cases)
        for (const bool ownerFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (ownerFirst ? ", owner first" : ""));
            // Both counts are taken before the form exists, so after the teardown they must match
            // exactly.
            const size_t keys = ElementPieceKeyCount(), top = Desktop->Children.size();
            auto* form = TDXControl::Make<test::TCommandForm>(Desktop, 0, 0, kWidth, kHeight, u"Torn");
            TDXControl* owner = c.make(form);
            freedControls = 0;
            if (ownerFirst) {
                // The owner must leave the form's children when it dies, or DestroyTree would free
                // it a second time.
                owner->Destroy();
            } else {
                TDXControl::Make<TCounted>(owner, 0, 0, 1, 1, u"inside");
            }
            form->DestroyTree();
            // With the owner freed first no counted control was made, so the count stays 0;
            // otherwise it must be exactly 1.
            EXPECT_EQ(freedControls, ownerFirst ? 0 : 1);
            EXPECT_EQ(ElementPieceKeyCount(), keys);
            EXPECT_EQ(Desktop->Children.size(), top);
        }
}

} // namespace
} // namespace korv
