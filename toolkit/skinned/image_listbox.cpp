/*
 * Maps a long item list onto a fixed set of row controls and keeps selection, scroll position and
 * bar in step. Mouse and keys write a raw, possibly out-of-range ItemIndex, and UpdateSelection
 * clamps it, scrolls it into view, reports a change and passes TopIndex to the bar. The bar
 * answers through its OnChange, which writes TopIndex back. Paint then copies the items from
 * TopIndex on into the rows. Realign recreates the rows, so it has to run whenever the font or the
 * strings rectangle changes.
 */
#include "toolkit/skinned/image_listbox.h"

#include <algorithm>

#include "core/cp1252.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "toolkit/skinned/image_text.h"
#include "toolkit/skinned/markup_text.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

std::string TDXImageListBox::Narrow() const { return Utf16ToCp1252(TemplateName); }

void TDXImageListBox::Init() {
    TDXControl::Init();
    HotTrack = false;
    FirstLetterSearch = false;
    const TSkinName n = ParseFrameName(Name);
    TemplateName = Cp1252ToUtf16(n.Template);
    InstanceName = n.Instance;
    // The bar is made before SetElement and Realign run, because SetElement reads its size and
    // moves it without a null test.
    ScrollBar = Make<TDXImageScrollBar>(this, 0, 0, 0, 0, TemplateName + u":|" + Cp1252ToUtf16(InstanceName) + u"Vsc");
    ScrollBar->OwnedByParent = true;
    ScrollBar->OnChange = [this](TDXControl*) {
        // UpdateSelection sets TopIndex before it moves the bar, so its own call normally finds
        // both equal here and asks for no repaint.
        if (ScrollBar->Position != TopIndex) {
            TopIndex = ScrollBar->Position;
            Invalidate();
        }
    };
    Strings.Height = 0;
    OElement e;
    if (!n.Template.empty() && !n.Element.empty() && FindTemplateElement(n.Template, n.Element, e)) SetElement(e);
    ItemIndex = -1;
    LastReported = -1;
    TabStop = true;
    Realign();
    UpdateSelection();
}

void TDXImageListBox::FreeRows() {
    for (TDXImageText* r : Rows) r->Destroy();
    Rows.clear();
}

void TDXImageListBox::Cleanup() {
    FreeRows();
    if (!FrameElement.Composition.empty()) FreeElementPieces(PieceKey(Narrow(), FrameElement.Composition, InstanceName));
    if (ScrollBar) {
        ScrollBar->Destroy();
        ScrollBar = nullptr;
    }
}

void TDXImageListBox::SetElement(const OElement& frame) {
    if (CompositionName.empty()) CompositionName = frame.Composition;
    FrameElement = frame;
    const std::string t = Narrow();
    if (t.empty() || CompositionName.empty()) return;
    MeasureElement(FrameElement, true);
    if (FindTemplateElement(t, "scroll", Scroll)) {
        ScrollBar->TemplateName = t;
        ScrollBar->SetElement(Scroll, FrameElement.Height);
    }
    FindTemplateElement(t, "strings", Strings);
    BuildElementPieces(t, FrameElement, InstanceName, false, false, this, true);
    Left = FrameElement.X;
    Top = FrameElement.Y;
    Width = FrameElement.Width + ScrollBar->Width;
    Height = std::max(FrameElement.Height, ScrollBar->Height);
    Realign();
    // The bar's SetElement has put it at its own element's position, so it is moved to the frame's
    // right edge only afterwards.
    ScrollBar->Left = FrameElement.Width;
    ScrollBar->Top = 0;
}

void TDXImageListBox::Realign() {
    TDXControl::Realign();
    if (!Strings.CaptionColor.empty()) {
        int32_t colour = 0;
        font_ = GetUIColorFont(Strings.CaptionColor, colour);
        textColor_ = static_cast<uint32_t>(colour);
        const std::string& c = Strings.CaptionColor;
        // The selection colour's name is the caption colour's with the last five characters
        // replaced by " back"; a shorter name leaves just " back".
        SelectionColor = GetUIColor(c.substr(0, c.size() >= 5 ? c.size() - 5 : 0) + " back");
    }
    RowHeight = FontHeight(font_) + 2;
    // Only whole rows count: a height of 100 with rows of 16 gives 6 rows and leaves 4 pixels
    // unused.
    VisibleRows = Strings.Height / RowHeight;
    FreeRows();
    for (int32_t i = 0; i < VisibleRows; ++i) {
        auto* row = Make<TDXImageText>(this, Strings.X, Strings.Y + i * RowHeight, Strings.Width, RowHeight,
                                       Name + u" TDXImageTEXT");
        row->OwnedByParent = true;
        row->ColorCodes = true;
        row->Bordered = BorderedRows;
        row->Font = font_;
        row->TextColor = textColor_;
        Rows.push_back(row);
    }
    UpdateSelection();
}

