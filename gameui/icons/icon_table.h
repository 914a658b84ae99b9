#pragma once
// The command icons of the game screen: one entry per icon (code, the
// technology a research icon researches, the name Buttons.txt knows it by,
// the group a group icon opens, its caption and requirement texts), its
// state for the current selection and its place in the command panel's
// grid; and the tree of icon groups, one per kind of selected object plus
// the sub-groups that group icons open. Both tables are compiled in; only
// the placement from Buttons.txt and the states change at run time.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "gameui/selection/map_mouse.h"

namespace korv {

constexpr int32_t kIconCount = 239;
constexpr int32_t kIconGroupCount = 68;
constexpr uint8_t kRootIconGroup = 69;
// The cell size of the panel's grid as Buttons.txt counts it.
constexpr int32_t kIconCell = 36;

// Icon state bytes: hidden, enabled, shown disabled (the reason in its
// hint), shown as done (a researched technology).
constexpr uint8_t kIconHidden = 0, kIconEnabled = 1, kIconDisabled = 2, kIconDone = 3;

struct TIconState {
    uint8_t state = 0;
    std::u16string reason;
    uint8_t value = 0; // non-zero: the button looks pressed
    bool operator==(const TIconState&) const = default;
};

struct TIconInfo {
    uint8_t code = 0;
    int32_t technology = 0;
    const char* name = "";
    int32_t opens = 0;         // the group a click opens; 0 for an order
    int32_t caption = 0;       // text id of caption and first hint line
    int32_t requirement = 0;   // research icons: the reason text when the technology is needed
    TIconState state;
    int32_t left = 0, top = 0, width = 0, height = 0; // width 0: no button
    int32_t picture_row = -1;
};

using TIconSet = std::bitset<240>;

struct TIconGroup {
    uint8_t id = 0;
    const char* name = "";
    uint8_t parent = kRootIconGroup;
    TIconSet shared; // shown here and in every group below
    TIconSet own;    // shown in this group only
};

// The icon table, indexed by entry (which is the code: the table is in code order).
TIconInfo* IconTable();
// The icon group table in its fixed order (GoBack searches it in this order).
const TIconGroup* IconGroupTable();
// Forgets every placement and state (as compiled).
void ResetIconTable();

int32_t FindIcon(int32_t code);
int32_t FindIconByName(std::string_view name);
int32_t FindIconGroup(int32_t id);
int32_t GetIconTechnology(int32_t code);
// The research icon of technology 1..72; -1 outside.
int32_t GetResearchIcon(int32_t technology);
// The building class a placing or add-on icon builds; -1 for any other
// icon, or with `raise` the error "Icon IT_xxx is not building".
int32_t GetIconBuildingClass(int32_t code, bool raise = false);
int32_t GetIconGroupForClass(bool vehicle, bool human, bool building, int32_t building_class, int32_t class_type);
int32_t GetObjectIconGroup(const tjednotka* o);
bool IsIconGroupWithin(int32_t group, int32_t ancestor);
// The group's own icons and the shared icons of it and every ancestor.
TIconSet GetIconGroupIcons(int32_t group);

TIconState SetIconState(bool flag);
TIconState SetIconStateValue(bool flag, uint8_t value);
TIconState SetIconStateMask(uint32_t a, uint32_t b);

// The icon table's answers to the map mouse: names and building classes.
class TIconTableNames : public TIconNames {
public:
    std::string_view IconName(int32_t icon) override;
    int32_t IconBuildingClass(int32_t icon) override;
    bool PostIconOrder(int32_t icon, uint8_t shift) override;
};
// Installs the icon table's names into the map mouse.
void InstallIconNames();

} // namespace korv
