/*
 * Builds the research tree and the upgrade value table from their definition sections. A
 * TECHNOLOGY or UPGRADE keyword selects an entry by number, and the keywords after it fill that
 * entry in until another is selected. Both parsers reach the entry through a small range-checked
 * helper. Upgrades refer to technologies by number and these numbers aren't looked up here, so
 * neither parser reads the other's table.
 */
#include "world/rules/def_tech.h"

#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

tdeftech tech_table[MaxTechs + 1];
tupgrade upgrade_table[MaxUpgrades + 1];
uint8_t max_tech = 0;
int32_t max_upgrade = 0;

using namespace defparse;

void ParseTechnologiesSection() {
    Section section("TECHNOLOGIES");
    max_tech = 0;
    int32_t order = 0;
    int32_t current = 0;
    // current stays 0 until the first TECHNOLOGY, so a field placed before it fails this check
    // instead of landing in slot 0.
    auto cur = [&]() -> tdeftech& {
        CheckRange(current, 1, MaxTechs);
        return tech_table[current];
    };
    for (;;) {
        const std::string t = Token();
        if (t == "TECHNOLOGY") {
            current = IntIn(1, MaxTechs);
            if (current > max_tech) max_tech = static_cast<uint8_t>(current);
            // Order follows the text, not the number: TECHNOLOGY 7 followed by TECHNOLOGY 3 gives
            // them orders 1 and 2, while max_tech stays 7.
            ++order;
            tech_table[current].order = static_cast<uint8_t>(order);
        } else if (t == "NAME") {
            cur().name = Token();
        } else if (t == "LAB") {
            tdeftech& tech = cur();
            tech.lab = static_cast<uint8_t>(IntIn(0, 255));
        } else if (t == "NATIONS") {
            tdeftech& tech = cur();
            // Takes exactly three numbers, one per nation. For 1 0 1 the first and third flags are
            // set; zero and negative values clear a flag.
            for (bool& n : tech.nations) n = Int() > 0;
        } else if (t == "REQUIRES") {
            tdeftech& tech = cur();
            // The count comes first, then that many technology numbers. Unused slots are zeroed so
            // that no requirement from an earlier reading remains.
            const int32_t k = Int();
            if (k == 0) {
                tech.required[0] = tech.required[1] = 0;
            } else if (k == 1) {
                tech.required[0] = static_cast<uint8_t>(IntIn(0, 255));
                tech.required[1] = 0;
            } else if (k == 2) {
                tech.required[0] = static_cast<uint8_t>(IntIn(0, 255));
                tech.required[1] = static_cast<uint8_t>(IntIn(0, 255));
            } else {
                RaiseDefinitionError("TECHNOLOGY " + std::to_string(current) + " requires too much", Line());
            }
        } else if (t == "TIME") {
            tdeftech& tech = cur();
            tech.time = static_cast<int16_t>(IntIn(-32768, 32767));
        } else if (t == "END_OF_TECHNOLOGIES") {
            return;
        } else {
            Unexpected(t, "TECHNOLOGIES");
        }
    }
}

void ParseUpgradesSection() {
    Section section("UPGRADES");
    max_upgrade = 0;
    int32_t current = 0;
    auto cur = [&]() -> tupgrade& {
        CheckRange(current, 1, MaxUpgrades);
        return upgrade_table[current];
    };
    for (;;) {
        const std::string t = Token();
        if (t == "UPGRADE") {
            current = IntIn(1, MaxUpgrades);
            // A number above the highest so far starts from an empty entry. Returning to one
            // already read keeps its values, so its block can be continued later.
            if (current > max_upgrade) {
                max_upgrade = current;
                upgrade_table[current] = tupgrade{};
            }
        } else if (t == "LEVEL") {
            tupgrade& u = cur();
            const int32_t level = Int();
            // Upgrades 23 and 50 are plant outputs, summed as power.
            const int32_t value = current == 23 || current == 50 ? PowerValue() : Int();
            // A negative level would index before the array, so it is stopped before the loop.
            if (level < 0) RangeError(level, 0, 3);
            // A value also fills the levels above it. LEVEL 0 10 followed by LEVEL 2 15 gives 10,
            // 10, 15, 15. Levels must therefore be listed in rising order, since a later LEVEL 0
            // would overwrite them all.
            for (int32_t i = level; i <= 3; ++i) u.levels[i] = value;
        } else if (t == "TECH") {
            tupgrade& u = cur();
            // Three numbers are expected, for levels 1 to 3; techs[0] isn't touched because the
            // base level needs no technology.
            for (int32_t i = 1; i <= 3; ++i) u.techs[i] = Int();
        } else if (t == "UHP") {
            cur().uhp = true;
        } else if (t == "UVP") {
            cur().uvp = true;
        } else if (t == "UBP") {
            cur().ubp = true;
        } else if (t == "LOS") {
            cur().los = true;
        } else if (t == "END_OF_UPGRADES") {
            return;
        } else {
            Unexpected(t, "UPGRADES");
        }
    }
}

} // namespace korv
