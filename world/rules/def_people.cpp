/*
 * Parses the definitions of people into the shared tdefhuman table. ParsePeopleSection reads the
 * general labels and hands each block to its own parser. The block parsers work alike: a numbered
 * keyword selects the current entry and clears its name, and the keywords after it fill that
 * entry. The max_ variables hold the highest number seen in the latest block of their kind.
 * Classes need more care, since the nation decides how many values some keywords take.
 */
#include "world/rules/def_people.h"

#include "core/datafile.h"
#include "world/rules/definition_readers.h"

namespace korv {

tdefhumantable tdefhuman;
int32_t max_people_color = 0;
int32_t max_class = 0;
int32_t max_gender = 0;
int32_t max_attribute = 0;
int32_t max_skill = 0;

using namespace defparse;

void ParsePeopleSection() {
    Section section("PEOPLE");
    for (;;) {
        const std::string t = Token();
        if (t == "HUMAN_LABEL") tdefhuman.human_label = Token();
        else if (t == "NAME_LABEL") tdefhuman.name_label = Token();
        else if (t == "DESCRIPTION_LABEL") tdefhuman.description_label = Token();
        else if (t == "SIGHT") tdefhuman.sight = Int();
        else if (t == "COLORS") ParsePeopleColors();
        else if (t == "CLASSES") ParsePeopleClasses();
        else if (t == "GENDERS") ParsePeopleGenders();
        else if (t == "ATTRIBUTES") ParsePeopleAttributes();
        else if (t == "SKILLS") ParsePeopleSkills();
        else if (t == "END_OF_PEOPLE") return;
        else Unexpected(t, "PEOPLE");
    }
}

void ParsePeopleColors() {
    Section section("PEOPLE COLORS");
    max_people_color = 0;
    // Entry 1 is current until a COLOR keyword comes, so an early NAME goes there while
    // max_people_color stays 0.
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        if (t == "COLORS_LABEL") {
            tdefhuman.colors_label = Token();
        } else if (t == "COLOR") {
            current = IntIn(1, MaxPeopleColors);
            // Numbers may skip or go backwards, so the maximum is kept: COLOR 4 and then COLOR 2
            // leaves 4.
            if (current > max_people_color) max_people_color = current;
            tdefhuman.colors[current].name.clear();
        } else if (t == "NAME") {
            tdefhuman.colors[current].name = Token();
        } else if (t == "END_OF_COLORS") {
            return;
        } else {
            Unexpected(t, "PEOPLE COLORS");
        }
    }
}

namespace {

// Records whether the file of each symbol exists, so it must run again after the symbols change. A
// symbol abc is looked up as abc.gmz in the people folder; an empty one is marked absent without a
// file check.
void UpdateSymbolPresence(tdefclass& c) {
    for (int n = 0; n < 4; ++n)
        for (int k = 0; k < 2; ++k)
            c.symbol_present[n][k] = !c.symbols[n][k].empty() &&
                                     DataFileExists("people\\" + c.symbols[n][k] + ".gmz");
}

// The first nation row SYMBOLS and FALL_DIRECTIONS fill, and how many rows:
// all four for a class of every nation, else the class's own.
void NationRows(const tdefclass& c, int& first, int& rows) {
    if (c.nation == -1) {
        first = 0;
        rows = 4;
        return;
    }
    // Nation 2 gives first 2 and rows 1, so SYMBOLS reads two tokens; with nation -1 it reads
    // eight. The check keeps the row within 0 to 3.
    first = CheckRange(c.nation, 0, 3);
    rows = 1;
}

} // namespace

