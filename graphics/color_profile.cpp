// The colour profile's rule language and the palette registry.
#include "graphics/color_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/datafile.h"
#include "core/textfile.h"
#include "graphics/colour.h"

namespace korv {

namespace {

// The rule sets in force, owned here; null means no rules. Palettes do not refer to them, so
// replacing a set changes no colours until a profile is applied again.
std::unique_ptr<TColorRules> GlobalRules;
std::unique_ptr<TColorRules> MissionRules;

// Rounded half to even; a value past the range of the word (working values
// grow without a bound between commands) gives the word's end.
int32_t Round(double v) {
    const double r = std::nearbyint(v);
    // Written as a negated comparison so that a value that is not a number also ends here, before
    // the cast it could not survive.
    if (!(r > INT32_MIN)) return INT32_MIN;
    if (r >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// A working value as a channel byte for the integer commands.
uint8_t WorkByte(double v) { return static_cast<uint8_t>(std::clamp(Round(v), 0, 255)); }

// Writes the pixel and the working values together, so the next command starts from whole bytes
// and any fraction is lost.
void SetFromBytes(tpalentry& e, int i, const TRGB& c) {
    e.palette->c[i] = RGBToPixel16(c.r, c.g, c.b);
    e.work[i][0] = c.r;
    e.work[i][1] = c.g;
    e.work[i][2] = c.b;
}

tcolorcom ReadCondition(tsoubor& f) {
    tcolorcom c;
    std::string w = ReadToken(f);
    // Repeated words do not cancel out: "not not type" is still negated.
    while (w == "not") {
        c.negated = 1;
        w = ReadToken(f);
    }
    if (w == "type") {
        c.kind = 1;
        c.a = ColorTypeFromName(ReadToken(f));
    } else if (w == "subtype") {
        c.kind = 2;
        c.a = ReadInt(f);
    } else if (w == "index") {
        c.kind = 3;
        c.a = ReadInt(f);
    } else if (w == "inident") {
        c.kind = 4;
        c.text = ReadToken(f);
    } else if (w == "ident") {
        c.kind = 5;
        c.text = ReadToken(f);
    }
    // An unknown word leaves the kind at its default and reads no argument, so the words after it
    // go back to the caller's loop.
    return c;
}

tcolorcom ReadCommand(tsoubor& f) {
    tcolorcom c;
    const std::string w = ReadToken(f);
    if (w == "rgb") {
        c.kind = 21;
        c.a = ReadInt(f);
        c.b = ReadInt(f);
        c.c = ReadInt(f);
    } else if (w == "all") {
        c.kind = 22;
        c.a = ReadInt(f);
    } else if (w == "hue") {
        c.kind = 23;
        c.a = ReadInt(f);
    } else if (w == "sat") {
        c.kind = 24;
        c.a = ReadInt(f);
    } else if (w == "add") {
        c.kind = 25;
        c.a = ReadInt(f);
        // The percentage is read as a decimal number but the colour as hexadecimal.
        c.b = ReadHex(f);
    } else if (w == "contr") {
        c.kind = 26;
        c.a = ReadInt(f);
    }
    return c;
}

// Rules run in file order and each works on the colours the earlier ones left, so reordering a
// profile changes the result. A rule without commands is skipped, as is the empty one that
// ReadColorRules may leave in front.
void ApplyRules(const TColorRules* rules, tpalentry& e) {
    if (!rules) return;
    for (const tcolorrule& r : *rules)
        if (!r.commands.empty() && ColorRuleMatches(r.conditions, e)) ColorRuleApply(r.commands, e);
}

} // namespace

// Entries are held by pointer, so a reference to one stays valid when the vector grows. It ends
// when FreeSpritePalette erases the entry.
std::vector<std::unique_ptr<tpalentry>>& PaletteRegistry() {
    static std::vector<std::unique_ptr<tpalentry>> registry;
    return registry;
}

// Numbers start at 1, so "tree" gives 3; an unknown name gives 0. The order of the table fixes the
// values that callers pass to RegisterPalette as the type.
int32_t ColorTypeFromName(const std::string& name) {
    static const char* const kNames[] = {"terrain", "grass", "tree", "single_tree",
                                         "boulder", "human", "vehicle", "building"};
    for (int i = 0; i < 8; ++i)
        if (name == kNames[i]) return i + 1;
    return 0;
}

// Registering a palette again reuses its entry, which keeps one entry per palette. The colours it
// has at that moment become the new starting point for later snapshots and resets.
void RegisterPalette(tspritepal* palette, int32_t type, int32_t subtype, const std::string& name, int32_t index) {
    if (!palette) return;
    auto& reg = PaletteRegistry();
    tpalentry* e = nullptr;
    for (auto& p : reg)
        if (p->palette == palette) {
            e = p.get();
            break;
        }
    if (!e) {
        reg.push_back(std::make_unique<tpalentry>());
        e = reg.back().get();
    }
    e->palette = palette;
    // All 512 colours are kept, the dimmed half included. This must come before PalSnapshot, which
    // reads them back.
    std::copy(palette->c, palette->c + 512, e->registered);
    PalSnapshot(*e);
    e->type = type;
    e->subtype = subtype;
    e->index = index;
    // Names are cut to 40 characters, so an "ident" condition with a longer text can never match.
    e->name = name.substr(0, 40);
    ApplyColorProfile(*e);
}

// The mission's rules work on top of the global result. The commands write only the first 256
// colours, so the dimmed half is rebuilt last. Nothing is reset first: calling this twice applies
// the rules twice, which is why ReapplyColorProfile takes a snapshot before it.
void ApplyColorProfile(tpalentry& entry) {
    if (!entry.palette) return;
    ApplyRules(GlobalRules.get(), entry);
    ApplyRules(MissionRules.get(), entry);
    BuildDimmedHalf(entry.palette);
}

// Puts the registered colours back as pixels and as working values, but only for the first 256.
// The dimmed half stays as it was until ApplyColorProfile or ResetSpritePalette writes it.
void PalSnapshot(tpalentry& entry) {
    if (!entry.palette) return;
    for (int i = 0; i < 256; ++i) {
        entry.palette->c[i] = entry.registered[i];
        const TRGB c = Pixel16ToRGB(entry.registered[i]);
        entry.work[i][0] = c.r;
        entry.work[i][1] = c.g;
        entry.work[i][2] = c.b;
    }
}

void ReapplyColorProfile(tpalentry& entry) {
    PalSnapshot(entry);
    ApplyColorProfile(entry);
}

// Brings back the colours without a profile, dimmed half included, and sets the working values to
// match. A palette that is not registered is left alone.
void ResetSpritePalette(tspritepal* palette) {
    if (!palette) return;
    for (auto& e : PaletteRegistry())
        if (e->palette == palette) {
            std::copy(e->registered, e->registered + 512, palette->c);
            PalSnapshot(*e);
        }
}

void FreeSpritePalette(tspritepal*& slot) {
    if (!slot) return;
    auto& reg = PaletteRegistry();
    // The entry goes before the palette is deleted, or the registry would keep a dangling pointer
    // that a later lookup or reapply could use.
    reg.erase(std::remove_if(reg.begin(), reg.end(), [&](const auto& e) { return e->palette == slot; }), reg.end());
    delete slot;
    slot = nullptr;
}

// Skips everything up to "begin", then reads until "end" or the end mark. Words it does not know
// inside the block are passed over one at a time.
TColorRules ReadColorRules(tsoubor& f) {
    TColorRules rules;
    std::string w = ReadToken(f);
    while (!IsEndMark(w) && w != "begin") w = ReadToken(f);
    // One rule is opened in advance, so that a condition or command before the first "new" has a
    // rule to go to. A file without "begin" therefore gives one empty rule, not an empty list.
    rules.emplace_back();
    if (IsEndMark(w)) return rules;
    for (w = ReadToken(f); !IsEndMark(w) && w != "end"; w = ReadToken(f)) {
        if (w == "new")
            rules.emplace_back();
        else if (w == "?")
            rules.back().conditions.push_back(ReadCondition(f));
        else if (w == "!")
            rules.back().commands.push_back(ReadCommand(f));
    }
    return rules;
}

// A missing file gives null, which ApplyRules treats as having no rules.
std::unique_ptr<TColorRules> LoadColorProfile(const std::string& name) {
    if (!DataFileExists(name)) return nullptr;
    tsoubor f;
    TextFileOpen(f, name);
    auto rules = std::make_unique<TColorRules>(ReadColorRules(f));
    TextFileClose(f);
    return rules;
}

void LoadColorProfiles(const std::string& missionProfile) {
    auto global = LoadColorProfile("data\\GlobalColorProfile\\colors.txt");
    auto mission = missionProfile.empty() ? nullptr : LoadColorProfile(missionProfile);
    // Replaces both sets, so an empty mission name also removes the previous mission's rules.
    // Palettes already registered keep their colours until ReapplyColorProfile is called for them.
    SetColorProfiles(std::move(global), std::move(mission));
}

void SetColorProfiles(std::unique_ptr<TColorRules> global, std::unique_ptr<TColorRules> mission) {
    GlobalRules = std::move(global);
    MissionRules = std::move(mission);
}

void FreeColorProfiles() {
    GlobalRules.reset();
    MissionRules.reset();
}

// All conditions must hold, and a rule without conditions matches every palette.
bool ColorRuleMatches(const std::vector<tcolorcom>& conditions, const tpalentry& entry) {
    bool result = true;
    for (const tcolorcom& c : conditions) {
        if (!result) break;
        switch (c.kind) {
        case 1: result = entry.type == c.a; break;
        case 2: result = entry.subtype == c.a; break;
        case 3: result = entry.index == c.a; break;
        case 4: result = entry.name.find(c.text) != std::string::npos; break;
        case 5: result = entry.name == c.text; break;
        default: break;
        }
        // The loop stops at the first failure, so the negation turns only this condition's own
        // answer. An unknown kind counts as true, or as false when negated.
        if (c.negated) result = !result;
    }
    return result;
}

void ColorRuleApply(const std::vector<tcolorcom>& commands, tpalentry& entry) {
    for (const tcolorcom& c : commands) {
        switch (c.kind) {
        case 21: PalScaleRGB(entry, c.a, c.b, c.c); break;
        case 22: PalScaleRGB(entry, c.a, c.a, c.a); break;
        case 23: PalRotateHue(entry, c.a); break;
        case 24: PalScaleSaturation(entry, c.a); break;
        case 25: PalBlendTo(entry, c.a, static_cast<TColor>(c.b)); break;
        case 26: PalContrast(entry, c.a); break;
        default: break;
        }
    }
}

// Factors are percentages. The working values are not clamped, so 200 scaled by 200 and then by 50
// goes through 400 and comes back to 200 instead of being cut at 255.
void PalScaleRGB(tpalentry& e, int32_t r, int32_t g, int32_t b) {
    if (!e.palette) return;
    for (int i = 0; i < 256; ++i) {
        e.work[i][0] = e.work[i][0] / 100 * r;
        e.work[i][1] = e.work[i][1] / 100 * g;
        e.work[i][2] = e.work[i][2] / 100 * b;
        e.palette->c[i] = RGBToPixel16F(e.work[i][0], e.work[i][1], e.work[i][2]);
    }
}

void PalRotateHue(tpalentry& e, int32_t d) {
    if (!e.palette) return;
    for (int i = 0; i < 256; ++i) {
        // The conversion takes bytes, so this is where a working value beyond the range is cut:
        // 400 enters as 255.
        THSV hsv = RGBToHSV(WorkByte(e.work[i][0]), WorkByte(e.work[i][1]), WorkByte(e.work[i][2]));
        // The remainder of a negative sum is negative, hence the second step: hue 10 turned by -30
        // gives -20, then 340. The sum is made in 64 bits so that a large angle cannot overflow.
        hsv.hue = static_cast<int32_t>(((static_cast<int64_t>(hsv.hue) + d) % 360 + 360) % 360);
        SetFromBytes(e, i, HSVToRGB(hsv.hue, hsv.saturation, hsv.value));
    }
}

void PalScaleSaturation(tpalentry& e, int32_t p) {
    if (!e.palette) return;
    for (int i = 0; i < 256; ++i) {
        THSV hsv = RGBToHSV(WorkByte(e.work[i][0]), WorkByte(e.work[i][1]), WorkByte(e.work[i][2]));
        // Saturation is a percentage with a cap: 60 scaled by 200 would be 120 and becomes 100. A
        // negative factor gives grey.
        hsv.saturation = p < 0 ? 0 : std::min(Round(static_cast<double>(p) * hsv.saturation / 100), 100);
        SetFromBytes(e, i, HSVToRGB(hsv.hue, hsv.saturation, hsv.value));
    }
}

// At p = 25 a channel of 100 blended to 200 becomes 25 * 2 + 75 * 1 = 125. A p of 0 keeps the
// colour and 100 replaces it; values outside that range run past the two colours, as p is not
// limited.
void PalBlendTo(tpalentry& e, int32_t p, TColor colour) {
    if (!e.palette) return;
    const TRGB c = TColorToRGB(colour);
    const double cc[3] = {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b)};
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) e.work[i][k] = p * (cc[k] / 100) + (100 - p) * (e.work[i][k] / 100);
        e.palette->c[i] = RGBToPixel16F(e.work[i][0], e.work[i][1], e.work[i][2]);
    }
}

// Stretches each channel around the middle value 128. At p = 150, 178 becomes 203, while 28 would
// become -22 and is held at 0. A p of 0 turns every colour into the same middle grey.
void PalContrast(tpalentry& e, int32_t p) {
    if (!e.palette) return;
    for (int i = 0; i < 256; ++i) {
        uint8_t out[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t c = WorkByte(e.work[i][k]);
            out[k] = static_cast<uint8_t>(std::clamp(Round((c - 128) / 100.0 * p + 128), 0, 255));
        }
        SetFromBytes(e, i, TRGB{out[0], out[1], out[2]});
    }
}

} // namespace korv
