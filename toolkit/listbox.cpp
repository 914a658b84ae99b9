/*
 * Shows rows of text with one selected and keeps the selection, the first visible row and the
 * scroll bar in step. Mouse, keys and Clear change ItemIndex freely and then call UpdateSelection,
 * which brings it into range, scrolls it into view and reports a change. Scrolling by the bar goes
 * the other way: its OnChange sets TopIndex alone, so the selected row may leave the view.
 */
#include "toolkit/listbox.h"

#include <algorithm>

#include "graphics/ui_params.h"
#include "platform/input.h"
#include "toolkit/label.h"
#include "toolkit/scrollbar.h"

namespace korv {

using namespace korv::platform;

// The list owns its scroll bar.
TDXListBox::~TDXListBox() {
    if (ScrollBar) ScrollBar->Destroy();
}

void TDXListBox::Init() {
    TDXControl::Init();
    BackColor = GetUIColor("Listbox back");
    RowHeight = 16;
    ItemIndex = LastReportedIndex = -1;
    TabStop = true;
    ScrollBar = Make<TDXScrollBar>(this, 0, 0, 16, 16, u"ScrollBar(Listbox)");
    ScrollBar->OwnedByParent = true;
    ScrollBar->Vertical = true;
    ScrollBar->OnChange = [this](TDXControl*) {
        // UpdateSelection sets TopIndex before it moves the bar, so a report of that same position
        // ends here.
        if (TopIndex == ScrollBar->Position) return;
        TopIndex = ScrollBar->Position;
        Invalidate();
    };
    Realign();
    UpdateSelection();
}

void TDXListBox::Realign() {
    TDXControl::Realign();
    if (!ScrollBar) return; // Construct calls Realign once more after Init
    int32_t colour = 0;
    Canvas->font = GetUIColorFont(ColorPrefix + "Listbox text", colour);
    TextColor = colour;
    // At least 1, because the height is divided by it here and in HandleEvent. A 14 high font
    // gives rows of 16, and a list 100 high shows 6 of them.
    RowHeight = std::max(1, FontHeight(Canvas->font) + 2);
    VisibleRows = Height / RowHeight;
    ScrollBar->SetBounds(Width - 16, 0, 16, VisibleRows * RowHeight);
    UpdateSelection();
}

void TDXListBox::Clear() {
    Items.clear();
    TopIndex = 0;
    ItemIndex = -1;
    UpdateSelection();
}

void TDXListBox::UpdateSelection() {
    const int32_t count = static_cast<int32_t>(Items.size());
    // A list with items always has a selection after this: -1 becomes 0, and an index past the end
    // becomes the last row.
    ItemIndex = count == 0 ? -1 : std::clamp(ItemIndex, 0, count - 1);
    if (ItemIndex < TopIndex) TopIndex = ItemIndex;
    // With 6 visible rows, TopIndex 0 and item 10 selected, 10 exceeds 5 and the top becomes 10 -
    // 6 + 1 = 5, which puts the item on the last row.
    if (ItemIndex - TopIndex > VisibleRows - 1) TopIndex = ItemIndex - VisibleRows + 1;
    // In an empty list the top has just followed ItemIndex to -1.
    if (TopIndex < 0) TopIndex = 0;
    if (ItemIndex != LastReportedIndex) {
        LastReportedIndex = ItemIndex;
        if (OnChange) OnChange(this);
    }
    if (ScrollBar) {
        ScrollBar->Min = 0;
        ScrollBar->Max = std::max(0, count - VisibleRows);
        ScrollBar->SetPosition(TopIndex);
    }
    Invalidate();
}

void TDXListBox::Paint() {
    const bool focused = FocusControl == this;
    const uint32_t selected = static_cast<uint32_t>(GetUIColor(focused ? "Listbox lista active" : "Listbox lista inactive"));
    for (int32_t r = 0; r < VisibleRows; ++r)
        Canvas->FillRect(0, r * RowHeight, Width, RowHeight,
                         TopIndex + r == ItemIndex ? selected : static_cast<uint32_t>(BackColor));
    const bool locked = DrawUnlocked || Canvas->Lock();
    if (!locked) return;
    for (int32_t r = 0; r < VisibleRows; ++r) {
        const int32_t index = TopIndex + r;
        if (index < 0 || index >= static_cast<int32_t>(Items.size())) continue;
        try {
            if (OnDrawItem) OnDrawItem(this, index, RowHeight, Width, r * RowHeight);
            else
                Canvas->TextRect(2, r * RowHeight, Width - 16, 0, 0, Items[static_cast<size_t>(index)],
                                 static_cast<uint32_t>(TextColor), -1, 0);
        } catch (const std::exception&) {
            // One row that cannot be drawn leaves the others.
        }
    }
    if (!DrawUnlocked) Canvas->Unlock();
}

bool TDXListBox::HandleEvent(uievent& e) {
    if (e.IsMouse) {
        if (e.Kind == EvLeftDown || (e.Kind == EvMouseMove && CaptureControl == this)) {
            CaptureControl = this;
            SetFocus(this);
            // Y 40 with rows of 16 and TopIndex 5 selects item 7. A click below the last item ends
            // up on that item through the clamp.
            ItemIndex = e.Y / RowHeight + TopIndex;
            UpdateSelection();
            // Comes after UpdateSelection, so the handler already sees the row that was clicked.
            if (e.Kind == EvLeftDown && (e.Shift & ShiftDoubleClick) && OnDblClick) OnDblClick(this);
            return true;
        }
        if (e.Kind == EvLeftUp) {
            if (OnSelect) OnSelect(this);
            if (CaptureControl == this) CaptureControl = nullptr;
        }
        return false;
    }
    if (e.Kind == EvKeyDown && FocusControl == this) {
        switch (e.Key) {
        // A page is one row less than the visible count, and the keys may overshoot either end, as
        // UpdateSelection clamps the result.
        case VK_PRIOR: ItemIndex += 1 - VisibleRows; break;
        case VK_NEXT: ItemIndex += VisibleRows - 1; break;
        case VK_END: ItemIndex = static_cast<int32_t>(Items.size()) - 1; break;
        case VK_HOME: ItemIndex = 0; break;
        case VK_UP: --ItemIndex; break;
        case VK_DOWN: ++ItemIndex; break;
        default: return false;
        }
        UpdateSelection();
    }
    return false;
}

} // namespace korv
