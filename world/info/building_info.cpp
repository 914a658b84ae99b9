/*
 * Fills the weapon cells of a building's info grid and builds its single text lines. The grid
 * function takes its control factor from the turret function, which chooses by building class
 * between the first occupant's skill and a side upgrade. A cell is written through a reference,
 * and some arguments leave it as it was, so the caller must not expect it to be cleared each time.
 */
#include "world/info/building_info.h"

#include "core/lang.h"
#include "world/economy/params.h"
#include "world/info/human_info.h"
#include "world/info/info_values.h"
#include "world/info/vehicle_info.h"
#include "world/rules/def_buildings.h"
#include "world/rules/name_tables.h"
#include "world/rules/params_math.h"
#include "world/units/queries.h"

namespace korv {

namespace {
const tclovek* FirstOccupant(const tbuilding* b) { return b->occupant_count > 0 ? AsHuman(b->occupants[0]) : nullptr; }
} // namespace

void GetBuildingWeaponInfoCell(const tbuilding* b, int32_t row, int32_t column, tinfocell& cell) {
    if (b == nullptr || column < 1 || column > 4) return;
    // A bad column leaves the cell alone, but a row outside 3..5 empties it.
    if (row < 3 || row > 5) {
        cell = {};
        return;
    }
    // Rows 3, 4 and 5 stand for attack kinds 1, 2 and 3.
    const int32_t n = row - 2;
    switch (column) {
    case 1: SetNumberCell(336, GetBuildingWeaponParam(b, n), cell); break;
    case 2: GetTurretControlFactorCell(b, 3, cell); break;
    case 3: cell = {}; break;
    default: SetNumberCell(AttackValueText(n), GetBuildingWeaponValue(b, n), cell);
    }
}

void GetTurretControlFactorCell(const tbuilding* b, int32_t c, tinfocell& cell) {
    switch (BuildingClassOf(b)) {
    case 32: {
        const tclovek* h = FirstOccupant(b);
        if (h == nullptr) {
            cell = {};
            return;
        }
        // The label shows the stored level, with "2x" for class 1, while the percentage comes from
        // GetSkillValue.
        SetPercentCell(InfoText(326) + u" " + DoubledLevel(h->skill[0], h->class_ == 1),
                       FactorCurve(c, GetSkillValue(h, 1)), cell);
        return;
    }
    case 33: {
        const int32_t u27 = GetUpgradeValue(27, b->side);
        // The upgrade value serves both as the number in the label and as the input of the curve,
        // so no occupant is needed.
        SetPercentCell(InfoText(331) + u" " + PlainNumber(u27), FactorCurve(c, u27), cell);
        return;
    }
    // Other classes have no control factor, and the cell keeps its earlier content.
    default: return;
    }
}

std::u16string GetBuildingWeaponStatText(const tbuilding* b, int32_t n) {
    if (n < 1 || n > 3) return {};
    return WeaponStatLine(n, GetBuildingWeaponParam(b, n), GetBuildingWeaponValue(b, n));
}

std::u16string GetBuildingClassName(const tbuilding* b) {
    const int32_t cls = BuildingClassOf(b);
    return cls >= 0 && cls <= MaxBuildNames ? ApplySideVocabulary(BuildNames[cls]) : std::u16string();
}

std::u16string GetBuildingWeaponName(const tbuilding* b) {
    if (b->turret_weapon == 0) return InfoText(357);
    return b->turret_weapon <= MaxVehicleNames ? VehicleNames[3][b->turret_weapon] : std::u16string();
}

std::u16string GetBuildingCrewText(const tbuilding* b) {
    if (const tclovek* h = FirstOccupant(b))
        return GetHumanDisplayName(h) + u" (" + PlainNumber(GetSkillValue(h, 1)) + u")";
    // With no first occupant, the definition decides: a nonzero humans field gives text 358,
    // otherwise the line is empty. The range test must come first, as btype indexes the table.
    const bool takes = b->btype >= 1 && b->btype <= MaxBuildings && tdefbuildings.buildings[b->btype].humans != 0;
    return takes ? InfoText(358) : std::u16string();
}

} // namespace korv
