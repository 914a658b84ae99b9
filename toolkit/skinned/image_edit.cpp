/*
 * Edits text held in Text, with Caption showing it and a second text piece serving as the caret.
 * HandleEvent turns keys into changes of Text and CaretPos; Refuses filters typed and pasted
 * characters; Update clamps the caret, undoes an insertion that wraps too far, blinks the caret
 * and reports changes. SetText fires OnChange at once, while typing and Backspace write Text
 * directly and leave the report to Update. Code that changes Text must also resize Mask, which
 * Paint shows for a password.
 */
#include "toolkit/skinned/image_edit.h"

#include <algorithm>
#include <vector>

#include "core/clipboard.h"
#include "core/cp1252.h"
#include "core/datasetup.h"
#include "graphics/font.h"
#include "graphics/ui_params.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_text.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

namespace {
std::u16string ProgramClipboardText() { return UniClipboard().GetWideText(); }
void ProgramClipboardPut(const std::u16string& text) { UniClipboard().SetWideText(text); }
} // namespace

// Both functions can be replaced or set to null; Paste then reads an empty text and copying does
// nothing.
std::u16string (*TDXImageEdit::ReadClipboard)() = ProgramClipboardText;
void (*TDXImageEdit::WriteClipboard)(const std::u16string& text) = ProgramClipboardPut;

void TDXImageEdit::Init() {
    TDXControl::Init();
    RefusedChars.clear();
    PreviousText.clear();
    // Below 0 means no such limit: without MaxLength the width of the edit bounds the text
    // instead, and without MaxLines the wrapped lines are not counted.
    MaxLength = -1;
    MaxLines = -1;
    // -2 means that the caret has no place yet; Update turns it into the end of the text.
    CaretPos = -2;
    TabStop = true;
    const TSkinName n = ParseFrameName(Name);
    TemplateName = n.Template;
    InstanceName = n.Instance;
    OElement e;
    if (!TemplateName.empty() && !n.Element.empty() && FindTemplateElement(TemplateName, n.Element, e)) SetElement(e);
    // Setting up an edit takes the focus from whichever control had it.
    FocusControl = nullptr;
    SetText(u"");
    if (IsJapanese) LeadBytePending = false;
}

void TDXImageEdit::Cleanup() {
    for (TDXControl** c : {reinterpret_cast<TDXControl**>(&Caret), reinterpret_cast<TDXControl**>(&Caption),
                           reinterpret_cast<TDXControl**>(&Frame)}) {
        if (*c) (*c)->Destroy();
        *c = nullptr;
    }
}

void TDXImageEdit::SetElement(const OElement& element) {
    // The first composition name stays, and the element looked up under it takes the place of the
    // one passed in.
    if (CompositionName.empty()) CompositionName = element.Composition;
    FrameElement = element;
    if (!TemplateName.empty() && !CompositionName.empty()) FindTemplateElement(TemplateName, CompositionName, FrameElement);
    if (!Frame) {
        Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0,
                                    Cp1252ToUtf16(TemplateName) + u":|edit" + Cp1252ToUtf16(InstanceName));
        Frame->OwnedByParent = true;
    }
    MeasureElement(FrameElement, true);
    Frame->SetElement(FrameElement, false);
    // Children are drawn inside their parent: the edit stands where the
    // element puts the frame, and the frame fills the edit.
    Left = FrameElement.X;
    Top = FrameElement.Y;
    Frame->Left = 0;
    Frame->Top = 0;
    FindTemplateElement(TemplateName, "caption", CaptionElement);
    int32_t colour = 0;
    font_ = CaptionElement.CaptionColor.empty() ? nullptr : GetUIColorFont(CaptionElement.CaptionColor, colour);
    if (!Caption) {
        Caption = Make<TDXImageText>(this, 0, 0, 0, 0, Name + u" caption");
        Caption->OwnedByParent = true;
    }
    Caption->SetBounds(CaptionElement.X + Frame->Left, CaptionElement.Y + Frame->Top, CaptionElement.Width,
                       CaptionElement.Height);
    Caption->Font = font_;
    Caption->TextColor = static_cast<uint32_t>(colour);
    Caption->VerticallyCentred = true;
    Caption->WordWrap = false;
    if (!Caret) {
        Caret = Make<TDXImageText>(this, 0, 0, 0, 0, Name + u" kurzor");
        Caret->OwnedByParent = true;
    }
    // The caret is an underscore in a text piece of its own, hidden until Update starts to blink
    // it; PlaceCaret moves it along the caption.
    Caret->SetBounds(Caption->Left, Caption->Top, 25, CaptionElement.Height);
    Caret->Font = font_;
    Caret->TextColor = static_cast<uint32_t>(colour);
    Caret->ColorCodes = false;
    Caret->VerticallyCentred = true;
    Caret->SetText(u"_");
    Caret->Hide();
    Width = FrameElement.Width;
    Height = FrameElement.Height;
}

