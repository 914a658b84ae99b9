/*
 * Runs the wizard window as a tree of toolkit controls on a desktop of its own, while the wizard's
 * form and the paint state remain the source of what is shown. Dispatch and Draw first call
 * Follow, which copies bounds, visibility, enabling and focus from those two into the controls,
 * then hand the message or the painting to the desktop. Events flow back the other way: a control
 * changes the paint state or calls a form handler through TParts, and Sync then repairs the focus
 * and the caret. Every control keeps a reference to the one TParts, and desktop work runs inside a
 * TDesktopScope.
 */
#include "installer/window/wizardscreen.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <type_traits>

#include "installer/window/owndesktop.h"
#include "platform/input.h"
#include "toolkit/color_panel.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/generic_button.h"
#include "toolkit/image.h"
#include "toolkit/label.h"

namespace korv::setup {

namespace p = platform;

// None has no place here, so the search in TWizardForm::KeyDown finds no index for it and starts
// from one end of the round.
constexpr std::array<TWizardFocus, 6> kTabOrder{TWizardFocus::Edit, TWizardFocus::Tree, TWizardFocus::Language,
                                                TWizardFocus::Back, TWizardFocus::Next, TWizardFocus::Cancel};

class TWizardForm;
class TLanguageMenuControl;

// The state that all controls of the screen share. The form, the fonts and the paint state are
// held by reference and must outlive the screen; the control pointers below do not own what they
// point to.
struct TWizardScreen::TParts {
    TFrmMain& form;
    const TWizardFonts& fonts;
    TWizardPaintState& state;
    // The install folder's text as last seen by Sync or Edited. A difference from the edit's
    // present text means that something other than typing changed it, and the caret then goes to
    // the end.
    std::u16string knownText;

    TOwnDesktop desk{"WizardBack", TFrmMain::kClientWidth, TFrmMain::kClientHeight};

    TWizardForm* window = nullptr;
    TDXControl* panel = nullptr;
    TLanguageMenuControl* menu = nullptr;
    // The four button entries are set once by the constructor, Edit and Tree by each
    // RebuildLayout. None stays null, so looking up the focus without a test gives no focused
    // control.
    std::array<TDXControl*, 7> byFocus{}; // indexed by TWizardFocus
    // The layout controls' toolkit controls, in the panel's stacking order.
    std::vector<TLayoutControl*> shownOrder;
    // Runs parallel to shownOrder: entry i here shows entry i there. Follow relies on that, so the
    // two may only change together.
    std::vector<TDXControl*> layoutControls;

    TParts(TFrmMain& f, const TWizardFonts& fo, TWizardPaintState& s) : form(f), fonts(fo), state(s) {}

