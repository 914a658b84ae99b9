/*
 * Builds the verification window out of toolkit controls on a private desktop and draws it into a
 * frame. The constructor makes the form, two labels and the bar once; Status then changes the text
 * and numbers without drawing, and the next Draw shows them. Each control paints through the
 * shared painter functions into the pixels of that one desktop, and each public call enters the
 * desktop's scope before it touches a control.
 */
#include "installer/window/verifyscreen.h"

#include "platform/codepage.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

namespace korv::setup {
namespace {

class TVerifyForm : public TDXForm {
public:
    TVerifyForm(TDXControl* parent, TOwnDesktop& desk)
        : TDXForm(parent, 0, 0, TVerifyScreen::kWidth, TVerifyScreen::kHeight, u"FrmVerify"), desk_(desk) {}
    void Paint() override { PaintWindowFace(desk_.Pixels(), Width, Height); }

private:
    TOwnDesktop& desk_;
};

class TVerifyLabel : public TDXLabel {
public:
    // At left 8 the fixed width of 305 ends at 313, which leaves the same 8 pixels free on the
    // right of the 321-pixel window.
    TVerifyLabel(TDXControl* parent, TOwnDesktop& desk, const TWizardFonts& fonts, int32_t left, int32_t top,
                 std::u16string name, const std::u16string& caption)
        : TDXLabel(parent, left, top, 305, 16, std::move(name)), desk_(desk), fonts_(fonts) {
        Caption = caption;
    }
    void Init() override {
        TDXLabel::Init();
        // Set after the base Init so that this value is the one that stays.
        UseColorEntries = false;
    }
    void Paint() override { PaintPlainText(desk_.Pixels(), fonts_, ScreenLeft(), ScreenTop(), Width, Caption); }

private:
    TOwnDesktop& desk_;
    const TWizardFonts& fonts_;
};

class TVerifyBar : public TDXControl {
public:
    TVerifyBar(TDXControl* parent, TOwnDesktop& desk) : TDXControl(parent, 8, 48, 305, 16, u"ProgressBar1"), desk_(desk) {}
    void Paint() override { PaintSmoothBar(desk_.Pixels(), ScreenLeft(), ScreenTop(), Width, Height, Position, Maximum); }
    int32_t Position = 0, Maximum = 100;

private:
    TOwnDesktop& desk_;
};

} // namespace

TVerifyScreen::TVerifyScreen(const TWizardFonts& fonts) {
    // Has to come before the first Make, since the form takes Desktop as its parent.
    TDesktopScope scope(desk_);
    auto* form = TDXControl::Make<TVerifyForm>(Desktop, desk_);
    TDXControl::Make<TVerifyLabel>(form, desk_, fonts, 8, 8, u"Label1", u"Verifying contents please wait...");
    status_ = TDXControl::Make<TVerifyLabel>(form, desk_, fonts, 8, 32, u"StatusLabel",
                                             u"Status: 0 out of 0 files verifyed");
    bar_ = TDXControl::Make<TVerifyBar>(form, desk_);
    form->Show();
}

void TVerifyScreen::Status(const std::string& text, int32_t position, int32_t maximum) {
    TDesktopScope scope(desk_);
    // The casts hold because the constructor stored exactly these two types. The text arrives as
    // code page 1252 bytes and the label wants UTF-16.
    static_cast<TVerifyLabel*>(status_)->SetCaption(platform::Cp1252ToUtf16(text));
    auto* bar = static_cast<TVerifyBar*>(bar_);
    bar->Position = position;
    bar->Maximum = maximum;
}

void TVerifyScreen::Draw(TWizardFrame& frame) {
    TDesktopScope scope(desk_);
    desk_.Draw(frame);
}

} // namespace korv::setup
