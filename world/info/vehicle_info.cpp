/*
 * Builds the texts and grid cells that describe a vehicle: speed, defence, weapon effects, its
 * control and the names of its parts. The grid shows a base value, the modifiers acting on it and
 * the total, while the text functions join base and difference in one line. Numbers come from the
 * chassis definitions, the side's upgrades and the shared value functions; wording comes from
 * numbered texts. Several functions write into a text or cell given by the caller and leave it
 * alone in some cases, so it should hold a sensible value beforehand.
 */
#include "world/info/vehicle_info.h"

#include "core/lang.h"
#include "world/economy/params.h"
#include "world/info/human_info.h"
#include "world/info/info_values.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/name_tables.h"
#include "world/rules/params_math.h"
#include "world/units/queries.h"

namespace korv {

namespace {

const tdefchassis* ChassisOf(const tvehicle* v) {
    // Chassis numbers start at 1. Outside the table this is nil, and the speed and defence helpers
    // below then give 0.
    return v->chassis >= 1 && v->chassis <= MaxChassis ? &tdefvehicles.chassis[v->chassis] : nullptr;
}
int32_t ChassisSpeed(const tvehicle* v) { return ChassisOf(v) != nullptr ? ChassisOf(v)->speed : 0; }
int32_t ChassisDefend(const tvehicle* v) { return ChassisOf(v) != nullptr ? ChassisOf(v)->defend : 0; }

int32_t Up(int32_t u, const tvehicle* v) { return GetUpgradeValue(u, v->side); }

// A percentage, where 100 means that no upgrade applies.
int32_t MovementModifier(const tvehicle* v) { return v->movement == 5 || v->movement == 6 ? Up(17, v) : 100; }

// Group 0 holds chassis, 1 engines and 3 weapons; a number outside the table gives an empty name.
std::u16string NameEntry(int32_t group, int32_t n) {
    return n >= 0 && n <= MaxVehicleNames ? VehicleNames[group][n] : std::u16string();
}

// "name (n)" of the human who drives or controls.
std::u16string PersonWithSkill(const tclovek* h, int32_t skill) {
    return GetHumanDisplayName(h) + u" (" + PlainNumber(GetSkillValue(h, skill)) + u")";
}

} // namespace

// The labels for effects 1 to 3 are texts 350 to 352.
int32_t AttackValueText(int32_t n) { return 349 + n; }

std::u16string WeaponStatLine(int32_t n, int32_t param, int32_t value) {
    // Shows the base and what the modifiers add: a param of 40 and a value of 50 read as 40 + 10.
    return InfoText(AttackValueText(n)) + u": " + PlainNumber(param) + u" + " + PlainNumber(value - param);
}

int32_t GetEngineModifier(const tvehicle* v) {
    switch (v->engine) {
    case 1: return Up(5, v);
    case 2: return Up(4, v);
    case 3: return Up(21, v);
    default: return 100;
    }
}

void GetVehicleInfoCell(const tvehicle* v, int32_t row, int32_t column, tinfocell& cell) {
    // A position outside the 5 by 4 grid leaves the cell unchanged instead of clearing it.
    if (v == nullptr || row < 1 || row > 5 || column < 1 || column > 4) return;
    const bool mount = IsMountChassis(v);
    if (row <= 2) {
        // Row 1 is speed and row 2 defence; both share one layout with the total in column 4.
        const bool speed = row == 1;
        if (column == 4) {
            if (speed) SetNumberCell(334, GetVehicleSpeed(v), cell);
            else SetNumberCell(335, GetVehicleDefence(v), cell);
            return;
        }
        // A mount shows no breakdown, just the total handled above.
        if (mount) {
            cell = {};
            return;
        }
        const int32_t m = speed ? GetEngineModifier(v) : MovementModifier(v);
        // The control skill acts on speed through curve 1 and on defence through curve 3.
        const int32_t curve = speed ? 1 : 3;
        if (column == 1) {
            SetNumberCell(333, speed ? ChassisSpeed(v) : ChassisDefend(v), cell);
        } else if (column == 2) {
            // Without an upgrade the control factor moves up into column 2, so no gap is left.
            // Otherwise speed shows the gain in points, such as 35 at 120 percent giving 42 - 35 =
            // 7, and defence shows the factor itself.
            if (m == 100) GetVehicleControlFactorCell(v, curve, cell);
            else if (speed) SetSignedCell(337, ChassisSpeed(v) * m / 100 - ChassisSpeed(v), cell);
            else SetPercentCell(338, static_cast<long double>(m) / 100.0L, cell);
        } else {
            // The control factor was pushed here by the upgrade in column 2; if there was none it
            // is already shown there, and this cell stays blank.
            if (m != 100) GetVehicleControlFactorCell(v, curve, cell);
            else cell = {};
        }
        return;
    }
    // Rows 3 to 5 are the weapon effects 1 to 3.
    const int32_t n = row - 2;
    switch (column) {
    case 1: SetNumberCell(336, GetVehicleWeaponParam(v, n), cell); break;
    case 2: GetVehicleControlFactorCell(v, 3, cell); break;
    case 3: {
        cell = {};
        const int32_t w = GetVehicleWeaponModifier(v);
        // Percent points become a factor, 20 points giving 1.2. A modifier of 0 or less leaves the
        // cell blank.
        if (w > 0) SetPercentCell(349, static_cast<long double>(w + 100) / 100.0L, cell);
        break;
    }
    default: SetNumberCell(AttackValueText(n), GetVehicleWeaponValue(v, n), cell);
    }
}

void GetVehicleControlFactorCell(const tvehicle* v, int32_t c, tinfocell& cell) {
    // The factor comes from the vehicle's control skill in all cases; the switch below only
    // chooses the label and the skill figures printed beside it.
    const long double f = FactorCurve(c, GetVehicleControlSkill(v));
    const tclovek* driver = AsHuman(v->driver);
    switch (v->control) {
    case 1: {
        const std::u16string k = driver != nullptr ? DoubledLevel(driver->skill[2], driver->class_ == 3) : u"";
        SetPercentCell(InfoText(327) + u" " + k, f, cell);
        break;
    }
    case 2: {
        const tclovek* op = AsHuman(v->controller);
        // Without an operator there is no factor to show, so the cell is cleared.
        if (op == nullptr) {
            cell = {};
            break;
        }
        std::u16string k = DoubledLevel(op->skill[2], op->class_ == 3) + FormatSignedNumber(Up(32, v));
        // An operator running several vehicles loses 2 for each one beyond the first: a count of 3
        // appends -4. The cast keeps the subtraction signed.
        if (op->remote_count > 1) k += PlainNumber(2 - 2 * static_cast<int32_t>(op->remote_count));
        SetPercentCell(InfoText(329) + u" " + k, f, cell);
        break;
    }
    case 3: SetPercentCell(InfoText(331) + u" " + PlainNumber(Up(27, v)), f, cell); break;
    case 4: SetPercentCell(InfoText(328) + u" ", f, cell); break;
    case 5: SetPercentCell(InfoText(332) + u" " + PlainNumber(Up(43, v)), f, cell); break;
    default: break;
    }
}

// Control 4 with a driver aboard leaves the caller's text as it was, while kinds of control not
// listed clear it.
void GetVehicleControlText(const tvehicle* v, std::u16string& text) {
    const tclovek* driver = AsHuman(v->driver);
    const tclovek* op = AsHuman(v->controller);
    switch (v->control) {
    case 1:
        text = driver != nullptr ? InfoText(346) + u" " + FormatSignedNumber(GetSkillValue(driver, 3)) : InfoText(343);
        break;
    case 2:
        // The operator's figure is his own skill plus the side's upgrade 32.
        text = op != nullptr ? InfoText(347) + u" " + FormatSignedNumber(Up(32, v) + GetSkillValue(op, 3))
                             : InfoText(345);
        break;
    case 3: text = InfoText(339); break;
    case 4:
        if (driver == nullptr) text = InfoText(344);
        break;
    default: text.clear();
    }
}

// Unlike the control text, an unlisted control leaves the text untouched here, and so does control
// 4 with a driver.
void GetVehicleControlStateText(const tvehicle* v, std::u16string& text) {
    switch (v->control) {
    case 1: text = InfoText(v->driver != nullptr ? 340 : 343); break;
    case 2:
        if (v->controller == nullptr) text = InfoText(345);
        else text = InfoText(IsRemoteOperator(v->controller) ? 341 : 342);
        break;
    case 3: text = InfoText(341); break;
    case 4:
        if (v->driver == nullptr) text = InfoText(344);
        break;
    case 5: text = InfoText(340); break;
    default: break;
    }
}

// When none of the cases applies, for instance a vehicle waiting for its driver, the text keeps
// what the caller put in.
void GetVehicleStatusText(const tvehicle* v, std::u16string& text) {
    const tclovek* driver = AsHuman(v->driver);
    const tclovek* op = AsHuman(v->controller);
    if (v->control == 1 && driver != nullptr) text = PersonWithSkill(driver, 3);
    else if (v->control == 2 && op != nullptr) text = PersonWithSkill(op, 3);
    else if (v->control == 3) text = InfoText(330) + u" " + PlainNumber(Up(27, v));
    else if (v->control == 4 && driver != nullptr) text = GetHumanDisplayName(driver);
    else if (v->control == 5) text = InfoText(332) + u" " + PlainNumber(Up(43, v));
}

std::u16string GetVehicleSpeedText(const tvehicle* v) {
    // The signed term is the total minus the chassis speed, so engine, control and other effects
    // appear as one number.
    return InfoText(334) + u": " + PlainNumber(ChassisSpeed(v)) + FormatSignedTerm(GetVehicleSpeed(v) - ChassisSpeed(v));
}

std::u16string GetVehicleDefenceText(const tvehicle* v) {
    return InfoText(335) + u": " + PlainNumber(ChassisDefend(v)) +
           FormatSignedTerm(GetVehicleDefence(v) - ChassisDefend(v));
}

std::u16string GetVehicleWeaponStatText(const tvehicle* v, int32_t n) {
    if (n < 1 || n > 3) return {};
    return WeaponStatLine(n, GetVehicleWeaponParam(v, n), GetVehicleWeaponValue(v, n));
}

std::u16string GetChassisName(const tvehicle* v) { return NameEntry(0, v->chassis); }

std::u16string GetEngineName(const tvehicle* v) {
    // A mount has no engine to name.
    return IsMountChassis(v) ? std::u16string() : ApplySideVocabulary(NameEntry(1, v->engine));
}

std::u16string GetWeaponName(const tvehicle* v) {
    // Checked first, so an unarmed vehicle never shows whatever name stands at entry 0.
    if (v->weapon == 0) return {};
    std::u16string t = ApplySideVocabulary(NameEntry(3, v->weapon));
    // For these weapons the cargo total follows the name as a percentage.
    if (v->weapon == 12 || v->weapon == 32 || v->weapon == 51) t += u" (" + PlainNumber(v->cargo_total) + u"%)";
    return t;
}

} // namespace korv