    TPixels Pixels() { return desk.Pixels(); }
    bool Live(TWizardFocus f) const;
    void Press(TWizardFocus f);
    void Sync();
    // The controls made anew when the layout changed, then placed, shown
    // and enabled as the wizard's state says; the focus and the mouse as
    // the window's state says.
    void Follow();
    void RebuildLayout();
    void EditKey(uint16_t vk);
    void TreeKey(uint16_t vk);
    void SelectTreeRow(const std::string& folder);
    void Fold(const TTreeRow& row);
    void Edited();
    void CloseMenu(int32_t choose);
};

namespace {

using TParts = TWizardScreen::TParts;

// Event positions are relative to the control, so the test runs from 0 to the size and not from
// Left and Top. The right and bottom edges are outside: with a width of 73, X may be 0 to 72.
bool Inside(const TDXControl& c, const uievent& e) { return e.X >= 0 && e.X < c.Width && e.Y >= 0 && e.Y < c.Height; }

} // namespace

// The window's face; Tab, Enter and Escape when the focused control leaves them.
class TWizardForm : public TDXForm {
public:
    TWizardForm(TDXControl* parent, TParts& s)
        : TDXForm(parent, 0, 0, TFrmMain::kClientWidth, TFrmMain::kClientHeight, u"FrmMain"), s_(s) {}
    void Paint() override { PaintWindowFace(s_.Pixels(), Width, Height); }
    bool HandleEvent(uievent& e) override {
        if (e.IsMouse) {
            // A press on a live button, the edit or the tree sets the focus in that control's own
            // handler instead.
            if (e.Kind == EvLeftDown) s_.state.Focus = TWizardFocus::None; // a click beside every control
            return false;
        }
        if (e.Kind != EvKeyDown) return false;
        KeyDown(e.Key, e.Shift);
        return true;
    }
    void KeyDown(int32_t key, uint8_t shift) override {
        TWizardPaintState& state = s_.state;
        if (key == p::VK_TAB) {
            // Round the live controls from the focused one, forwards or backwards.
            const bool back = (shift & ShiftKey) != 0;
            // Stays -1 when nothing has the focus.
            int32_t at = -1;
            for (size_t i = 0; i < kTabOrder.size(); ++i)
                if (kTabOrder[i] == state.Focus) at = static_cast<int32_t>(i);
            const int32_t n = static_cast<int32_t>(kTabOrder.size());
            // Goes up to n steps, so the last one tried is the focused control itself; when it is
            // the only live one it keeps the focus. When none is live the loop ends and nothing
            // changes.
            for (int32_t step = 1; step <= n; ++step) {
                // Without a focus the start lies just outside the round: going forwards -1 + 1
                // gives 0, the edit, and going backwards 6 - 1 gives 5, Cancel.
                const int32_t from = at < 0 ? (back ? n : -1) : at;
                // The remainder of a negative number is negative in C++, hence the added n:
                // backwards from the edit, -1 % 6 is -1, plus 6 is 5, which is Cancel.
                const TWizardFocus f = kTabOrder[static_cast<size_t>(((from + (back ? -step : step)) % n + n) % n)];
                if (s_.Live(f)) {
                    state.Focus = f;
                    // Arriving by Tab puts the caret behind the last character. The edit is known
                    // to exist here, since Live checked the pointer.
                    if (f == TWizardFocus::Edit) state.Caret = s_.form.InstallDirEdit->Text.size();
                    return;
                }
            }
        } else if (key == p::VK_ESCAPE) {
            // Press does nothing for a button that is hidden or disabled, so Escape and Enter need
            // no check of their own.
            s_.Press(TWizardFocus::Cancel);
        } else if (key == p::VK_RETURN) {
            s_.Press(TWizardFocus::Next); // the default button
        }
    }
    // The inverse of the cast in TWindowButton::Init: the command id is the numeric value of the
    // button's TWizardFocus.
    void Command(int32_t id) override { s_.Press(static_cast<TWizardFocus>(id)); }

private:
    TParts& s_;
};

namespace {

// Panel1: the page panel in the page set's colour.
class TPagePanelControl : public TDXColorPanel {
public:
    TPagePanelControl(TDXControl* parent, TParts& s) : TDXColorPanel(parent, 0, 0, TFrmMain::kClientWidth, 375, u"Panel1"), s_(s) {}
    void Paint() override { PaintPagePanel(s_.Pixels(), s_.form.Pages.Panel.Colour); }

private:
    TParts& s_;
};

// Bevel2: the line under the page panel.
class TWindowLine : public TDXControl {
public:
    TWindowLine(TDXControl* parent, TParts& s) : TDXControl(parent, 0, 375, TFrmMain::kClientWidth, 3, u"Bevel2"), s_(s) {}
    void Paint() override { PaintWindowLine(s_.Pixels()); }

private:
    TParts& s_;
};

// The window's buttons: their command is the focus they stand for. Space
// and Enter press the focused one; a click focuses it.
class TWindowButton : public TDXGenericButton {
public:
    TWindowButton(TDXControl* parent, TParts& s, TWizardFocus which, const TWizardButtonPlace& place,
                  std::u16string name)
        : TDXGenericButton(parent, place.Left, place.Top, place.Width, place.Height, std::move(name)), s_(s),
          which_(which), place_(place) {}
    void Init() override {
        TDXGenericButton::Init();
        CommandId = static_cast<int32_t>(which_);
    }
    // Looked up afresh on each call, so painting and Follow see the button's present caption and
    // state without a copy to refresh.
    const TWizardButton& Button() const {
        const TSEPageControl& pages = s_.form.Pages;
        switch (which_) {
        case TWizardFocus::Language: return pages.LanguageButton;
        case TWizardFocus::Back: return pages.BackButton;
        case TWizardFocus::Next: return pages.NextButton;
        default: return pages.CancelButton;
        }
    }
    void Paint() override {
        // Taken from the paint state and not from FocusControl, which points to the menu while
        // that is open.
        const bool focused = s_.state.Focus == which_;
        if (which_ == TWizardFocus::Language)
            PaintLanguageButton(s_.Pixels(), Button(), focused, s_.fonts);
        else
            PaintWindowButton(s_.Pixels(), place_, Button(), focused, s_.fonts);
    }
    bool HandleEvent(uievent& e) override {
        if (e.IsMouse) {
            // The focus moves on the press, before the toolkit's own button handling gets the
            // event. A button that is not live cannot take it.
            if (e.Kind == EvLeftDown && Inside(*this, e) && s_.Live(which_)) s_.state.Focus = which_;
            return TDXGenericButton::HandleEvent(e);
        }
        // Other keys return false, which leaves Tab and Escape to the form.
        if (e.Kind == EvKeyDown && FocusControl == this && (e.Key == p::VK_RETURN || e.Key == p::VK_SPACE)) {
            Click();
            return true;
        }
        return false;
    }

private:
    TParts& s_;
    TWizardFocus which_;
    TWizardButtonPlace place_;
};

// One layout control on a toolkit control of its kind; it draws the wizard's look.
template <class Base>
class TLayoutWidget : public Base {
public:
    // Keeps a reference to the layout control and not a copy, so text and state are current at
    // each paint. The widget must not be used after its layout control is gone.
    TLayoutWidget(TDXControl* parent, TParts& s, const TLayoutControl& c)
        : Base(parent, c.Left, c.Top, c.Width, c.Height, std::u16string(c.Name.begin(), c.Name.end())), s_(s), c_(c) {}
    void Init() override {
        Base::Init();
        this->TabStop = false; // the window keeps its own Tab round
        if constexpr (std::is_base_of_v<TDXLabel, Base>) this->UseColorEntries = false;
    }
    void Paint() override {
        // The edit and the tree are recognised by address: only the very controls the form points
        // to are painted with the caret or the folder rows.
        PaintLayoutControl(s_.Pixels(), c_, s_.fonts, s_.form.Pages.FontColour, s_.state, &c_ == s_.form.InstallDirEdit,
                           &c_ == s_.form.ShellTree);
    }
    const TLayoutControl& Layout() const { return c_; }

protected:
    TParts& s_;
    const TLayoutControl& c_;
};

// The install-folder edit (other edits only show their text): a click puts
// the caret at the nearest character boundary; typing inserts at it.
class TLayoutEdit : public TLayoutWidget<TDXEdit> {
public:
    using TLayoutWidget::TLayoutWidget;
    bool HandleEvent(uievent& e) override {
        // The first test keeps other edits from taking events, the second keeps this one from
        // doing so while it is hidden, disabled or off the folder page.
        if (&c_ != s_.form.InstallDirEdit || !s_.Live(TWizardFocus::Edit)) return false;
        if (e.IsMouse) {
            if (e.Kind != EvLeftDown || !Inside(*this, e)) return false;
            s_.state.Focus = TWizardFocus::Edit;
            const TDXFont& font = s_.fonts.For(c_.Font.Size);
            // A long path may be scrolled, so the search starts at the first character in view.
            // The text is inset by 3 pixels on the left, and 6 pixels are taken off the width.
            const size_t first = EditFirstShown(font, c_.Text, s_.state.Caret, c_.Width - 6);
            size_t at = first;
            // Back to window coordinates, in which c_.Left is also given because the panel sits at
            // the window's top left.
            const int32_t x = e.X + ScreenLeft();
            // Steps over each character whose middle lies left of the click. With Left 20 and
            // characters 6 wide, the text starts at 23 and the first middle is 26: a click at 26
            // puts the caret before that character, one at 27 behind it.
            while (at < c_.Text.size() &&
                   c_.Left + 3 + font.TextWidth(c_.Text.substr(first, at - first + 1)) -
                           font.TextWidth(c_.Text.substr(at, 1)) / 2 <
                       x)
                ++at;
            s_.state.Caret = at;
            return true;
        }
        if (FocusControl != this) return false;
        if (e.Kind == EvChar) {
            // Control characters are no text: Backspace also arrives as character 8, but its work
            // is done on the key press in EditKey. Values above 0xFFFF do not fit the one char16_t
            // inserted below.
            if (e.Key < 32 || e.Key == 127 || e.Key > 0xFFFF) return false;
            std::u16string& text = s_.form.InstallDirEdit->Text;
            // The text may have become shorter than the caret's index, and inserting beyond the
            // end would be undefined.
            s_.state.Caret = std::min(s_.state.Caret, text.size());
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(s_.state.Caret), static_cast<char16_t>(e.Key));
            // Must come before Edited: if the change handler rewrites the text, Sync sets the
            // caret to the new end, and a later step would push it past that.
            ++s_.state.Caret;
            s_.Edited();
            return true;
        }
        if (e.Kind != EvKeyDown) return false;
        switch (e.Key) {
        case p::VK_LEFT:
        case p::VK_RIGHT:
        case p::VK_HOME:
        case p::VK_END:
        case p::VK_BACK:
        case p::VK_DELETE: s_.EditKey(static_cast<uint16_t>(e.Key)); return true;
        default: return false;
        }
    }
};

// The folder tree: a click selects a row or folds it at its box.
class TLayoutTree : public TLayoutWidget<TDXControl> {
public:
    using TLayoutWidget::TLayoutWidget;
    bool HandleEvent(uievent& e) override {
        if (&c_ != s_.form.ShellTree || !s_.Live(TWizardFocus::Tree)) return false;
        if (e.IsMouse) {
            if (e.Kind != EvLeftDown || !Inside(*this, e)) return false;
            s_.state.Focus = TWizardFocus::Tree;
            bool onBox = false;
            // TreeRowAt wants window coordinates, while the event's are relative to the tree.
            const int32_t row = TreeRowAt(c_, s_.fonts, e.X + ScreenLeft(), e.Y + ScreenTop(), &onBox);
            const std::vector<TTreeRow> rows = VisibleTreeRows(c_, s_.state);
            if (row >= 0 && row < static_cast<int32_t>(rows.size())) {
                // The rows are copies made for this click, so Fold and SelectTreeRow may change
                // the selection while still reading from them. A box hit on a folder without
                // sub-folders counts as a plain selection.
                if (onBox && rows[static_cast<size_t>(row)].HasChildren)
                    s_.Fold(rows[static_cast<size_t>(row)]);
                else
                    s_.SelectTreeRow(rows[static_cast<size_t>(row)].Folder);
            }
            // A press below the last row is also taken: it focuses the tree but leaves the
            // selection alone.
            return true;
        }
        if (FocusControl != this || e.Kind != EvKeyDown) return false;
        switch (e.Key) {
        case p::VK_UP:
        case p::VK_DOWN:
        case p::VK_HOME:
        case p::VK_END:
        case p::VK_LEFT:
        case p::VK_RIGHT: s_.TreeKey(static_cast<uint16_t>(e.Key)); return true;
        default: return false;
        }
    }
};

// Picks the toolkit class for a layout control. The look comes from PaintLayoutControl in each
// case; the class decides how events are handled, and only the edit and the tree have handlers of
// their own here.
TDXControl* MakeLayoutWidget(TDXControl* parent, TParts& s, const TLayoutControl& c) {
    switch (c.Kind) {
    case TLayoutKind::Label:
    case TLayoutKind::Memo:
    case TLayoutKind::RichEdit: return TDXControl::Make<TLayoutWidget<TDXLabel>>(parent, s, c);
    case TLayoutKind::Edit: return TDXControl::Make<TLayoutEdit>(parent, s, c);
    case TLayoutKind::Button: return TDXControl::Make<TLayoutWidget<TDXGenericButton>>(parent, s, c);
    case TLayoutKind::Panel: return TDXControl::Make<TLayoutWidget<TDXColorPanel>>(parent, s, c);
    case TLayoutKind::ShellTree: return TDXControl::Make<TLayoutTree>(parent, s, c);
    // The picture is the layout's own, decoded from the payload, so the image's surface stays empty.
    case TLayoutKind::Image: return TDXControl::Make<TLayoutWidget<TDXImage>>(parent, s, c);
    // These have no toolkit class of their own here and get the plain control below.
    case TLayoutKind::Bevel:
    case TLayoutKind::Gauge: break;
    }
    return TDXControl::Make<TLayoutWidget<TDXControl>>(parent, s, c);
}

} // namespace

