/*
 * Shows the campaign side dialog and turns the pressed button into the modal result its caller
 * reads. FormCreate makes the controls, FormShow places them from the template whenever the
 * interface kind has changed, and the buttons send their ids to Command. Moving the mouse over a
 * side swaps the explanatory text. The second side may first put a question, whose positive answer
 * is kept in the settings so that it is not put again.
 */
#include "frontend/menu/side_choice.h"

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/regtree.h"
#include "gameui/dialog_form.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "world/sides/sides.h"

namespace korv::frontend {

TChoiceSide* ChoiceSide = nullptr;

namespace {

constexpr const char* kTemplate = "Choose side";

// The text id serves both as caption and as command, which is why Command switches on numbers such
// as 587 and 588.
TDXImageButton* SideButton(TDXForm* form, int32_t textId, const char16_t* instance) {
    auto* b = TDXControl::Make<TDXImageButton>(form, 0, 0, 0, 0,
                                               u"Choose side:|" + TextById(textId) + u"$" + instance);
    b->SetCommand(textId);
    return b;
}

// The right and bottom edges are exclusive: a control at 100 with width 50 covers x from 100 to
// 149. A hidden control never matches.
bool Inside(const TDXControl* c, int32_t x, int32_t y) {
    return c->Visible && x >= c->ScreenLeft() && y >= c->ScreenTop() && x < c->ScreenLeft() + c->Width &&
           y < c->ScreenTop() + c->Height;
}

} // namespace

std::string RussianQuestionValueName() { return "RussianQuestion" + platform::Utf16ToCp1252(GetProfileKeyPath()); }

void TChoiceSide::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Choose side:|wind");
    American = SideButton(this, 587, u"1");
    Russian = SideButton(this, 588, u"2");
    Arabian = SideButton(this, 1025, u"3");
    Why = Make<TDXLabel>(this, 0, 0, 0, 0, u"Choose side why");
    CancelButton = SideButton(this, 486, u"Cancel");
    CancelButton->Cancel = true;
    // The load button is made by hand because its command, 420, differs from its caption's text
    // id, 614.
    LoadButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Choose side:|" + TextById(614) + u"$Load");
    LoadButton->SetCommand(420);
    LayoutKind = -1;
}

void TChoiceSide::FormShow() {
    if (InterfaceKind != LayoutKind) {
        // The dialog covers the whole menu screen; its frame stands in the middle.
        SetBounds(0, 0, 800, 600);
        OElement e;
        int32_t ox = 0, oy = 0;
        if (FindTemplateElement(kTemplate, "window", e)) {
            Frame->SetElement(e, true);
            // Centres the frame: one of 400 by 300 gives offsets of 200 and 150. The same offsets
            // are added to each button and to the explanation below, since their template places
            // know nothing of the centring. Without a window element they stay 0.
            ox = (Width - Frame->Width) / 2, oy = (Height - Frame->Height) / 2;
            Frame->SetBounds(e.X + ox, e.Y + oy, Frame->Width, Frame->Height);
        }
        const struct {
            TDXImageButton* button;
            const char* element;
            int32_t text;
            bool side;
        } buttons[] = {{American, "amer", 587, true},   {Russian, "rus", 588, true}, {Arabian, "arab", 1025, true},
                       {LoadButton, "load", 614, false}, {CancelButton, "cancel", 486, false}};
        for (const auto& b : buttons) {
            OElement be;
            const bool found = FindTemplateElement(kTemplate, b.element, be);
            // The command is read before the look is set and put back after it, so the load button
            // keeps 420 and does not end up with its text id.
            const int32_t command = b.button->CommandId;
            b.button->SetLook(kTemplate, b.element, TextById(b.text));
            b.button->SetCommand(command);
            b.button->SetBounds(b.button->Left + ox, b.button->Top + oy, b.button->Width, b.button->Height);
            // A button whose element is absent from the template is hidden. The template's enabled
            // flag is applied to the three sides only.
            b.button->Visible = found && !be.NotVisible;
            if (b.side) b.button->Enabled = !be.NotEnabled;
        }
        OElement why;
        if (FindTemplateElement(kTemplate, "why", why)) {
            Why->Visible = !why.NotVisible;
            Why->SetBounds(why.X + ox, why.Y + oy, why.Width, why.Height);
            int32_t colour = 0;
            Why->UseColorEntries = false;
            Why->Canvas->font = GetUIColorFont(why.CaptionColor, colour);
            Why->TextColor = colour;
        }
        Why->TextFlags = 6;
        LayoutKind = InterfaceKind;
    }
}

void TChoiceSide::Command(int32_t id) {
    switch (id) {
    case 587: ModalResult = 2; break;
    case 1025: ModalResult = 5; break;
    case 420: ModalResult = 4; break;
    case 486:
        ModalResult = 1;
        // The hover flags are cleared on the way back so that none is carried over into the next
        // showing.
        for (TDXImageButton* b : {American, Russian, Arabian, LoadButton}) b->Hovering = false;
        break;
    case 588: {
        const std::string value = RussianQuestionValueName();
        // The answer belongs to the profile's settings when they are loaded, otherwise to the
        // game's. With neither tree the question counts as not yet answered and nothing is stored.
        TRegTree* tree = ProfileRegTree ? ProfileRegTree.get() : GameRegTree.get();
        const std::string asked = tree ? tree->ReadString(value, "Ne") : "Ne";
        // Any stored value other than "Ne" means the player has agreed before. An active mod skips
        // the question without recording anything.
        if (asked != "Ne" || ModActive) {
            ModalResult = 3;
            break;
        }
        TUnicodeStringList answers;
        answers.Add(TextById(483));
        answers.Add(TextById(484));
        // Only the first answer is stored and starts the side. After the other one ModalResult
        // stays untouched, so the dialog remains open and the question comes again on the next
        // press.
        if (gameui::ShowQueryDialog(TextById(534), answers, false) == 0) {
            if (tree) tree->WriteString(value, "Ano");
            ModalResult = 3;
        }
        break;
    }
    default: break;
    }
}

bool TChoiceSide::HandleEvent(uievent& event) {
    if (event.Kind == EvMouseMove) {
        const int32_t x = LastMousePos.x, y = LastMousePos.y;
        int32_t text = 0;
        if (Inside(American, x, y)) text = 504;
        else if (Inside(Russian, x, y)) text = 520;
        else if (Inside(Arabian, x, y)) text = 1114;
        // The text is normally replaced only when it differs, which spares a redraw on each mouse
        // move; text 1114 is set again every time. Off the sides text stays 0 and the last
        // explanation remains.
        if (text != 0 && (text == 1114 || Why->Caption != TextById(text))) {
            Why->SetCaption(TextById(text));
            Invalidate();
        }
    }
    return TDXForm::HandleEvent(event);
}

} // namespace korv::frontend
