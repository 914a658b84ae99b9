#pragma once
// The plain list box: rows of texts with a vertical scroll bar at the right.
// A left down (or a move while it holds the capture) selects the row under
// the pointer; releasing the button fires OnSelect; Page Up, Page Down,
// Home, End, Up and Down move the selection while it has the focus. Screens
// fill Items and call UpdateSelection.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace korv {

class TDXScrollBar;
class TDXComboBox;

class TDXListBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXListBox() override;
    // Draws one row in place of the default text.
    using TDrawItem = std::function<void(TDXListBox* sender, int32_t index, int32_t rowHeight, int32_t width,
                                         int32_t rowTop)>;

    int32_t LastReportedIndex = -1;
    int32_t TopIndex = 0;
    int32_t ItemIndex = -1;
    int32_t RowHeight = 16;
    int32_t VisibleRows = 0;
    int32_t TextColor = 0;
    int32_t BackColor = 0;
    TDXScrollBar* ScrollBar = nullptr;
    std::vector<std::u16string> Items;
    TDXComboBox* OwnerCombo = nullptr; // the combo box whose drop list this is
    THandler OnChange, OnSelect, OnDblClick;
    TDrawItem OnDrawItem;
    bool DrawUnlocked = false;

    // Empties the list and the selection.
    void Clear();
    // Clamps the selection, scrolls it into view, fires OnChange when it moved.
    void UpdateSelection();

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Realign() override;
};

} // namespace korv
