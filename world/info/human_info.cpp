/*
 * Builds the texts about a human in two forms: grid cells, written through a reference, and whole
 * lines, returned as strings. Both draw on the same speed, defence, attack and skill queries, and
 * on the class record for bonuses. The grid splits a total into its parts by column, ending with
 * the total in column 4, while the lines join the parts as signed terms. The forms differ in
 * detail, for instance in how they treat negative bonuses, so a change to one does not carry over
 * to the other.
 */
#include "world/info/human_info.h"

#include <algorithm>

#include "world/economy/experience.h"
#include "world/economy/params.h"
#include "world/info/info_hooks.h"
#include "world/info/info_values.h"
#include "world/rules/def_people.h"
#include "world/rules/name_tables.h"
#include "world/rules/params_math.h"
#include "world/units/queries.h"

namespace korv {

namespace {

std::u16string BonusName(int32_t kind) { return kind >= 0 && kind <= MaxBonusNames ? BonusNames[kind] : std::u16string(); }

// Without a class record the bonus counts as 0, so a nonzero result also tells the callers that c
// may be dereferenced.
int32_t SpeedBonus(const tdefclass* c) { return c != nullptr ? c->speed_bonus : 0; }
int32_t ArmorBonus(const tdefclass* c) { return c != nullptr ? c->armor_bonus : 0; }

constexpr int32_t kAttackTexts[3] = {350, 351, 352};

} // namespace

// The number itself is not doubled: level 7 that counts twice reads "2x7".
std::u16string DoubledLevel(int32_t level, bool doubled) { return (doubled ? u"2x" : u"") + PlainNumber(level); }

void GetHumanInfoCell(const tclovek* h, int32_t row, int32_t column, tinfocell& cell) {
    // Arguments out of range leave the cell untouched, whereas a valid position with nothing to
    // show empties it.
    if (h == nullptr || row < 1 || row > 5 || column < 1 || column > 4) return;
    const tdefclass* c = InfoClassOf(h);
    if (row == 1) {
        switch (column) {
        case 1: SetNumberCell(311, GetHumanBaseSpeed(h), cell); break;
        case 2:
            if (SpeedBonus(c) != 0) SetSignedCell(BonusName(c->speed_bonus_kind), c->speed_bonus, cell);
            else cell = {};
            break;
        case 3: cell = {}; break;
        default: SetNumberCell(312, GetHumanSpeed(h), cell);
        }
        return;
    }
    if (row == 2) {
        switch (column) {
        case 1: SetNumberCell(313, GetHumanBaseDefence(h), cell); break;
        case 2: {
            const int32_t s = GetSkillSum(h);
            // The label shows the full sum, but the factor stops growing at 50: a sum of 63 is
            // printed as 63 and gives F4(50).
            SetPercentCell(InfoText(314) + u" " + PlainNumber(s), F4(std::min(s, 50)), cell);
            break;
        }
        case 3:
            // The cell shows at most 50 of the armour bonus; a negative bonus passes through with
            // its sign.
            if (ArmorBonus(c) != 0) SetSignedCell(BonusName(c->armor_bonus_kind), std::min(c->armor_bonus, 50), cell);
            else cell = {};
            break;
        default: SetNumberCell(315, GetHumanDefence(h), cell);
        }
        return;
    }
    // Rows 3..5 become attack kinds 1..3, which is also why kAttackTexts is indexed with n - 1.
    const int32_t n = row - 2;
    switch (column) {
    case 1: SetNumberCell(316, GetClassAttackEff(h, n), cell); break;
    case 2: {
        const int32_t level = h->skill[0], value = GetSkillValue(h, 1);
        // The "2x" mark appears when the effective value differs from the stored level. The factor
        // uses the effective value, capped at 50.
        SetPercentCell(InfoText(317) + u" " + DoubledLevel(level, value != level), F8(std::min(value, 50)), cell);
        break;
    }
    case 3: {
        cell = {};
        const int32_t u10 = GetUpgradeValue(10, h->side);
        // The upgrade is a percentage, so 125 becomes the factor 1.25 and shows as "+25%". Row 3
        // leaves this cell empty, as does a value of 100 or less.
        if (u10 > 100 && row >= 4) SetPercentCell(325, static_cast<long double>(u10) / 100.0L, cell);
        break;
    }
    default: SetNumberCell(kAttackTexts[n - 1], GetHumanAttackValue(h, n), cell);
    }
}

void GetSkillInfoText(const tclovek* h, int32_t s, int32_t column, tinfocell& cell) {
    if (h == nullptr || s < 1 || s > 4) return;
    // Cleared once here, so each column below writes only when it has something to show, and an
    // unknown column yields an empty cell.
    cell = {};
    const int32_t level = h->skill[s - 1];
    switch (column) {
    case 1:
        cell.label = InfoText(317 + s);
        cell.value = PlainNumber(level);
        break;
    case 2:
        // The comma keeps both assignments under the if. Level 10 still shows its experience, but
        // the next threshold in column 3 stops at level 9.
        if (level <= 10) cell.label = InfoText(322) + u":", cell.value = PlainNumber(GetShownExperience(h, s));
        break;
    case 3:
        if (level < 10) cell.label = InfoText(323) + u":", cell.value = PlainNumber(GetShownNextThreshold(h, s));
        break;
    case 4:
        if (h->limits[s - 1] == 0) cell.label = InfoText(396);
        break;
    default: break;
    }
}

std::u16string GetHumanInfoText(const tclovek* h, int32_t line) {
    const tdefclass* c = InfoClassOf(h);
    switch (line) {
    case 1: {
        std::u16string t = InfoText(311) + u" " + PlainNumber(h->attr[1]);
        // Only a positive bonus is named here; the grid also shows a negative one.
        if (SpeedBonus(c) > 0) t += u", " + BonusName(c->speed_bonus_kind);
        return t;
    }
    case 2: {
        std::u16string t = InfoText(313) + u" " + PlainNumber(h->attr[0]) + u", " + InfoText(314) + u" " +
                           FormatSignedNumber(GetSkillSum(h));
        if (ArmorBonus(c) > 0) t += u", " + BonusName(c->armor_bonus_kind);
        return t;
    }
    case 3:
    case 4:
    // The three attack lines share one text, since it depends on the skill alone and not on the
    // attack kind.
    case 5: return InfoText(318) + u" " + FormatSignedNumber(GetSkillValue(h, 1));
    default: return u"???";
    }
}

std::u16string GetHumanSpeedText(const tclovek* h) {
    // The bonus term is printed even when it is zero, as " + 0".
    return InfoText(312) + u": " + PlainNumber(GetHumanBaseSpeed(h)) + FormatSignedTerm(SpeedBonus(InfoClassOf(h)));
}

std::u16string GetHumanDefenceText(const tclovek* h) {
    const int32_t base = GetHumanBaseDefence(h);
    // The skill share is found by subtraction. Base 20, skilled defence 26 and armour bonus 5 read
    // "20 + 6 + 5" after the label.
    std::u16string t = InfoText(315) + u": " + PlainNumber(base) + FormatSignedTerm(GetHumanSkilledDefence(h) - base);
    if (const int32_t a = ArmorBonus(InfoClassOf(h)); a > 0) t += FormatSignedTerm(a);
    return t;
}

std::u16string GetHumanAttackText(const tclovek* h, int32_t n) {
    if (n < 1 || n > 3) return {};
    const int32_t eff = GetClassAttackEff(h, n);
    // The term is whatever separates the final attack value from the class's base, so the two
    // always add up to the total in the grid.
    return InfoText(kAttackTexts[n - 1]) + u": " + PlainNumber(eff) + FormatSignedTerm(GetHumanAttackValue(h, n) - eff);
}

std::u16string GetHumanDisplayName(const tclovek* h) {
    std::u16string name = InfoTextHooks().CharacterName(h->name);
    // An empty name from the hooks is replaced by text 353.
    return name.empty() ? InfoText(353) : name;
}

std::u16string GetHumanClassText(const tclovek* h) {
    std::u16string t = h->class_ <= MaxPeopleNames ? PeopleNames[h->class_] : std::u16string();
    // A class without a main skill (type outside 1..4) has no level to show.
    const int32_t type = GetHumanClassType(h);
    // This test also protects the index below, because type - 1 must lie within 0..3.
    if (IsAnimal(h) || type < 1 || type > 4) return t;
    return t + u" " + InfoText(354) + u" " + PlainNumber(h->skill[type - 1]);
}

} // namespace korv