void TDXImageEdit::SetText(const std::u16string& text) {
    if (text == Text) return;
    Text = text;
    // Marked as reported, so that Update does not fire OnChange a second time for the same text.
    LastReported = text;
    Mask.assign(Text.size(), u'*');
    if (OnChange) OnChange(this);
}

void TDXImageEdit::SetWordWrap(bool value) {
    wrap_ = value;
    if (Caption) Caption->WordWrap = value;
}

int32_t TDXImageEdit::LineCount(const std::u16string& text) const {
    if (!font_ || !Caption) return 1;
    int32_t widest = 0;
    // The added blank and m reserve room for the start of a next word, so a text that just fills
    // its last line already counts as one line more.
    return font_->WrapText(text + u" m", Caption->Width, widest);
}

// Needs Caret, Caption, a font and a CaretPos of 0 or above; Update tests all four before the
// call.
void TDXImageEdit::PlaceCaret() {
    // Without word wrap the caret follows the text on the caption's line.
    int32_t line = 1, begin = 0;
    if (wrap_) {
        // Wrapped as the line limit measures it; the caret stands on the last line at the end of the text,
        // else on the first line that holds its position.
        std::vector<TWrapLine> lines;
        int32_t widest = 0;
        const int32_t count = font_->WrapText(Text + u" m", Caption->Width, widest, &lines);
        const bool atEnd = CaretPos == static_cast<int32_t>(Text.size());
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(lines.size()); ++i) {
            // Line starts count from 1. If the first line starts at 1 with length 6 and the second
            // at 7, position 6 still belongs to the first line (0 to 6), and position 8 to the
            // second, two characters in.
            const int32_t start = lines[i].start - 1, end = start + lines[i].length;
            if (atEnd ? i == count - 1 : start <= CaretPos && end >= CaretPos) {
                line = i + 1;
                begin = start;
                if (!atEnd) break;
            }
        }
    }
    // The extra m may stand alone on the last line: for a text of 10 characters that line begins
    // at 11, past the end. The limits here make that an empty piece, where substr would otherwise
    // throw, and the caret goes to the left edge.
    const int32_t shown = std::max(0, CaretPos - begin);
    Caret->Left = Caption->Left + font_->TextWidth(Text.substr(std::min<size_t>(begin, Text.size()), shown));
    // Lines are spaced one pixel more than the font height: at a height of 14 the third line lies
    // 30 pixels down.
    Caret->Top = Caption->Top + (line - 1) * (FontHeight(font_) + 1);
}

// The caret is the place where c would go; it must lie within the text, because the character
// before it is read.
bool TDXImageEdit::Refuses(const std::u16string& text, int32_t caret, char16_t c) const {
    // In Japanese mode only the codes 33 to 125 pass, so a blank is refused too.
    if (IsJapanese && (c <= 32 || c > 125)) return true;
    if (RefusedChars.find(c) != std::u16string::npos) return true;
    // Without a length limit the text, the new character and two underscores must fit the width of
    // the edit. With one, characters are counted: at a limit of 10, a text of 9 takes one more and
    // a text of 10 takes none.
    if (MaxLength < 0) {
        const int32_t w = font_ ? font_->TextWidth(text + c + u"__") : 0;
        if (w > Width) return true;
    } else if (static_cast<int32_t>(text.size()) >= MaxLength) {
        return true;
    }
    // A blank is refused at the start and directly after another blank.
    return c == u' ' && (caret <= 0 || text[caret - 1] == u' ');
}

void TDXImageEdit::Paste() {
    // The clipboard text passes the filter and the limits a typist would meet.
    const std::u16string pasted = ReadClipboard ? ReadClipboard() : std::u16string();
    // The text is built from nothing, so a paste replaces everything, and an empty clipboard
    // empties the edit. A refused character is skipped, while one that would wrap beyond MaxLines
    // ends the paste. Where no limit is met, "a", two blanks and "b" come out with a single blank.
    std::u16string text;
    for (char16_t c : pasted) {
        if (Refuses(text, static_cast<int32_t>(text.size()), c)) continue;
        if (wrap_ && MaxLines >= 0 && LineCount(text + c) > MaxLines) break;
        text += c;
    }
    SetText(text);
    CaretPos = static_cast<int32_t>(Text.size());
}

void TDXImageEdit::Paint() {
    // A placeholder stays readable even in a password edit.
    const std::u16string& shown = Password && Text != Placeholder ? Mask : Text;
    if (Caption && Caption->Text != shown) {
        Caption->SetText(shown);
        if (Parent) Parent->Invalidate();
    }
    Invalidate();
}

