#pragma once
// The local player's selection: the selected byte of every object record,
// the selection leader (whose abilities decide the cursor, the default order
// and the icons), the single selection, and every operation that changes
// them. It is interface state only: the simulation never reads it, and an
// order reaches the units only as a command line.
//
// In the object record the selection keeps `selected` (0 no, 1 yes) and
// `sel_value`, the tick at which the object last became the leader.
#include <cstdint>

namespace korv {

struct tjednotka;

// The shift-and-button flags of a click (the order flags of the input event).
constexpr uint8_t kFlagShift = 1;
constexpr uint8_t kFlagAlt = 2;
constexpr uint8_t kFlagCtrl = 4;
constexpr uint8_t kFlagLeft = 8;
constexpr uint8_t kFlagRight = 16;
constexpr uint8_t kFlagDouble = 64;

struct TSelectionState {
    tjednotka* leader = nullptr;
    tjednotka* single = nullptr; // the one object selected onto an empty selection
    int32_t count = 0;           // selecting calls minus deselecting calls
    int16_t last_leader_number = 0;
    uint8_t previous[2000] = {}; // the selected state seen by the last SelectionChanged
};

TSelectionState& Selection();
// Everything back to empty (a new game); seeds the barks' random copy.
void ResetSelection();

inline tjednotka* SelectionLeader() { return Selection().leader; }
inline tjednotka* SingleSelection() { return Selection().single; }

// The rank for the leader choice: importance of a human, 10000 for a vehicle.
int32_t SelectionRank(const tjednotka* o);

void SetUnitSelected(tjednotka* o, int32_t value);
inline void SelectUnit(tjednotka* o, int32_t value) { SetUnitSelected(o, value); }
void DeselectAll();
void SetLeader(tjednotka* o);
void ChooseSelectionLeader();
void EnsureSelectionLeader();
// A left click on an object; `whole_map` for the faces and portraits of the panels.
void SelectByClick(tjednotka* o, uint8_t flags, bool whole_map);
// The double click: every own object alike the clicked one.
void SelectAlike(tjednotka* o, bool whole_map, bool shift);
// Two objects alike for the double click (both of the same kind).
bool SelectionAlike(const tjednotka* a, const tjednotka* b);
// Armed: the object's derived attack values (of its class, weapon or
// turret) are not all 0. The countdown of its last shot plays no part.
bool HasAttackValues(const tjednotka* o);
// Toggles the objects whose anchors lie strictly inside the rectangle of map pixels.
void SelectInRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Vehicles and drivers, buildings and occupants, linked buildings follow each other.
void SyncSelectionWithContainer(tjednotka* o, bool occupants, bool shift);
// After every change: barks and sounds, refresh marks, the factory choices.
void SelectionChanged();
// Placed objects whose selected byte is 1.
int32_t CountSelected();
// The object-destroyed hook: a destroyed leader gives way to a new one.
void LeaderGoneCallback(tjednotka* o);

// Every destroyed object: the leader gives way, and the single selection
// never outlives its object.
void ForgetDestroyedObject(tjednotka* o);

// A human inside a building or vehicle, nil otherwise.
tjednotka* ContainerOf(const tjednotka* o);

} // namespace korv
