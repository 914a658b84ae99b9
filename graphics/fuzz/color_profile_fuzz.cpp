// Fuzz target: colors.txt from a mod or a mission. Any text must read as
// rules or be refused with a korv::Error, and the rules must recolour a
// palette without reading or writing outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/textfile.h"
#include "graphics/color_profile.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    korv::tsoubor f;
    TextFileOpenBytes(f, std::vector<uint8_t>(data, data + size), "colors.txt");
    TColorRules rules;
    try {
        rules = ReadColorRules(f);
    } catch (const Error&) {
        // A number that does not read is an ordinary failure.
    }
    TextFileClose(f);
    static tspritepal palette;
    tpalentry entry;
    entry.palette = &palette;
    entry.type = 7;
    entry.subtype = 2;
    entry.index = 3;
    entry.name = "vehicles\\ru_tank";
    for (int i = 0; i < 256; ++i) palette.c[i] = static_cast<uint16_t>(i * 257);
    PalSnapshot(entry);
    size_t applied = 0;
    for (const auto& rule : rules) {
        if (++applied > 64) break;
        if (ColorRuleMatches(rule.conditions, entry)) ColorRuleApply(rule.commands, entry);
    }
    return 0;
}
