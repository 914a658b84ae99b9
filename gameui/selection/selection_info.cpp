/*
 * Keeps one shared record, SelectionInfo, in step with the object the selection puts forward, and
 * notes how much of it moved. BuildSelectionInfo picks the object, decides whether this is a full
 * rebuild and hands it to the filler for its kind, which compares new figures with stored ones.
 * SelectionInfoPartChanged is cleared before each fill, while SelectionInfoChanged is raised here
 * but not lowered, so once up it stays up across builds.
 */
#include "gameui/selection/selection_info.h"

#include <cmath>

#include "gameui/selection/selection.h"
#include "world/info/building_info.h"
#include "world/info/human_info.h"
#include "world/info/info_values.h"
#include "world/info/vehicle_info.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

tinfo_panel SelectionInfo;
bool SelectionInfoRebuild = false;
bool SelectionInfoPartChanged = false;
bool SelectionInfoChanged = false;

namespace {

// Whether the life differs from what the stored fraction shows; updates it.
bool LifeMoved(const tjednotka* o) {
    const int32_t max_life = o->max_life;
    // Comparing in whole points keeps the rounding of the fraction from showing as a change: 333
    // of 1000 is stored as 0.333 and comes back as 333, so nothing moved, while a life of 332
    // gives a new fraction.
    if (static_cast<int32_t>(std::nearbyint(max_life * SelectionInfo.life_fraction)) == o->life) return false;
    SelectionInfo.life_fraction = max_life != 0 ? static_cast<double>(o->life) / max_life : 0;
    return true;
}

// On a rebuild the value is stored and the flag raised even when the two are equal, since the slot
// may still hold the former object's figure.
void SetParam(int32_t p, int32_t v, bool rebuild) {
    if (!rebuild && SelectionInfo.params[p] == v) return;
    SelectionInfo.params[p] = v;
    SelectionInfoChanged = true;
}

void HumanInfo(const tclovek* h, bool r) {
    tinfo_panel& s = SelectionInfo;
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t l = 0; l < 4; ++l) GetSkillInfoText(h, k + 1, l + 1, s.skill_lines[k][l]);
    for (int32_t k = 0; k < 4; ++k) s.skills[k] = h->skill[k];
    s.main_skill = GetHumanClassType(h);
    for (int32_t p = 0; p < 5; ++p)
        for (int32_t l = 0; l < 4; ++l) GetHumanInfoCell(h, p + 1, l + 1, s.param_lines[p][l]);
    SetParam(0, h->speed, r);
    SetParam(1, h->defence, r);
    // Slots 0 and 1 hold speed and defence, so attack kind i goes to slot 1 + i: kinds 1 to 3 fill
    // params 2 to 4 and weapon_texts 0 to 2.
    for (int32_t i = 1; i <= 3; ++i) {
        const int32_t v = GetHumanAttackValue(h, i);
        if (!r && v == s.params[1 + i]) continue;
        s.params[1 + i] = v;
        s.weapon_texts[i - 1] = GetHumanAttackText(h, i);
        SelectionInfoChanged = true;
    }
    if (LifeMoved(h)) SelectionInfoChanged = true;
    if (r) {
        s.lines[0] = GetHumanDisplayName(h);
        s.lines[1] = GetHumanClassText(h);
    }
}

// Compares the text as well as the value, so a text that changes over an equal number still raises
// the flag. The caller supplies both by weapon index 1 to 3.
template <typename V, typename T> void WeaponParams(bool r, V value, T text) {
    tinfo_panel& s = SelectionInfo;
    for (int32_t i = 1; i <= 3; ++i) {
        const int32_t v = value(i);
        std::u16string t = text(i);
        if (!r && v == s.params[1 + i] && t == s.weapon_texts[i - 1]) continue;
        s.params[1 + i] = v;
        s.weapon_texts[i - 1] = std::move(t);
        SelectionInfoChanged = true;
    }
}