// The open language menu: it holds the mouse and the keys; a release
// anywhere closes it, on an item choosing that language. It draws nothing
// into the window: PaintLanguageMenu draws its pop-up window.
class TLanguageMenuControl : public TDXControl {
public:
    // Starts with no size; Follow gives it the bounds of all items once it is to be shown.
    TLanguageMenuControl(TDXControl* parent, TParts& s)
        : TDXControl(parent, 0, 0, 0, 0, u"LanguagePopupMenu"), s_(s) {}
    void Paint() override {}
    // The item under the event, or -1 outside the menu. The items are stacked without gaps, so the
    // row is a plain division: with items 20 high, Y 45 gives item 2. Inside runs first and so
    // keeps negative positions out.
    int32_t ItemAt(const uievent& e) const {
        const int32_t n = static_cast<int32_t>(s_.form.LanguageMenu.size());
        const int32_t h = LanguageMenuItemPlace(0).Height;
        return Inside(*this, e) && e.Y / h < n ? e.Y / h : -1;
    }
    bool HandleEvent(uievent& e) override {
        TWizardPaintState& state = s_.state;
        if (e.IsMouse) {
            if (e.Kind == EvMouseMove) state.MenuHot = ItemAt(e);
            // A release outside gives -1, which closes the menu and leaves the language as it is.
            if (e.Kind == EvLeftUp) s_.CloseMenu(ItemAt(e));
            return true;
        }
        const int32_t n = static_cast<int32_t>(s_.form.LanguageMenu.size());
        // Characters and key releases are swallowed, so that nothing typed reaches the window
        // behind the open menu.
        if (e.Kind != EvKeyDown) return true;
        if (e.Key == p::VK_ESCAPE) {
            s_.CloseMenu(-1);
        } else if ((e.Key == p::VK_UP || e.Key == p::VK_DOWN) && n > 0) {
            const int32_t step = e.Key == p::VK_UP ? -1 : 1;
            // With no item lit, Down starts at the first and Up at the last. Otherwise it wraps:
            // of 3 items, Up from item 0 gives (-1 + 3) % 3 = 2.
            state.MenuHot = state.MenuHot < 0 ? (step > 0 ? 0 : n - 1) : ((state.MenuHot + step) % n + n) % n;
        } else if (e.Key == p::VK_RETURN || e.Key == p::VK_SPACE) {
            s_.CloseMenu(state.MenuHot);
        }
        return true;
    }

private:
    TParts& s_;
};