bool TDXImageEdit::HandleEvent(uievent& e) {
    if (e.IsMouse) {
        const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
        if (e.Kind == EvLeftDown) {
            if (inside) {
                if (Enabled) SetFocus(this);
                // The first press inside removes the placeholder; it is forgotten before SetText
                // fires OnChange.
                if (PlaceholderActive && !Placeholder.empty() && Text == Placeholder) {
                    PlaceholderActive = false;
                    Placeholder.clear();
                    SetText(u"");
                }
            } else {
                FocusControl = nullptr;
                CaptureControl = nullptr;
            }
        } else if (e.Kind == EvMouseMove && Enabled) {
            // Outside, only this edit's own capture is released; another control keeps the one it
            // holds.
            CaptureControl = inside ? this : (CaptureControl == this ? nullptr : CaptureControl);
        }
        return false;
    }
    const int32_t length = static_cast<int32_t>(Text.size());
    if (e.Kind == EvKeyDown) {
        if (FocusControl != this) return false;
        switch (e.Key) {
        case 13:
            if (OnEnter) OnEnter(this);
            return true;
        case 35: CaretPos = length; break;
        case 36: CaretPos = 0; break;
        // The arrows may step past either end here; the next Update brings CaretPos back into 0 to
        // length.
        case 37: --CaretPos; break;
        case 39: ++CaretPos; break;
        case 46:
            if (CaretPos >= 0 && CaretPos < length) {
                std::u16string t = Text;
                t.erase(static_cast<size_t>(CaretPos), 1);
                SetText(t);
            }
            Invalidate();
            break;
        default: break;
        }
        return false;
    }
    if (e.Kind != EvChar) return false;
    const char16_t c = static_cast<char16_t>(e.Key);
    // Ctrl+V and Ctrl+C arrive as the control characters 22 and 3. Copying takes the whole text
    // and is refused for a password.
    if ((e.Shift & ShiftCtrl) && c == 22) {
        Paste();
        return false;
    }
    if ((e.Shift & ShiftCtrl) && c == 3) {
        if (!Password && WriteClipboard) WriteClipboard(Text);
        return false;
    }
    // A caret without a place counts as the end of the text, and clamping keeps the index valid
    // for the erase and insert below.
    int32_t caret = std::clamp(CaretPos < 0 ? length : CaretPos, 0, length);
    if (c == 8) {
        if (caret > 0) {
            Text.erase(static_cast<size_t>(caret - 1), 1);
            Mask.assign(Text.size(), u'*');
            CaretPos = caret - 1;
            Invalidate();
        }
        return false;
    }
    // Tab, Enter and the backquote are not entered as text.
    if (c == 9 || c == 13 || c == 96) return false;
    if (c == 27) {
        if (OnEscape) {
            OnEscape(this);
            return true;
        }
        return false;
    }
    if (IsJapanese) {
        // The ranges below are lead bytes of double-byte Shift-JIS characters. The lead byte is
        // dropped and the flag makes the next character go too, since a trail byte can look like a
        // plain letter and would pass Refuses: after 130, even a 65 is dropped.
        if (LeadBytePending) {
            LeadBytePending = false;
            return false;
        }
        if ((c >= 129 && c <= 159) || (c >= 224 && c <= 252)) {
            LeadBytePending = true;
            return false;
        }
    }
    if (Refuses(Text, caret, c)) return false;
    ++caret;
    CaretPos = caret;
    // Kept from before the insertion so that Update can go back to it if the new text wraps into
    // too many lines. With "abd" and the caret at 2, a c goes in at index 2 and CaretPos becomes
    // 3.
    PreviousText = Text;
    Text.insert(Text.begin() + (caret - 1), c);
    Mask.assign(Text.size(), u'*');
    Update();
    Invalidate();
    return false;
}

void TDXImageEdit::Update() {
    for (;;) {
        const int32_t length = static_cast<int32_t>(Text.size());
        if (Enabled) {
            if (CaretPos == -2) CaretPos = length;
            CaretPos = std::clamp(CaretPos, 0, length);
        } else {
            CaretPos = -2;
        }
        // After the step back Text equals PreviousText, and the test for that ends the loop even
        // if the old text is itself over the limit.
        if (wrap_ && MaxLines >= 0 && LineCount(Text) > MaxLines && Text != PreviousText) {
            const std::u16string back = PreviousText;
            SetText(back);
            if (CaretPos > 0) --CaretPos;
            continue;
        }
        break;
    }
    if (Caret && Caption && font_ && CaretPos >= 0) PlaceCaret();
    const uint32_t now = ToolkitTicks();
    if (FocusControl == this) {
        // The unsigned subtraction stays right when the tick counter wraps: from 4294967200 to 200
        // is 296, so the caret toggles.
        if (Caret && now - CaretBlink > 200) {
            CaretBlink = now;
            Caret->SetVisible(!Caret->Visible);
            Invalidate();
        }
    } else {
        // Without the focus the place is dropped, so the caret starts at the end of the text when
        // the focus returns.
        CaretPos = -2;
        if (Caret && Caret->Visible) Caret->Hide();
    }
    // Fast typing is gathered: OnChange waits until more than ReportDelay has passed since the
    // last report made here. Text and time are noted before the call, so a handler that leads back
    // into Update does not get the same text again.
    if (Text != LastReported && static_cast<int64_t>(now - LastReportTime) > ReportDelay) {
        LastReported = Text;
        LastReportTime = now;
        Invalidate();
        if (OnChange) OnChange(this);
    }
}

} // namespace korv