void VehicleInfo(const tvehicle* v, bool r) {
    tinfo_panel& s = SelectionInfo;
    for (int32_t p = 0; p < 5; ++p)
        for (int32_t l = 0; l < 4; ++l) GetVehicleInfoCell(v, p + 1, l + 1, s.param_lines[p][l]);
    SetParam(0, v->speed, r);
    SetParam(1, v->defence, r);
    WeaponParams(r, [&](int32_t i) { return GetVehicleWeaponValue(v, i); },
                 [&](int32_t i) { return GetVehicleWeaponStatText(v, i); });
    if (LifeMoved(v)) SelectionInfoPartChanged = true;
    if (SelectionInfoChanged) {
        s.lines[0] = GetChassisName(v);
        s.lines[1] = GetEngineName(v);
        s.lines[2] = GetWeaponName(v);
        GetVehicleControlStateText(v, s.lines[3]);
        GetVehicleStatusText(v, s.lines[4]);
    }
}

void BuildingInfo(const tbuilding* b, bool r) {
    tinfo_panel& s = SelectionInfo;
    for (int32_t p = 0; p < 5; ++p)
        for (int32_t l = 0; l < 4; ++l) GetBuildingWeaponInfoCell(b, p + 1, l + 1, s.param_lines[p][l]);
    WeaponParams(r, [&](int32_t i) { return GetBuildingWeaponValue(b, i); },
                 [&](int32_t i) { return GetBuildingWeaponStatText(b, i); });
    if (SelectionInfoChanged) {
        s.lines[0] = GetBuildingClassName(b);
        s.lines[1] = GetBuildingWeaponName(b);
        s.lines[2] = GetBuildingCrewText(b);
        // The record is shared between kinds; without this a building would keep the control and
        // status lines of a vehicle shown before it.
        s.lines[3].clear();
        s.lines[4].clear();
    }
    if (LifeMoved(b)) SelectionInfoChanged = true;
    if (b->act_progress != s.progress && b->activity != 0) {
        s.progress = b->act_progress;
        SelectionInfoPartChanged = true;
    }
    if (b->activity != s.activity) {
        s.activity = b->activity;
        SelectionInfoChanged = true;
    }
}

} // namespace

int32_t SelectionInfoCandidate() {
    const tjednotka* c = SelectionLeader();
    if (c == nullptr) {
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            const tjednotka* o = GetObjectByNumber(n);
            if (o == nullptr || o->selected == 0 || (o->placed == 0 && o->dead_unit == 0)) continue;
            // A human gives way to whatever is found later, a non-human to nothing. With human 4,
            // vehicle 7 and human 9 selected the result is 7; with humans 4 and 9 alone it is 9.
            if (c == nullptr || c->kind == kKindHuman) c = o;
        }
    }
    const int32_t n = c != nullptr ? c->number : 0;
    return n > 0 && GetObjectByNumber(n) != nullptr ? n : 0;
}

void BuildSelectionInfo() {
    const int32_t n = SelectionInfoCandidate();
    const bool changed = n != SelectionInfo.shown;
    SelectionInfoChanged = SelectionInfoChanged || changed || SelectionInfoRebuild;
    SelectionInfoRebuild = SelectionInfoRebuild || changed;
    SelectionInfoPartChanged = false;
    const bool r = SelectionInfoRebuild;
    tjednotka* o = GetObjectByNumber(n);
    if (o == nullptr) {
        SelectionInfo.shown = 0;
        SelectionInfo.kind = 0;
    } else {
        SelectionInfo.shown = n;
        SelectionInfo.kind = o->kind;
        if (const tclovek* h = AsHuman(o)) HumanInfo(h, r);
        else if (const tvehicle* v = AsVehicle(o)) VehicleInfo(v, r);
        else if (const tbuilding* b = AsBuilding(o)) BuildingInfo(b, r);
    }
    SelectionInfoRebuild = false;
}

void ResetSelectionInfo() {
    SelectionInfo = tinfo_panel{};
    SelectionInfo.kind = -1;
    // A fresh record shows 0, the same number an empty selection gives, so the next build would
    // see no change unless the flags were raised here.
    SelectionInfoRebuild = true;
    SelectionInfoPartChanged = false;
    SelectionInfoChanged = true;
}

} // namespace korv
