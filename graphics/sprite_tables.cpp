/*
 * Loads sprite sets, palettes and shadows when a human, vehicle, building, environment object or
 * corpse first needs them, and keeps them in global tables indexed by definition id. The object
 * loaders check their ids, build a file name from the definition tables and hand it with a table
 * slot to an Ensure function, which loads only into a null slot. When Ensure returns true, the
 * caller registers the new palette. The definitions, UseFrameTables and EnvironmentSetName must
 * therefore be in place before the first load, as later changes do not touch filled slots.
 * ClearSpriteTables empties the tables so that loading can start again.
 */
#include "graphics/sprite_tables.h"

#include "graphics/color_profile.h"
#include "platform/error.h"
#include "world/map/envelement.h"
#include "world/objects/objects.h"

namespace korv {

// The set and palette registries are made before the tables below, so that
// they outlive them: sets and palettes still loaded at exit leave both.
[[maybe_unused]] const size_t kRegistriesFirst = LivePicSetCount() + PaletteRegistry().size();

// Read at the moment a slot is filled, for human bodies and falls and for the vehicle parts drawn
// per chassis, wheels included. Heads, plain weapons, buildings and environment sets pass false
// whatever this holds.
bool UseFrameTables = false;
// Part of each environment file name but not of the table index: after a change, slots already
// filled keep the pictures of the former name until they are cleared.
std::string EnvironmentSetName;

// Indexed by nation 0 to 3, class and sex. Class and sex count from 1 and are used as they are,
// hence the extra element in those dimensions.
TPicSetSlot HumanBodySets[4][MaxClasses + 1][3];
tspritepal* HumanBodyPalettes[4][MaxClasses + 1][3] = {};
TPicSetSlot HumanBodyShadows[4][MaxClasses + 1][3];
TPicSetSlot HumanFallSets[4][MaxClasses + 1][3];
tspritepal* HumanFallPalettes[4][MaxClasses + 1][3] = {};
TPicSetSlot HumanFallShadows[4][MaxClasses + 1][3];
TPicSetSlot HeadSets[3][MaxHeads + 1];
tspritepal* HeadPalettes[3][MaxHeads + 1] = {};
TPicSetSlot ChassisSets[MaxChassis + 1];
tspritepal* ChassisPalettes[MaxChassis + 1] = {};
TPicSetSlot ChassisShadows[MaxChassis + 1];
TPicSetSlot WheelSets[MaxWheels + 1];
tspritepal* WheelPalettes[MaxWheels + 1] = {};
// Engines and controls have a picture for each chassis, so the chassis is the first index here.
// ChassisWeaponSets has it the other way round: weapon first, then chassis.
TPicSetSlot EngineSets[MaxChassis + 1][MaxEngines + 1];
tspritepal* EnginePalettes[MaxChassis + 1][MaxEngines + 1] = {};
TPicSetSlot ControlSets[MaxChassis + 1][MaxControls + 1];
tspritepal* ControlPalettes[MaxChassis + 1][MaxControls + 1] = {};
TPicSetSlot WeaponSets[MaxWeapons + 1];
tspritepal* WeaponPalettes[MaxWeapons + 1] = {};
TPicSetSlot ChassisWeaponSets[MaxWeapons + 1][MaxChassis + 1];
tspritepal* ChassisWeaponPalettes[MaxWeapons + 1][MaxChassis + 1] = {};
TPicSetSlot BuildingSets[MaxBuildings + 1][MaxBuildingNations + 1];
tspritepal* BuildingPalettes[MaxBuildings + 1][MaxBuildingNations + 1] = {};
TPicSetSlot BuildingShadows[MaxBuildings + 1][MaxBuildingNations + 1];
// The last index is the animation number 1 to 3; element 0 is not filled by the loaders here.
TPicSetSlot BuildingAnimSets[MaxBuildings + 1][MaxBuildingNations + 1][4];
tspritepal* BuildingAnimPalettes[MaxBuildings + 1][MaxBuildingNations + 1][4] = {};
// Indexed from 0, and loaded without a palette or a shadow.
TPicSetSlot BuildingEffectSets[MaxBuildingEffects + 1];
TPicSetSlot EnvironmentSets[MaxEnviroments + 1];
tspritepal* EnvironmentPalettes[MaxEnviroments + 1] = {};
TPicSetSlot EnvironmentShadows[MaxEnviroments + 1];

namespace {

// make_unique never gives null, so once this returns the slot counts as taken, even if SlotLoaded
// then says no. The Ensure functions will not try that file again until the slot is reset.
void LoadSet(const std::string& file, TPicSetSlot& set, const std::string& frameTable) {
    set = std::make_unique<TPicSet>(file, false, frameTable);
}

bool Fresh(const TPicSetSlot& set) { return set == nullptr; }

} // namespace

// The name comes without extension: "a" reads a.gmx and a.p16. Both slots are emptied before the
// name is checked, so an empty name just clears them.
void LoadGmx(const std::string& name, TPicSetSlot& set, tspritepal*& palette) {
    set.reset(), palette = nullptr;
    if (name.empty()) return;
    LoadSet(name + ".gmx", set, "");
    palette = LoadP16Palette(name + ".p16");
}

void LoadGmz(const std::string& name, TPicSetSlot& set, tspritepal*& palette, bool withFrameTable) {
    set.reset(), palette = nullptr;
    if (name.empty()) return;
    LoadSet(name + ".gmz", set, withFrameTable ? name + ".fst" : "");
    palette = LoadP16Palette(name + ".p16");
}

void LoadGms(const std::string& name, TPicSetSlot& set, bool withFrameTable) {
    set.reset();
    if (!name.empty()) LoadSet(name + ".gms", set, withFrameTable ? name + ".fst" : "");
}

void LoadGma(const std::string& name, TPicSetSlot& set, bool withFrameTable) {
    set.reset();
    if (!name.empty()) LoadSet(name + ".gma", set, withFrameTable ? name + ".fst" : "");
}

// The shadow shares the base name of the picture and differs only in its extension.
void LoadGmzGms(const std::string& name, TPicSetSlot& set, tspritepal*& palette, TPicSetSlot& shadow) {
    LoadGmz(name, set, palette, false);
    LoadGms(name, shadow, false);
}

// True only if this very call loaded the set. False covers a slot already taken, an empty name and
// a set that did not load, so callers must not read it as an error; they use true to register the
// palette once.
bool EnsureGmx(const std::string& name, TPicSetSlot& set, tspritepal*& palette) {
    if (!Fresh(set) || name.empty()) return false;
    LoadGmx(name, set, palette);
    return SlotLoaded(set);
}

bool EnsureGmz(const std::string& name, TPicSetSlot& set, tspritepal*& palette, bool withFrameTable) {
    if (!Fresh(set) || name.empty()) return false;
    LoadGmz(name, set, palette, withFrameTable);
    return SlotLoaded(set);
}

// Only the picture slot decides whether to load; the shadow is then replaced along with it.
bool EnsureGmzGms(const std::string& name, TPicSetSlot& set, tspritepal*& palette, TPicSetSlot& shadow) {
    if (!Fresh(set) || name.empty()) return false;
    LoadGmzGms(name, set, palette, shadow);
    return SlotLoaded(set);
}

// Pads to two characters: 7 gives "07", 12 and 123 stay as they are, and a negative number is
// never padded.
std::string IntToStr2(int32_t n) {
    std::string s = std::to_string(n);
    return n >= 0 && s.size() < 2 ? "0" + s : s;
}

// An empty result means there is nothing to load, and callers test for it before they index the
// tables with the same three values. The symbols count the sexes from 0, the tables from 1.
std::string HumanSpriteName(int32_t nation, int32_t class_, int32_t sex) {
    if (nation < 0 || nation > 3 || class_ < 1 || class_ > MaxClasses || sex < 1 || sex > 2) return "";
    return tdefhuman.classes[class_].symbols[nation][sex - 1];
}

namespace {

const std::string& BuildingIdent(int32_t kind) { return tdefbuildings.buildings[kind].ident; }

// The folder follows the nation in the building's definition, not the nation asked for, which
// appears only at the end of the file name. Ident "x" defined for nation 2 but asked for nation 1
// gives buildings\Ar\b-x\b-x_1.
std::string BuildingFolder(int32_t kind) {
    const std::string k = BuildingIdent(kind);
    switch (tdefbuildings.buildings[kind].nation) {
    case 1: return "buildings\\Us\\b-" + k + "\\";
    case 2: return "buildings\\Ar\\b-" + k + "\\";
    case 3: return "buildings\\Ru\\b-" + k + "\\";
    default: return "b-" + k + "\\";
    }
}

// The range checks must stay in front: they keep BuildingIdent from indexing outside the
// definitions. Nation 0 is accepted, kind 0 is not.
bool ValidBuilding(int32_t kind, int32_t nation) {
    return kind >= 1 && kind <= MaxBuildings && nation >= 0 && nation <= MaxBuildingNations &&
           !BuildingIdent(kind).empty();
}

// Body or fall sprites of a nation, class and sex; suffix "" or "-fal".
void LoadHumanPart(int32_t nation, int32_t class_, int32_t sex, const std::string& suffix, TPicSetSlot& set,
                   tspritepal*& palette, TPicSetSlot& shadow) {
    const std::string base = HumanSpriteName(nation, class_, sex);
    if (base.empty()) return;
    const std::string name = "people\\" + base + suffix;
    if (EnsureGmz(name, set, palette, UseFrameTables)) {
        // With sex 1 or 2 the last number differs for each class and sex: class 1 gives 3 and 4,
        // class 2 gives 5 and 6. Body and fall palettes share it and differ by the suffix in the
        // name.
        RegisterPalette(palette, 6, nation, base + suffix, class_ * 2 + sex);
        LoadGms(name, shadow, UseFrameTables);
    }
}

} // namespace

std::string BuildingSpriteName(int32_t kind, int32_t nation) {
    if (!ValidBuilding(kind, nation)) return "";
    return BuildingFolder(kind) + "b-" + BuildingIdent(kind) + "_" + std::to_string(nation);
}

std::string BuildingAnimSpriteName(int32_t kind, int32_t nation, int32_t animation) {
    if (!ValidBuilding(kind, nation) || animation < 1 || animation > 3) return "";
    return BuildingFolder(kind) + "a-" + BuildingIdent(kind) + "_" + std::to_string(animation) + "_" +
           std::to_string(nation);
}

void LoadHumanSprites(int32_t nation, int32_t class_, int32_t sex, int32_t head, int32_t number) {
    // Also the range check for the table indices below, since the name is empty for any value out
    // of range.
    if (HumanSpriteName(nation, class_, sex).empty()) return;
    LoadHumanPart(nation, class_, sex, "", HumanBodySets[nation][class_][sex], HumanBodyPalettes[nation][class_][sex],
                  HumanBodyShadows[nation][class_][sex]);
    LoadHumanPart(nation, class_, sex, "-fal", HumanFallSets[nation][class_][sex],
                  HumanFallPalettes[nation][class_][sex], HumanFallShadows[nation][class_][sex]);
    // Head 0 is a valid head. One out of range is skipped without harm to the body and fall sets.
    if (head >= 0 && head <= MaxHeads) {
        const std::string name = (sex == 1 ? "people\\m-" : "people\\w-") + std::to_string(head) + "head";
        EnsureGmz(name, HeadSets[sex][head], HeadPalettes[sex][head], false);
    }
    const TPicSetSlot& body = HumanBodySets[nation][class_][sex];
    const int32_t frames = tdefhuman.classes[class_].anim_count;
    // A loaded body must hold six pictures for each animation frame: an anim_count of 10 needs
    // exactly 60. The test runs on every call, not only on the one that loads the set, so a
    // mismatch throws each time. Class 20 is exempt.
    if (class_ != 20 && SlotLoaded(body) && body->Count() != 6 * frames)
        throw Error("unit:" + std::to_string(number) + " narod:" + std::to_string(nation) +
                    "povolani:" + std::to_string(class_) + "pohlaqv:" + std::to_string(sex) + " " +
                    HumanSpriteName(nation, class_, sex) + ".count=" + std::to_string(body->Count()) + " != 6*" +
                    std::to_string(frames) + "(" + std::to_string(6 * frames) + ")");
}

void LoadHumanSprites(const tclovek* h) {
    if (h != nullptr) LoadHumanSprites(h->nation, h->class_, h->sex, h->colour_digit, h->number);
}

void LoadWeaponSprites(int32_t weapon) {
    if (weapon < 1 || weapon > MaxWeapons) return;
    const tdefweapon& w = tdefvehicles.weapons[weapon];
    if (!w.symbol.empty() &&
        EnsureGmz("vehicles\\" + w.symbol, WeaponSets[weapon], WeaponPalettes[weapon], false))
        RegisterPalette(WeaponPalettes[weapon], 7, weapon, w.name, 2);
    // These two weapons bring a second one with them, even when their own set was loaded before.
    // The recursion ends there, as 15 and 55 bring no other.
    if (weapon == 8) LoadWeaponSprites(15);
    if (weapon == 48) LoadWeaponSprites(55);
}

// Loads a vehicle part by part; an engine, control or weapon out of range or without a symbol is
// skipped and the rest still load. With wheels false only the chassis and its shadow are loaded.
void LoadVehicleSprites(int32_t c, int32_t e, int32_t k, int32_t w, bool wheels) {
    if (c < 1 || c > MaxChassis) return;
    const tdefchassis& ch = tdefvehicles.chassis[c];
    if (ch.symbol.empty()) return;
    const std::string chassis = "vehicles\\p-" + ch.symbol;
    if (EnsureGmz(chassis, ChassisSets[c], ChassisPalettes[c], UseFrameTables)) {
        RegisterPalette(ChassisPalettes[c], 7, c, ch.name, 1);
        LoadGms(chassis, ChassisShadows[c], UseFrameTables);
        for (int32_t i = 0; wheels && i < ch.wheel_count && i < MaxChassisWheels; ++i) {
            // Several wheels of a chassis may name the same kind; the first fills the slot and
            // EnsureGmz passes over the repeats.
            const int32_t wh = ch.wheels[i];
            if (wh < 1 || wh > MaxWheels || tdefvehicles.wheels[wh].symbol.empty()) continue;
            if (EnsureGmz("vehicles\\" + tdefvehicles.wheels[wh].symbol, WheelSets[wh], WheelPalettes[wh],
                          UseFrameTables))
                RegisterPalette(WheelPalettes[wh], 7, wh, tdefvehicles.wheels[wh].symbol, 3);
        }
    }
    if (!wheels) return;
    if (e >= 1 && e <= MaxEngines && !tdefvehicles.engines[e].symbol.empty()) {
        const tdefengine& en = tdefvehicles.engines[e];
        if (EnsureGmz("vehicles\\e-" + ch.symbol + "-" + en.symbol, EngineSets[c][e], EnginePalettes[c][e],
                      UseFrameTables))
            RegisterPalette(EnginePalettes[c][e], 7, e, en.name, 2);
    }
    auto control = [&](int32_t kind) {
        const tdefcontrol& co = tdefvehicles.controls[kind];
        if (co.symbol.empty()) return;
        if (EnsureGmz("vehicles\\c-" + ch.symbol + "-" + co.symbol, ControlSets[c][kind], ControlPalettes[c][kind],
                      UseFrameTables))
            RegisterPalette(ControlPalettes[c][kind], 7, kind, co.name, 2);
    };
    if (k >= 1 && k <= MaxControls) control(k);
    // A remote-controlled vehicle of a chassis with a driver's part shows that part.
    if (k == 2 && ch.vehicle_type == 2) control(1);
    if (w >= 1 && w <= MaxWeapons && !tdefvehicles.weapons[w].symbol.empty()) {
        const tdefweapon& we = tdefvehicles.weapons[w];
        // A weapon that modifies the chassis has a picture for each chassis, named by both
        // symbols. Any other has one picture shared by all chassis.
        if (!we.modify_chassis) {
            LoadWeaponSprites(w);
        } else if (EnsureGmz("vehicles\\" + we.symbol + "-" + ch.symbol, ChassisWeaponSets[w][c],
                             ChassisWeaponPalettes[w][c], UseFrameTables)) {
            RegisterPalette(ChassisWeaponPalettes[w][c], 7, w, we.name, 2);
        }
    }
}

void LoadVehicleSprites(const tvehicle* v) {
    if (v != nullptr) LoadVehicleSprites(v->chassis, v->engine, v->control, v->weapon);
}

void LoadBuildingSprites(int32_t kind, int32_t nation) {
    if (!ValidBuilding(kind, nation)) return;
    const tdefbuilding& def = tdefbuildings.buildings[kind];
    if (EnsureGmzGms(BuildingSpriteName(kind, nation), BuildingSets[kind][nation], BuildingPalettes[kind][nation],
                     BuildingShadows[kind][nation]))
        RegisterPalette(BuildingPalettes[kind][nation], 8, kind, def.ident, 1);
    // Animated parts name their pictures by frame: a negative number is an
    // animation set of the kind, any other an effect set.
    for (int32_t p = 0; p < def.anim_part_count && p < MaxAnimParts; ++p) {
        const tbuildanimpart* part = def.anim_parts[p].get();
        if (part == nullptr) continue;
        // Only the frames of the first facing are searched for sets to load.
        const tanimframelist& list = part->facings[0];
        for (const tbuildanimframe& f : list.frames) {
            // For example, -2 loads animation set 2 into element 2, while 0 and 5 load effect sets
            // 0 and 5. Numbers below -3 or above MaxBuildingEffects load nothing.
            const int32_t s = f.frame_picture();
            if (s < 0 && s >= -3) {
                if (EnsureGmz(BuildingAnimSpriteName(kind, nation, -s), BuildingAnimSets[kind][nation][-s],
                              BuildingAnimPalettes[kind][nation][-s], false))
                    RegisterPalette(BuildingAnimPalettes[kind][nation][-s], 8, kind, def.ident, 1);
            } else if (s >= 0 && s <= MaxBuildingEffects && BuildingEffectSets[s] == nullptr &&
                       !tdefbuildings.effects[s].picture_set.empty()) {
                // The name from the definition is used whole; no extension is added here, unlike
                // in the other loaders.
                LoadSet("buildings\\efects\\" + tdefbuildings.effects[s].picture_set, BuildingEffectSets[s], "");
            }
        }
    }
}

// Kinds and weapons need no range check here, because the functions called return at once for
// values they cannot index.
void LoadUnitBuildingSprites(const tbuilding* b) {
    if (b == nullptr) return;
    LoadBuildingSprites(b->btype, b->nation);
    if (b->turret_weapon != 0) LoadWeaponSprites(b->turret_weapon);
    if (b->addon1 != 0 && b->addon2 != 0) {
        LoadBuildingSprites(b->addon1, b->nation);
        LoadBuildingSprites(b->addon2, b->nation);
    }
}

void LoadEnvironmentSprites(const tenvelement* e) {
    if (e == nullptr || e->set < 1 || e->set > MaxEnviroments) return;
    const int32_t n = e->set;
    const tdefenviroment& kind = tdefenviroments.sets[n];
    // Only types 2 and 3 have sprites loaded here; the choices of palette group and label below
    // rely on there being just these two.
    if (kind.type != 2 && kind.type != 3) return;
    const std::string name = "enviroment\\" + EnvironmentSetName + "-" + kind.name;
    if (EnsureGmz(name, EnvironmentSets[n], EnvironmentPalettes[n], false)) {
        LoadGms(name, EnvironmentShadows[n], false);
        RegisterPalette(EnvironmentPalettes[n], kind.type == 2 ? 4 : 5, 1,
                        (kind.type == 2 ? "STree: " : "Boulder: ") + kind.name, n);
    }
}

void LoadCorpseSprites(int32_t chassis, int32_t nation, int32_t class_, int32_t sex) {
    // A chassis other than 0 marks a vehicle wreck, and the human values are then ignored.
    // Otherwise only the fall set is loaded, without body or head.
    if (chassis != 0) {
        LoadVehicleSprites(chassis, 0, 0, 0, false);
        return;
    }
    if (HumanSpriteName(nation, class_, sex).empty()) return;
    LoadHumanPart(nation, class_, sex, "-fal", HumanFallSets[nation][class_][sex],
                  HumanFallPalettes[nation][class_][sex], HumanFallShadows[nation][class_][sex]);
}

// A reset slot is null again, which is what lets the next Ensure call load it.
void FreeSlots(TPicSetSlot& s) { s.reset(); }
void FreeSlots(tspritepal*& p) { FreeSpritePalette(p); }

// Each table above must be listed here. One left out would keep its old sets, and the Ensure
// functions would go on taking its slots as filled.
void ClearSpriteTables() {
    FreeSlots(HumanBodySets), FreeSlots(HumanBodyPalettes), FreeSlots(HumanBodyShadows);
    FreeSlots(HumanFallSets), FreeSlots(HumanFallPalettes), FreeSlots(HumanFallShadows);
    FreeSlots(HeadSets), FreeSlots(HeadPalettes);
    FreeSlots(ChassisSets), FreeSlots(ChassisPalettes), FreeSlots(ChassisShadows);
    FreeSlots(WheelSets), FreeSlots(WheelPalettes);
    FreeSlots(EngineSets), FreeSlots(EnginePalettes);
    FreeSlots(ControlSets), FreeSlots(ControlPalettes);
    FreeSlots(WeaponSets), FreeSlots(WeaponPalettes);
    FreeSlots(ChassisWeaponSets), FreeSlots(ChassisWeaponPalettes);
    FreeSlots(BuildingSets), FreeSlots(BuildingPalettes), FreeSlots(BuildingShadows);
    FreeSlots(BuildingAnimSets), FreeSlots(BuildingAnimPalettes);
    FreeSlots(BuildingEffectSets);
    FreeSlots(EnvironmentSets), FreeSlots(EnvironmentPalettes), FreeSlots(EnvironmentShadows);
}

} // namespace korv