// Whether a control may take the focus or be pressed now. Tab, clicks, Press and Sync all ask
// here, so a rule added here holds for each of them. The edit and the tree count only on the
// install-folder page and only when the form has them.
bool TParts::Live(TWizardFocus f) const {
    const TSEPageControl& pages = form.Pages;
    const auto button = [](const TWizardButton& b) { return b.Visible && b.Enabled; };
    const bool onFolderPage = pages.CurrentType() == kPageInstallDir;
    switch (f) {
    case TWizardFocus::Edit:
        return onFolderPage && form.InstallDirEdit && form.InstallDirEdit->Visible && form.InstallDirEdit->Enabled;
    case TWizardFocus::Tree:
        return onFolderPage && form.ShellTree && form.ShellTree->Visible && form.ShellTree->Enabled;
    // An empty language list would open a menu with no items, so the button is then not live.
    case TWizardFocus::Language: return button(pages.LanguageButton) && !form.LanguageMenu.empty();
    case TWizardFocus::Back: return button(pages.BackButton);
    case TWizardFocus::Next: return button(pages.NextButton);
    case TWizardFocus::Cancel: return button(pages.CancelButton);
    case TWizardFocus::None: return false;
    }
    return false;
}

// The one way in for button commands, Enter and Escape. Opening the menu only sets state; the next
// Follow shows the control and gives it the mouse and keys. Edit and Tree have nothing to press.
void TParts::Press(TWizardFocus f) {
    if (!Live(f)) return;
    switch (f) {
    case TWizardFocus::Language:
        state.LanguageMenuOpen = true;
        state.MenuHot = -1;
        // Lights the current language first, so that the arrow keys start from it.
        for (size_t i = 0; i < form.LanguageMenu.size(); ++i)
            if (form.LanguageMenu[i].Checked) state.MenuHot = static_cast<int32_t>(i);
        break;
    case TWizardFocus::Back: form.BackButtonClick(); break;
    case TWizardFocus::Next: form.NextButtonClick(); break;
    case TWizardFocus::Cancel: form.CancelButtonClick(); break;
    default: break;
    }
    // The click may have changed the page or disabled the focused button, so the focus is checked
    // again.
    Sync();
}

