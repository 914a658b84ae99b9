#pragma once
// The colour profile: rules read from colors.txt files that recolour the
// registered sprite palettes, and the registry of those palettes. Every
// registered palette keeps its colours as registered, so the rules can be
// applied again at any time without drift.
//
// colors.txt: words before "begin" are ignored; then "new" starts a rule,
// "? [not...] type|subtype|index|inident|ident <arg>" adds a condition and
// "! rgb r g b | all p | hue d | sat p | add p colour | contr p" a command,
// up to "end".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/sprite_palette.h"

namespace korv {

struct tsoubor;

// One condition or command.
struct tcolorcom {
    uint8_t negated = 0;
    // Conditions: 1 type, 2 subtype, 3 index, 4 inident, 5 ident, 0 unrecognised.
    // Commands: 21 rgb, 22 all, 23 hue, 24 sat, 25 add, 26 contr, 0 unrecognised.
    uint8_t kind = 0;
    int32_t a = 0, b = 0, c = 0;
    std::string text;
};

struct tcolorrule {
    std::vector<tcolorcom> conditions;
    std::vector<tcolorcom> commands;
};

using TColorRules = std::vector<tcolorrule>;

// One registered palette.
struct tpalentry {
    int32_t type = 0, subtype = 0, index = 0;
    tspritepal* palette = nullptr; // not owned
    uint16_t registered[512] = {};
    double work[256][3] = {};      // red, green, blue on a 0..255 scale
    std::string name;              // at most 40 characters
};

// The registry, in registration order.
std::vector<std::unique_ptr<tpalentry>>& PaletteRegistry();

// Type numbers of the "type" condition: terrain 1, grass 2, tree 3,
// single_tree 4, boulder 5, human 6, vehicle 7, building 8, else 0.
int32_t ColorTypeFromName(const std::string& name);

void RegisterPalette(tspritepal* palette, int32_t type, int32_t subtype, const std::string& name, int32_t index);
void ApplyColorProfile(tpalentry& entry);
void PalSnapshot(tpalentry& entry);
void ReapplyColorProfile(tpalentry& entry);
void ResetSpritePalette(tspritepal* palette);
// Removes every registration of the palette, frees it and sets the slot to nullptr.
void FreeSpritePalette(tspritepal*& slot);

// Reads rules from an open text file (a missing file gives one empty rule).
TColorRules ReadColorRules(tsoubor& f);
// nullptr when no data file has the name.
std::unique_ptr<TColorRules> LoadColorProfile(const std::string& name);
// The global profile "data\GlobalColorProfile\colors.txt" and the mission's.
void LoadColorProfiles(const std::string& missionProfile);
// Puts rule sets in force directly (tests, tools).
void SetColorProfiles(std::unique_ptr<TColorRules> global, std::unique_ptr<TColorRules> mission);
void FreeColorProfiles();

bool ColorRuleMatches(const std::vector<tcolorcom>& conditions, const tpalentry& entry);
void ColorRuleApply(const std::vector<tcolorcom>& commands, tpalentry& entry);
void PalScaleRGB(tpalentry& entry, int32_t r, int32_t g, int32_t b);
void PalRotateHue(tpalentry& entry, int32_t d);
void PalScaleSaturation(tpalentry& entry, int32_t p);
void PalBlendTo(tpalentry& entry, int32_t p, TColor colour);
void PalContrast(tpalentry& entry, int32_t p);

} // namespace korv
