#pragma once
// The face panel of the game screen: a small portrait ("face") of every unit
// of the player in three boxes (humans, vehicles, buildings) with two
// draggable splitters between them. A face shows the portrait with its life
// bar and a second bar for work or fuel, the selection and target marks,
// flashes for recent events and two status icons; clicking it selects the
// unit. The set is rebuilt when the unit list changes and refreshed every
// frame; a face repaints only when something it shows changed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace korv {
class TDXImage;
class TSurf;
struct tjednotka;
} // namespace korv

namespace korv::gameui {

struct TPortraitImage;
class TFacePanelSet;

// What a face shows; a face repaints when any of it changes.
struct TFaceLook {
    double life = 0, second = 0;
    int32_t mark = 0;        // 0 not selected, 1 selected, 2 the leader
    std::string text;
    bool single_bar = true;
    uint8_t target = 0;      // 0 no pending order, 1 not a valid target, 2 a valid one
    std::array<bool, 4> flash{};
    std::array<int32_t, 2> icons{-1, -1};
    bool dead = false;
    // A human that could control one more vehicle; a building of class 34.
    bool can_control_more = false, class34 = false;
    bool operator==(const TFaceLook&) const = default;
};

// The frame of a face (-1 none): the leader's or the selection's colour, or
// for a valid target of the pending order a green that pulses with the clock.
int32_t FaceFrameColour(const TFaceLook& look, uint32_t ticks);
// The fill of the first flash that is on (-1 none); flash 4 is yellow.
int32_t FaceFlashColour(const TFaceLook& look);

class TDXFace : public TDXControl {
public:
    using TDXControl::TDXControl;
    int32_t slot = 0;
    TFacePanelSet* set = nullptr;
    TFaceLook look;
    std::array<uint32_t, 4> switch_time{};
    // The event stamp whose blinking the switch time began (0 none).
    std::array<int32_t, 4> blink_stamp{};
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void CaptureLost() override;
};

class TFaceBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    int32_t box = 0; // 0 humans, 1 vehicles, 2 buildings
    std::vector<int32_t> faces; // slot indices in display order
    int32_t spacing_flags = 0;
    void Paint() override {}
    void Realign() override;
};

class TDXSplitter : public TDXControl {
public:
    using TDXControl::TDXControl;
    int32_t index = 0; // 0 Splitter1, 1 Splitter2
    TFacePanelSet* set = nullptr;
    int32_t press_x = 0, press_y = 0;
    bool dragging = false;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// Where a splitter may go: Splitter1 from 35 to 25 before Splitter2,
// Splitter2 from 25 after box 2's start to 50 (100 across for kinds other
// than 1) before the panel's end.
int32_t ClampSplitter(int32_t index, int32_t position, int32_t size, int32_t other, int32_t box2_start,
                      int32_t panel_extent, bool vertical, int32_t interface_kind);

struct TFaceSlot {
    int32_t number = 0;
    int32_t kind = 0; // 1 humans, 2 vehicles, 3 buildings
    TDXFace* face = nullptr;
};

// What the faces ask of the selection and the cursor.
class TFaceHooks {
public:
    virtual ~TFaceHooks() = default;
    virtual void ClickUnitPicture(tjednotka* /*o*/, uint8_t /*flags*/) {}
    // The unit under the mouse for the cursor (-1 none).
    virtual void SetUnitUnderMouse(int32_t /*number*/) {}
    // The pending order's mark of a unit (0 none, 1 not a target, 2 a target).
    virtual uint8_t PendingOrderStateFor(const tjednotka* /*o*/) { return 0; }
    // Whether the unit gets a face (its icon group is not 0 and not within group 37).
    virtual bool HasFace(const tjednotka* /*o*/) { return true; }
};
void SetFaceHooks(TFaceHooks* hooks);
TFaceHooks& FaceHooks();

// Orders human slots: importance 100 and more first, then the smaller tick
// stamp, then the larger number.
bool HumanFaceBefore(const tjednotka* a, const tjednotka* b);

class TFacePanelSet {
public:
    TDXImage* panel = nullptr;
    std::array<TFaceBox*, 3> boxes{};
    std::array<TDXSplitter*, 2> splitters{};
    TSurf* splitter_picture = nullptr; // not owned
    TSurf* icon_picture = nullptr;     // the status icons, 8 x 20 cells; not owned
    std::vector<TFaceSlot> slots;
    bool vertical = false;
    int32_t interface_kind = 1;
    // The "FacePanel" UI row of the horizontal layout: x, y, height and the right margin.
    int32_t area_x = 0, area_y = 0, area_right = 0, area_height = 0;
    bool unit_list_changed = true;
    int32_t paints = 0; // faces painted (tests and benchmarks)

    // Makes the boxes and splitters in the panel.
    void Create(TDXImage* face_panel);
    void Layout();
    // Per frame: rebuilds the slots when the unit list changed, then
    // refreshes every face; the faces show while the log window is hidden.
    void Update(uint32_t now, bool log_hidden = true);
    void Clear();
    // A face that shows the unit, nil when none.
    TDXFace* FaceOf(int32_t number) const;
};

} // namespace korv::gameui