// Closes the menu and chooses the item with that index; -1 or any index outside the list chooses
// none.
void TParts::CloseMenu(int32_t choose) {
    state.LanguageMenuOpen = false;
    if (CaptureControl == menu) CaptureControl = nullptr;
    // The form is given the item's Tag and not its index in the menu.
    if (choose >= 0 && choose < static_cast<int32_t>(form.LanguageMenu.size()))
        form.LanguageItemClick(form.LanguageMenu[static_cast<size_t>(choose)].Tag);
    Sync();
}

// Brings focus and caret in line with the form after anything may have changed it. It does not
// touch the toolkit controls; that is left to Follow, so a handler can call this without its own
// control being destroyed under it.
void TParts::Sync() {
    if (state.Focus != TWizardFocus::None && !Live(state.Focus)) state.Focus = TWizardFocus::None;
    if (form.InstallDirEdit && form.InstallDirEdit->Text != knownText) {
        knownText = form.InstallDirEdit->Text;
        state.Caret = knownText.size();
    }
}

void TParts::Edited() {
    // Recorded before the handler runs; otherwise Sync would take the typed text for an outside
    // change and throw the caret to the end after each key.
    knownText = form.InstallDirEdit->Text;
    form.InstallDirEditChange();
    // The change handler leaves the text as typed; should it ever rewrite
    // it, the caret follows to the end.
    Sync();
}

