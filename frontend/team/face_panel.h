#pragma once
// The portrait panel of the team screens: a list of units as a grid of
// portraits that fills the panel, the current portrait marked by its frame,
// an optional multi-selection, the four skill bars and the name beside each
// human, dragging a portrait onto a partner panel, and telling the info
// panel and the owning screen which unit is current. TFace is the picture
// that follows the mouse while a portrait is dragged.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gameui/panels/portrait_images.h"
#include "graphics/rect.h"
#include "toolkit/control.h"

namespace korv::frontend {

struct TFaceItem {
    int32_t unit = 0;
    TRect cell{};
    uint8_t class_change = 0;
    uint8_t movable = 0;
    int32_t points = 0; // thirtieths of a point
    int32_t skill = 0;  // 1..4
};

class TFacePanel;

class TFace : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Paint() override;
};

inline constexpr int32_t kFaceGapRight = 42, kFaceGapBelow = 22;
// The least space between one face's name and the next.
inline constexpr int32_t kNameGap = 6;
// A press starts a drag once the mouse is this far away in x or y.
inline constexpr int32_t kDragDistance = 25;

class TFacePanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TFacePanel() override;
    int32_t CurrentIndex = -1;
    std::vector<std::unique_ptr<TFaceItem>> Items;
    std::function<void(TFacePanel*)> Callback;
    bool MultiSelect = false;
    std::vector<int32_t> MultiSelection; // item indices
    int32_t DisplayMode = 1;             // 1 people, 2 vehicles, 3 buildings
    int32_t PressX = 0, PressY = 0;
    bool Dragging = false, DragEnabled = false;
    TFacePanel* Partner = nullptr;
    TFace* DragFace = nullptr;
    gameui::TPortraitGrid Grid;
    // aktold, aktnew, old, oldnew, oldrel, select, inactive select, unselected.
    int32_t Colours[8] = {};

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Realign() override { Layout(); }

    void SelectItem(int32_t index);
    void Layout();
    void EnableDrag(bool flag, TFacePanel* partner) { DragEnabled = flag, Partner = partner; }
    TFaceItem* Current() const;
    int32_t IndexAt(int32_t x, int32_t y) const;
    bool InMultiSelection(int32_t index) const;
    void ToggleMultiSelection(int32_t index);
    // Frees every item; the current index and the multi-selection go with them.
    void ClearItems();
    TFaceItem* Add(int32_t unit);
};

// At most one panel owns the mouse press at a time.
extern TFacePanel* PressedPanel;
// The largest face of a display mode (1, 2, 3): {width, height}.
void LargestFace(int32_t mode, int32_t& w, int32_t& h);

} // namespace korv::frontend