void ParsePeopleClasses() {
    Section section("PEOPLE CLASSES");
    max_class = 0;
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        // Bound before the keyword is handled, so in the CLASS branch c is still the previous
        // class; that is why the branch takes its own reference n.
        tdefclass& c = tdefhuman.classes[current];
        if (t == "CLASS_LABEL") {
            tdefhuman.class_label = Token();
        } else if (t == "CLASS") {
            current = IntIn(1, MaxClasses);
            if (current > max_class) max_class = current;
            tdefclass& n = tdefhuman.classes[current];
            n.name.clear();
            // The class belongs to every nation until NATION says otherwise. NATION must therefore
            // come before SYMBOLS and FALL_DIRECTIONS, which choose their rows at the moment they
            // are read.
            n.nation = -1;
            for (auto& row : n.symbols)
                for (auto& s : row) s.clear();
            n.armor_bonus = n.speed_bonus = n.sight_bonus = 0;
            n.armor_bonus_kind = n.speed_bonus_kind = n.sight_bonus_kind = 0;
            n.sel_x = 0;
            n.sel_y = -30;
            n.sound_name = "none";
            n.sound_cycle = false;
            UpdateSymbolPresence(n); // the cleared symbols are not present

        } else if (t == "NAME") {
            c.name = Token();
        } else if (t == "CLASS_TYPE") {
            c.class_type = Int();
        } else if (t == "NATION") {
            c.nation = ReadNationToken();
        } else if (t == "SYMBOLS") {
            int first = 0, rows = 0;
            NationRows(c, first, rows);
            for (int n = first; n < first + rows; ++n)
                for (int k = 0; k < 2; ++k) {
                    const std::string s = Token();
                    // Stops a short list from taking an end mark as a symbol name.
                    if (IsEndMark(s)) Unexpected(s, "PEOPLE CLASSES");
                    c.symbols[n][k] = s;
                }
            UpdateSymbolPresence(c);
        } else if (t == "FALL_DIRECTIONS") {
            int first = 0, rows = 0;
            NationRows(c, first, rows);
            for (int n = first; n < first + rows; ++n)
                for (int k = 0; k < 2; ++k) c.fall_directions[n][k] = Int();
        } else if (t == "SPEED_BONUS") {
            c.speed_bonus_kind = static_cast<uint8_t>(IntIn(0, 255));
            c.speed_bonus = Int();
        } else if (t == "ARMOR_BONUS") {
            c.armor_bonus_kind = static_cast<uint8_t>(IntIn(0, 255));
            c.armor_bonus = Int();
        } else if (t == "SIGHT_BONUS") {
            c.sight_bonus_kind = static_cast<uint8_t>(IntIn(0, 255));
            c.sight_bonus = Int();
        } else if (t == "ATTACKS") {
            c.attacks = Int();
        } else if (t == "ANIM_COUNT") {
            c.anim_count = Int();
        } else if (t == "ATTACK") {
            // The number picks the slot, so the blocks may come in a free order, and a repeated
            // number parses into the same slot again. The ATTACKS value is stored apart and is not
            // compared with the blocks read.
            const int32_t k = IntIn(1, MaxClassAttacks);
            ParseAttackBlock(c.attack[k], "PEOPLE CLASSES");
        } else if (t == "SEL_XY") {
            c.sel_x = Int();
            c.sel_y = Int();
        } else if (t == "SOUND_NAME") {
            c.sound_name = Token();
        } else if (t == "SOUND_CYCLE") {
            // Only 1 switches it on; other numbers count as off.
            c.sound_cycle = Int() == 1;
        } else if (t == "END_OF_CLASSES") {
            return;
        } else {
            Unexpected(t, "PEOPLE CLASSES");
        }
    }
}

void ParsePeopleGenders() {
    Section section("PEOPLE GENDERS");
    // Restarting at 0 lets a second GENDERS block set its own maximum, while entries of an earlier
    // block stay in the table.
    max_gender = 0;
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        if (t == "GENDER_LABEL") {
            tdefhuman.gender_label = Token();
        } else if (t == "GENDER") {
            current = IntIn(1, MaxGenders);
            if (current > max_gender) max_gender = current;
            tdefhuman.genders[current].name.clear();
        } else if (t == "NAME") {
            tdefhuman.genders[current].name = Token();
        } else if (t == "SYMBOL") {
            tdefhuman.genders[current].symbol = Token();
        } else if (t == "END_OF_GENDERS") {
            return;
        } else {
            Unexpected(t, "PEOPLE GENDERS");
        }
    }
}

void ParsePeopleAttributes() {
    Section section("PEOPLE ATTRIBUTES");
    max_attribute = 0;
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        if (t == "ATTRIBUTES_LABEL") {
            tdefhuman.attributes_label = Token();
        } else if (t == "ATTRIBUTE") {
            // The range is checked before the number becomes an index, so the lines that follow
            // can use current directly.
            current = IntIn(1, MaxAttributes);
            if (current > max_attribute) max_attribute = current;
            tdefhuman.attributes[current].name.clear();
        } else if (t == "NAME") {
            tdefhuman.attributes[current].name = Token();
        } else if (t == "END_OF_ATTRIBUTES") {
            return;
        } else {
            Unexpected(t, "PEOPLE ATTRIBUTES");
        }
    }
}

void ParsePeopleSkills() {
    Section section("PEOPLE SKILLS");
    max_skill = 0;
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        if (t == "SKILLS_LABEL") {
            tdefhuman.skills_label = Token();
        } else if (t == "SKILL") {
            // SKILL 3 followed by NAME x stores x in entry 3. Without a NAME the entry ends up
            // with an empty name, not one left from an earlier load.
            current = IntIn(1, MaxSkills);
            if (current > max_skill) max_skill = current;
            tdefhuman.skills[current].name.clear();
        } else if (t == "NAME") {
            tdefhuman.skills[current].name = Token();
        } else if (t == "END_OF_SKILLS") {
            return;
        } else {
            Unexpected(t, "PEOPLE SKILLS");
        }
    }
}

} // namespace korv