// Makes one toolkit control for each layout control, in stacking order. Only Follow calls it,
// before the input is dispatched or the window drawn.
void TParts::RebuildLayout() {
    for (size_t i = layoutControls.size(); i-- > 0;) layoutControls[i]->Destroy();
    layoutControls.clear();
    shownOrder = form.Pages.Panel.ZOrder();
    for (const TLayoutControl* c : shownOrder) layoutControls.push_back(MakeLayoutWidget(panel, *this, *c));
    // The old entries point to controls destroyed above. On a layout without the edit or the tree
    // they stay null.
    byFocus[static_cast<size_t>(TWizardFocus::Edit)] = byFocus[static_cast<size_t>(TWizardFocus::Tree)] = nullptr;
    for (size_t i = 0; i < shownOrder.size(); ++i) {
        if (shownOrder[i] == form.InstallDirEdit) byFocus[static_cast<size_t>(TWizardFocus::Edit)] = layoutControls[i];
        if (shownOrder[i] == form.ShellTree) byFocus[static_cast<size_t>(TWizardFocus::Tree)] = layoutControls[i];
    }
}

void TParts::Follow() {
    // Compares the pointers and their order, so a control added, removed or restacked rebuilds the
    // list, while one merely moved, hidden or disabled is handled by the loop below.
    if (shownOrder != form.Pages.Panel.ZOrder()) RebuildLayout();
    for (size_t i = 0; i < shownOrder.size(); ++i) {
        const TLayoutControl& c = *shownOrder[i];
        TDXControl* w = layoutControls[i];
        w->SetBounds(c.Left, c.Top, c.Width, c.Height);
        w->Enabled = c.Enabled;
        w->SetVisible(c.Visible);
    }
    for (TWizardFocus f : {TWizardFocus::Language, TWizardFocus::Back, TWizardFocus::Next, TWizardFocus::Cancel}) {
        // The cast holds because the constructor fills these four entries with TWindowButton
        // objects and RebuildLayout leaves them alone.
        auto* b = static_cast<TWindowButton*>(byFocus[static_cast<size_t>(f)]);
        b->Enabled = b->Button().Enabled;
        b->SetVisible(b->Button().Visible);
    }
    const int32_t items = static_cast<int32_t>(form.LanguageMenu.size());
    const TWizardButtonPlace first = LanguageMenuItemPlace(0);
    // One item's height times their number, so ItemAt's division reaches each item.
    menu->SetBounds(first.Left, first.Top, first.Width, first.Height * items);
    menu->SetVisible(state.LanguageMenuOpen && items > 0);
    if (menu->Visible) {
        // Mouse and keys both go to the menu while it is open, even when the pointer is outside
        // it, which is how a release elsewhere can close it.
        CaptureControl = menu;
        FocusControl = menu;
    } else {
        if (CaptureControl == menu) CaptureControl = nullptr;
        // Done after the visibility was set above, since a hidden control must not keep the keys.
        FocusControl = byFocus[static_cast<size_t>(state.Focus)];
        if (FocusControl && !FocusControl->Visible) FocusControl = nullptr;
    }
}

