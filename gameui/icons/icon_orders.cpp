/*
 * Maps a click on a command icon to a posted order or, for some artifacts, to a pending input
 * mode. The icon groups are tried in turn and the first match ends the search, with research icons
 * ahead of the fixed number ranges. True means the icon belongs to one of these groups, even if
 * nothing was posted because orders are locked or the acting unit does not fit; false means no
 * group matched.
 */
#include "gameui/icons/icon_orders.h"

#include "gameui/icons/factory_choices.h"
#include "gameui/icons/icon_states.h"
#include "gameui/icons/icon_table.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Professions 1 to 4 each have two icons; 0 means the icon sets no profession.
int32_t ProfessionOfIcon(int32_t icon) {
    switch (icon) {
    case 148: case 156: return 1;
    case 151: case 159: return 2;
    case 149: case 157: return 3;
    case 150: case 158: return 4;
    case 152: return 5;
    case 154: return 8;
    case 153: return 9;
    case 155: return 17;
    default: return 0;
    }
}

} // namespace

bool PostIconTableOrder(int32_t icon, uint8_t flags) {
    if (icon < 0 || icon >= kIconCount) return false;
    const bool append = (flags & kFlagShift) != 0, solo = (flags & kFlagCtrl) != 0;
    // Set before any group is tested, so it changes even when the result is false.
    OrderFlags = flags;
    const bool locked = SelectionHooks().OrdersLocked();
    tjednotka* acting = IconActingUnit();
    const int32_t cls = BuildingClassOf(acting);
    if (const int32_t technology = GetIconTechnology(icon); technology > 0) {
        if (!locked && acting != nullptr) PostResearchCommand(technology, false, append);
        return true;
    }
    if (const int32_t profession = ProfessionOfIcon(icon); profession != 0) {
        if (!locked && acting != nullptr) PostProfessionCommand(profession, solo, append);
        return true;
    }
    if (icon == 43 || icon == 44) {
        const tbuilding* b = AsBuilding(acting);
        // The type is range-checked first because it indexes the building definitions.
        const bool has_upgrade = b != nullptr && b->btype > 0 && b->btype <= MaxBuildings &&
                                 tdefbuildings.buildings[b->btype].upgraded_to > 0;
        if (!locked && has_upgrade) PostUpgradeCommand(0, false, append);
        return true;
    }
    if (icon >= 160 && icon <= 165) {
        // Here the icon names the wanted building class, where icons 43 and 44 pass 0.
        if (!locked && AsBuilding(acting) != nullptr) PostUpgradeCommand(GetIconBuildingClass(icon), false, append);
        return true;
    }
    if (icon == 47) {
        const TChosenParts c = ChosenPartsOf(acting);
        int32_t text = 0;
        // The prepared building must be the acting one, so that parts listed for another selection
        // are not ordered here. The design check then rejects parts that do not go together.
        if (!locked && (cls == 2 || cls == 3) && FactoryChoices().prepared == AsBuilding(acting) &&
            CheckVehicleDesign(c.part[0], c.part[1], c.part[2], c.part[3], text))
            PostConstructCommand(c.part[0], c.part[1], c.part[2], c.part[3], append, false);
        return true;
    }
    if (icon == 216 || icon == 217) {
        if (!locked && (cls == 32 || cls == 33) && FactoryChoices().prepared == AsBuilding(acting))
            PostWeaponCommand(ChosenPartsOf(acting).part[3], solo, append);
        return true;
    }
    if (icon >= 219 && icon <= 233) {
        // Icons 219 to 233 give slots 1 to 15.
        const int32_t slot = icon - 218;
        // A local side outside the table falls back to row 0, which keeps the index in range.
        const int32_t side = LocalSide < kSides ? LocalSide : 0;
        const int32_t kind = ArtifactUse[side][slot].mode;
        // Mode 2 posts at once with zeros as the target; 3 and above wait for further input. Lower
        // modes do nothing, yet the icon still counts as handled.
        if (kind == 2) {
            if (!locked) PostForSelection('7', solo, append, Field2("to:", 0, 0) + Field("par:", slot));
        } else if (kind >= 3) {
            // The pending number is the same for all slots, so the slot has to be remembered
            // separately.
            CurrentArtifactSlot = slot;
            OrderInput().mode = kInputPending;
            OrderInput().pending = 48;
        }
        return true;
    }
    return false;
}

} // namespace korv