void TDXImageListBox::UpdateSelection() {
    const int32_t count = Items.Count();
    // The order matters for an empty list: a count of 0 turns ItemIndex into 0 and then -1,
    // TopIndex follows to -1 and is lifted back to 0.
    if (ItemIndex < 0) ItemIndex = 0;
    if (ItemIndex > count - 1) ItemIndex = count - 1;
    if (ItemIndex < TopIndex) TopIndex = ItemIndex;
    // With 10 rows, TopIndex 0 and ItemIndex 12, the top becomes 3 and the selection is the last
    // row shown.
    if (ItemIndex - TopIndex > VisibleRows - 1) TopIndex = ItemIndex - VisibleRows + 1;
    if (TopIndex < 0) TopIndex = 0;
    if (ItemIndex != LastReported) {
        // Stored before the call, so a handler that comes back into UpdateSelection with the same
        // index is not called again.
        LastReported = ItemIndex;
        if (OnChange) OnChange(this);
    }
    if (ScrollBar) {
        ScrollBar->Min = 0;
        ScrollBar->Max = std::max(count - VisibleRows, 0);
        ScrollBar->SetPosition(TopIndex);
    }
    if (Parent) Parent->Invalidate();
}

std::u16string TDXImageListBox::GetSelectedText() const {
    if (ItemIndex < 0 || ItemIndex >= Items.Count()) return {};
    return MarkupPlainText(Items.Get(ItemIndex));
}

void TDXImageListBox::Clear() {
    for (TDXImageText* r : Rows) r->SetText(u"");
    Items.Clear();
    TopIndex = 0;
    ItemIndex = -1;
    UpdateSelection();
}

void TDXImageListBox::Paint() {
    if (!PaintWithoutLock) {
        if (!Canvas->Lock()) return;
        Canvas->Unlock();
    }
    for (int32_t i = 0; i < static_cast<int32_t>(Rows.size()); ++i) {
        if (TopIndex + i >= Items.Count()) continue;
        Rows[i]->SetText(Items.Get(TopIndex + i));
        Rows[i]->SetBackColour(TopIndex + i == ItemIndex ? SelectionColor : -1);
    }
}

void TDXImageListBox::SelectAt(int32_t y) {
    // For y 47, rows starting at 5, a row height of 16 and TopIndex 3, this is 42 / 16 + 3, item
    // 5. A captured drag above or below the rows gives an index outside the shown ones, which
    // makes UpdateSelection scroll.
    ItemIndex = RowHeight == 0 ? TopIndex : (y - Strings.Y) / RowHeight + TopIndex;
    UpdateSelection();
}

bool TDXImageListBox::HandleEvent(uievent& e) {
    using namespace platform;
    if (e.IsMouse) {
        switch (e.Kind) {
        case EvLeftDown:
            CaptureControl = this;
            if (!NoFocusOnClick) SetFocus(this);
            SelectAt(e.Y);
            if ((e.Shift & ShiftDoubleClick) && OnDblClick) OnDblClick(this);
            return true;
        case EvMouseMove:
            if (HotTrack) {
                const bool inRows = e.X >= Strings.X && e.X < Strings.X + Strings.Width && e.Y >= Strings.Y &&
                                    e.Y < Strings.Y + VisibleRows * RowHeight;
                if (inRows && CaptureControl != this) {
                    SelectAt(e.Y);
                    return true;
                }
            } else if (CaptureControl == this) {
                SelectAt(e.Y);
            }
            return false;
        case EvLeftUp:
            if (OnSelect) OnSelect(this);
            if (CaptureControl == this) CaptureControl = nullptr;
            return true;
        default: return false;
        }
    }
    if (e.Kind != EvKeyDown || FocusControl != this) return false;
    const int32_t before = ItemIndex;
    bool consumed = false;
    switch (e.Key) {
    case VK_RETURN:
        if (OnSelect) {
            OnSelect(this);
            consumed = true;
        }
        break;
    case VK_ESCAPE:
        if (OnCancel) {
            OnCancel(this);
            consumed = true;
        }
        break;
    // Paging moves by one row less than is shown, so that neighbouring pages share a row; an index
    // past either end is clamped by UpdateSelection below.
    case VK_PRIOR: ItemIndex = ItemIndex - VisibleRows + 1; break;
    case VK_NEXT: ItemIndex = ItemIndex + VisibleRows - 1; break;
    case VK_END: ItemIndex = Items.Count() - 1; break;
    case VK_HOME: ItemIndex = 0; break;
    case VK_UP: ItemIndex = ItemIndex - 1; break;
    case VK_DOWN: ItemIndex = ItemIndex + 1; break;
    default:
        if (FirstLetterSearch && ((e.Key >= 65 && e.Key <= 90) || (e.Key >= 97 && e.Key <= 122))) {
            const char16_t want = platform::FoldCase(static_cast<char16_t>(e.Key));
            // The search starts at the first item each time, so repeating a letter does not step
            // to the next match.
            for (int32_t i = 0; i < Items.Count(); ++i) {
                const std::u16string& t = Items.Get(i);
                if (!t.empty() && platform::FoldCase(t[0]) == want) {
                    ItemIndex = i;
                    consumed = true;
                    break;
                }
            }
        }
        break;
    }
    if (ItemIndex != before) UpdateSelection();
    return consumed;
}

} // namespace korv