void TParts::EditKey(uint16_t vk) {
    std::u16string& text = form.InstallDirEdit->Text;
    size_t& caret = state.Caret;
    // The caret may be past the end if the text was shortened elsewhere; each case below relies on
    // it being within 0 to size.
    caret = std::min(caret, text.size());
    switch (vk) {
    // The comparison counts as 0 or 1, so the unsigned index stops at 0 and does not wrap round.
    // Right does the same at the text's end.
    case p::VK_LEFT: caret -= caret > 0; break;
    case p::VK_RIGHT: caret += caret < text.size(); break;
    case p::VK_HOME: caret = 0; break;
    case p::VK_END: caret = text.size(); break;
    case p::VK_BACK:
        if (caret > 0) {
            // Steps back first and erases there: in "abc" with the caret at 2, the "b" at index 1
            // goes and the caret stays at 1.
            text.erase(--caret, 1);
            Edited();
        }
        break;
    case p::VK_DELETE:
        if (caret < text.size()) {
            // Erases behind the caret, which therefore keeps its index.
            text.erase(caret, 1);
            Edited();
        }
        break;
    default: break;
    }
}

// Moves through the rows as they are now visible. The rows begin with the path from the root, so
// the ancestor at depth d is row d: from a folder at depth 3, Left goes to row 2, its parent. The
// root has no parent, which the check of at excludes.
void TParts::TreeKey(uint16_t vk) {
    const std::vector<TTreeRow> rows = VisibleTreeRows(*form.ShellTree, state);
    if (rows.empty()) return;
    std::string selected = form.ShellTree->SelectedFolder;
    // Row folders end in '/', so the selection must too or the comparison below would never match.
    if (selected.back() != '/') selected += '/';
    // A selection that is not among the rows is treated as the root.
    size_t at = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Folder == selected) at = i;
    const TTreeRow& row = rows[at];
    switch (vk) {
    case p::VK_UP:
        if (at > 0) SelectTreeRow(rows[at - 1].Folder);
        break;
    case p::VK_DOWN:
        if (at + 1 < rows.size()) SelectTreeRow(rows[at + 1].Folder);
        break;
    case p::VK_HOME: SelectTreeRow(rows.front().Folder); break;
    case p::VK_END: SelectTreeRow(rows.back().Folder); break;
    case p::VK_LEFT:
        // Fold an open folder; from a folded one (or a leaf) go to its parent.
        if (row.Open)
            Fold(row);
        else if (at > 0)
            SelectTreeRow(rows[static_cast<size_t>(row.Depth) - 1].Folder);
        break;
    case p::VK_RIGHT:
        // Fold toggles, so on a closed folder it opens it. On an open one, Right goes to the next
        // row, its first sub-folder.
        if (row.HasChildren && !row.Open)
            Fold(row);
        else if (row.Open && at + 1 < rows.size())
            SelectTreeRow(rows[at + 1].Folder);
        break;
    default: break;
    }
}

// The handler runs after the new folder is stored, so it sees the new selection. If it changes the
// edit's text, Sync moves the caret to the end.
void TParts::SelectTreeRow(const std::string& folder) {
    form.ShellTree->SelectedFolder = folder;
    form.ShellTreeViewChange();
    Sync();
}

