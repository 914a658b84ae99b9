#pragma once
// A skinned list of marked-up text rows with its own vertical scroll bar.
// The list holds the items; the rows show them from TopIndex on, the
// selected one on the selection colour. The "strings" element of the
// template gives the rows' rectangle and font, the "scroll" element the bar.
#include <cstdint>
#include <string>
#include <vector>

#include "core/lang.h"
#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXFont;
class TDXImageScrollBar;
class TDXImageText;

class TDXImageListBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::u16string TemplateName;
    int32_t LastReported = -1;
    int32_t TopIndex = 0;
    int32_t ItemIndex = -1;
    int32_t RowHeight = 0;
    int32_t VisibleRows = 0;
    bool HotTrack = false;
    bool FirstLetterSearch = false;
    int32_t SelectionColor = -1; // RGB
    TDXImageScrollBar* ScrollBar = nullptr;
    TUnicodeStringList Items;
    TDXControl* OwnerCombo = nullptr;
    THandler OnChange, OnSelect, OnDblClick, OnCancel;
    bool PaintWithoutLock = false;
    bool BorderedRows = false;
    bool NoFocusOnClick = false;
    OElement Strings;
    std::string InstanceName, CompositionName;
    OElement FrameElement;
    OElement Scroll;
    std::vector<TDXImageText*> Rows;

    void Init() override;
    void Cleanup() override;
    void Realign() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void SetElement(const OElement& frame);
    void Clear();
    void UpdateSelection();
    // The selected item without its codes; empty without a selection.
    std::u16string GetSelectedText() const;
    // The rows' font (none before the list is laid out).
    const TDXFont* Font() const { return font_; }

private:
    void SelectAt(int32_t y);
    void FreeRows();
    std::string Narrow() const;
    const TDXFont* font_ = nullptr;
    uint32_t textColor_ = 0;
};

} // namespace korv
