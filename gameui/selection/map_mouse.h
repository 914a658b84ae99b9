#pragma once
// The player's raw input on the game screen turned into selections and
// orders: the map view's mouse events (press, release, drag, double click),
// clicks on faces and portraits, and the keys (command icons as icon key
// codes, group keys, scrolling, the history, Alt for a formation). The game
// screen and the session's window calls come in here.
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "gameui/selection/order_encoders.h"

namespace korv {

struct tjednotka;

// A command icon reaches the key handling as 0xBB00 + its code.
constexpr int32_t kIconKeyBase = 0xBB00;
constexpr int32_t kNoIcon = 239;
inline int32_t IconKeyCode(int32_t icon) { return kIconKeyBase + icon; }
inline int32_t IconOfKey(int32_t key) { return ((key >> 8) & 0xBB) != 0 ? key & 0xFF : kNoIcon; }

// Pixels (Manhattan) the mouse must move with the left button down before a drag starts.
constexpr int32_t kDragThreshold = 10;
// Milliseconds within which a second press of a group key centres the view.
constexpr uint32_t kGroupKeyRepeat = 500;

struct TMapMouse {
    uint8_t left_pressed = 0, left_released = 0, right_pressed = 0, right_released = 0;
    int32_t drag_x = 0, drag_y = 0, drag_to_x = 0, drag_to_y = 0;
    uint8_t dragging = 0, pressed = 0, click_consumed = 0;
    std::vector<TFormationEntry> formation; // entry 0 is the leader (mode 3 only)
    int32_t last_digit = 0;
    uint32_t last_digit_ms = 0;
    int32_t last_idle = -1; // the object table slot the full stop key found last
    int32_t scroll_x = 0, scroll_y = 0;
    // The teleport (or teleport operator) a teleport exit is placed for.
    int32_t chosen_teleport = 0;
    // The input indicator: the letters of the last mouse event, shown for a
    // number of frames at a map pixel while the mission switches it on.
    std::string indicator;
    int32_t indicator_frames = 0, indicator_x = 0, indicator_y = 0;
};

TMapMouse& MapMouse();
// The mouse, keys and formation back to their start (a new game).
void ResetMapMouse();

// The input indicator after a mouse event or a key (only while the mission's
// switch is on): "s", "c", "a" for Shift, Ctrl and Alt held, then "L" when the
// left button was released, "R" the right, "D" a drag ended; 20 frames at the
// mouse's map pixel.
constexpr int32_t kIndicatorFrames = 20;
void ShowInputIndicator(bool left_released, bool right_released, bool drag_ended);
// Every frame: counts the indicator's frames down (the world view draws its
// letters, handed to it when the indicator is set).
void DrawInputIndicator();

// One mouse event of the map view: (x, y) inside the view, the event's
// shift-and-button flags (bit 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 6 double).
void HandleMapMouse(int32_t x, int32_t y, uint8_t flags);
// A click on a unit's face or portrait.
void ClickUnitPicture(tjednotka* o, uint8_t flags);
// The mark a face shows while an order waits for its target: 0 when none
// waits or its kind takes no unit, 2 when the acting unit can do it on the
// object, else 1.
uint8_t PendingOrderStateFor(const tjednotka* o);
// The pending order on a target (number 0: none) at hex (x, y).
void ExecutePendingOrder(int32_t target, int32_t x, int32_t y);

// The icons that make an order pending (their command kind, 0 for none).
int32_t PendingKindOfIcon(std::string_view icon);
// The full stop key: the next placed idle unit of the local side (of any
// side without one) after the last one found, wrapping over the object
// table, is selected and the view centred on it (on its container).
void SelectNextIdleUnit();
// Starts placing a building of the class for the acting unit's nation.
void StartBuildingPlacement(int32_t building_class, uint8_t flags);

// The command icon's name for an icon code; supplied by the icon table.
class TIconNames {
public:
    virtual ~TIconNames() = default;
    virtual std::string_view IconName(int32_t /*icon*/) { return {}; }
    // The building class of a building icon (names beginning B_ or FE_), -1 for none.
    virtual int32_t IconBuildingClass(int32_t /*icon*/) { return -1; }
    // Posts the line of an icon the selection's encoders do not know
    // (research, professions, upgrades, production); false when it is not one.
    virtual bool PostIconOrder(int32_t /*icon*/, uint8_t /*shift*/) { return false; }
};
void SetIconNames(TIconNames* names);

// Key codes as the game screen hands them (Windows virtual-key numbers);
// shift bits 1 Shift, 2 Alt, 4 Ctrl. True when the key was handled.
bool HandleGameKeyDown(int32_t key, uint8_t shift);
bool HandleGameKeyUp(int32_t key, uint8_t shift);

// The selection as a formation around the leader; empty without a leader.
std::vector<TFormationEntry> BuildFormation();
// Turns the formation by one sixth (+1) or back (-1) about its leader.
void RotateFormation(std::vector<TFormationEntry>& formation, int32_t step);

} // namespace korv