void TParts::Fold(const TTreeRow& row) {
    // Only the selected folder shows its sub-folders, so a fold box acts on
    // it: folding a folder above the selection selects that folder.
    const bool folding = row.Open;
    SelectTreeRow(row.Folder);
    // The set is keyed by the row's folder with its closing '/', the form in which VisibleTreeRows
    // is given the folded folders.
    if (folding)
        state.Folded.insert(row.Folder);
    else
        state.Folded.erase(row.Folder);
}

TWizardScreen::TWizardScreen(TFrmMain& form, const TWizardFonts& fonts, TWizardPaintState& state)
    : parts_(std::make_unique<TParts>(form, fonts, state)) {
    TParts& s = *parts_;
    // Set before any control is made, because Desktop below has to mean this screen's desktop.
    TDesktopScope scope(s.desk);
    s.window = TDXControl::Make<TWizardForm>(Desktop, s);
    s.panel = TDXControl::Make<TPagePanelControl>(s.window, s);
    TDXControl::Make<TWindowLine>(s.window, s);
    const struct {
        TWizardFocus focus;
        TWizardButtonPlace place;
        const char16_t* name;
    } buttons[] = {{TWizardFocus::Language, kLanguageButtonPlace, u"LanguageButton"},
                   {TWizardFocus::Back, kBackButtonPlace, u"BackButton"},
                   {TWizardFocus::Next, kNextButtonPlace, u"NextButton"},
                   {TWizardFocus::Cancel, kCancelButtonPlace, u"CancelButton"}};
    for (const auto& b : buttons)
        s.byFocus[static_cast<size_t>(b.focus)] = TDXControl::Make<TWindowButton>(s.window, s, b.focus, b.place, b.name);
    // A child of the desktop and not of the form, since the menu reaches below the window's bottom
    // edge.
    s.menu = TDXControl::Make<TLanguageMenuControl>(Desktop, s);
    s.window->Show();
    s.menu->BringToFront(); // over the form, which came to the front as it was shown
    // Starting from the present text keeps the first Sync from moving a caret that the caller has
    // already set.
    s.knownText = form.InstallDirEdit ? form.InstallDirEdit->Text : std::u16string();
}

// The desktop frees the controls.
TWizardScreen::~TWizardScreen() = default;

void TWizardScreen::Sync() { parts_->Sync(); }

// Feeds one window message to the controls. Follow runs first, so the message meets the controls
// that match the form now; what its handlers change reaches the controls at the next Dispatch or
// Draw.
void TWizardScreen::Dispatch(uint32_t message, uint64_t wParam, int64_t lParam, bool shift) {
    TParts& s = *parts_;
    TDesktopScope scope(s.desk);
    const bool key = message == p::WM_KEYDOWN || message == p::WM_KEYUP || message == p::WM_CHAR;
    // A key goes to the focused control, so a focus that is no longer live has to be dropped
    // before Follow passes it on.
    if (key) s.Sync();
    s.Follow();
    const auto savedModifiers = ModifierState;
    // The toolkit asks this hook for the modifier keys. For this one message it answers with the
    // caller's shift state, and the previous hook is put back afterwards.
    ModifierState = [shift] { return static_cast<uint8_t>(shift ? ShiftKey : 0); };
    Desktop->DispatchInput(message, wParam, lParam);
    ModifierState = savedModifiers;
}

void TWizardScreen::Draw(TWizardFrame& frame) {
    TParts& s = *parts_;
    // Taken before the scope and so released after it: the desktop is switched back while the lock
    // is still held.
    std::lock_guard<std::mutex> lock(WizardLock());
    TDesktopScope scope(s.desk);
    s.Follow();
    s.desk.Draw(frame);
}

void PaintWizard(const TFrmMain& form, const TWizardFonts& fonts, const TWizardPaintState& state,
                 TWizardFrame& frame) {
    // Drawing changes neither: the screen works on copies of the window's state.
    TWizardPaintState copy = state;
    // The screen wants a form it may change, hence the cast. Only Draw is called, so no event runs
    // the handlers that would change the form. The copy is declared first and so outlives the
    // screen that refers to it.
    TWizardScreen screen(const_cast<TFrmMain&>(form), fonts, copy);
    screen.Draw(frame);
}

} // namespace korv::setup
