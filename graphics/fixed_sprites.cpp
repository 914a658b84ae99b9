/*
 * Holds the fixed sprite sets and their palettes in global tables, fills them from the data files
 * and frees them again. LoadGameSprites clears the sprite tables and then runs the group loaders
 * one after another. Fire, explosion and grass file names come from the rule definitions, so those
 * must be read first. Most tables are indexed directly by the number the game uses, which leaves
 * some slots empty. FreeFixedSprites must be kept in step with the loaders: a table added to one
 * belongs in the other.
 */
#include "graphics/fixed_sprites.h"

#include <array>

#include "graphics/color_profile.h"
#include "graphics/object_palettes.h"
#include "world/rules/def_sides.h"
#include "world/rules/definition_readers.h"

namespace korv {

// The set and palette registries are made before the tables below, so that
// they outlive them: sets and palettes still loaded at exit leave both.
[[maybe_unused]] const size_t kRegistriesFirst = LivePicSetCount() + PaletteRegistry().size();

TPicSetSlot HexClickMarkers[3];
// One slot more than MaxCursors, so a cursor number is the index itself; slot 0 stays empty.
TPicSetSlot CursorSets[MaxCursors + 1];
// Set slots own their sets, but palettes are raw pointers: they must be freed explicitly, before
// the slot is overwritten.
tspritepal* CursorPalettes[MaxCursors + 1][5] = {};
TPicSetSlot PeopleOverviewSet;
TPicSetSlot PeopleSet;
tspritepal* PeoplePalettes[4] = {};
TPicSetSlot WaterRippleSets[8];
TPicSetSlot PersonRippleSet;
TPicSetSlot TimeLapserSets[8];
// Only slots below this count hold a set.
int32_t TimeLapserCount = 0;
TPicSetSlot SibContainerSets[8];
int32_t SibContainerCount = 0;
TPicSetSlot CrateSets[4];
tspritepal* CratePalettes[4] = {};
TPicSetSlot ArtefactSets[6];
tspritepal* ArtefactPalettes[6] = {};
TPicSetSlot BuildingDummySet, BuildingEntrySet;
tspritepal* BuildingDummyPalette = nullptr;
tspritepal* BuildingEntryPalette = nullptr;
TPicSetSlot FlagSets[3];
TPicSetSlot BloodSets[kBloodKinds + 1];
tspritepal* BloodPalettes[kBloodKinds + 1] = {};
tspritepal* FlagPalettes[3] = {};
TPicSetSlot FireCloudSets[3];
TPicSetSlot FlameSet;
TPicSetSlot CrewSets[5];
tspritepal* CrewPalettes[5] = {};
TPicSetSlot TextMarkerSet;
TPicSetSlot BoxSets[7][5];
tspritepal* BoxPalettes[7][5] = {};
TPicSetSlot BoxShadows[7][5];
TPicSetSlot CraterSets[4];
TPicSetSlot SmallFlagSet, LaserSet, WarpSet;
TPicSetSlot SelectionSets[6];
tspritepal* SelectionPalettes[6] = {};
TPicSetSlot TalkSet;
std::vector<TPicSetSlot> LogoSets;
TPicSetSlot MissileSets[16];
tspritepal* MissilePalettes[16] = {};
// The first index is the MissileSets slot 0..4. The loaded palettes of those five missiles go into
// column 0 here, not into MissilePalettes.
tspritepal* MissileSidePalettes[5][9] = {};
TPicSetSlot SmokeSet, FlameThrowerSet;
TPicSetSlot FireKindSets[MaxFireSymbols + 1];
TPicSetSlot ExplosionSets[MaxExplosions + 1];
TPicSetSlot SiberiumSets[30];
TPicSetSlot GrassSets[MaxGrassTypes + 1][2][MaxGrassPictures];
TGrassShadeGrid GrassGrids[MaxGrassTypes + 1][2][MaxGrassPictures];

// The table is built once, at the first call, and does not depend on the argument. The returned
// reference stays valid afterwards, also for numbers out of range, which get an empty string.
const std::string& CursorFileName(int32_t n) {
    static const std::array<std::string, MaxCursors + 1> names = [] {
        std::array<std::string, MaxCursors + 1> a;
        // From 52 to 73 each "-default" file sits 50 above its plain form: "attack" is 2 and
        // "attack-default" is 52. Numbers left out, such as 13, keep an empty name and are skipped
        // at loading.
        const std::pair<int32_t, const char*> list[] = {
            {1, "default"}, {2, "attack"}, {3, "move"}, {4, "heal"}, {5, "RepairVehicle"}, {6, "StandBy"},
            {7, "build"}, {8, "LayMine"}, {9, "RepairBuilding"}, {10, "tame"}, {11, "refuel"}, {12, "Enter"},
            {14, "infect"}, {15, "TameAnimal"}, {16, "Patrol"}, {17, "PushVehicle"}, {18, "Collect"},
            {19, "Move-UnpassableTerrain"}, {20, "SelectTarget"}, {21, "PlaceTeleportExit"},
            {22, "EnterTeleport"}, {23, "FollowUnit"}, {24, "ZkazSiberium"}, {25, "PlaceHCamera"},
            {26, "Select"}, {27, "SelectBuilding"}, {28, "SelectVehicle"}, {29, "SelectHuman"},
            {30, "SelectMaterial"}, {52, "attack-default"}, {53, "Move-default"}, {54, "heal-default"},
            {55, "RepairVehicle-default"}, {57, "build-default"}, {59, "RepairBuilding-default"},
            {60, "Tame-default"}, {61, "refuel-default"}, {62, "Enter-default"}, {65, "TameAnimal-default"},
            {66, "Patrol-default"}, {67, "PushVehicle-default"}, {68, "Collect-default"},
            {72, "EnterTeleport-default"}, {73, "FollowUnit-default"}, {74, "Default-CenterOnUnit"},
            {81, "Load-Default"}, {82, "Unload-Default"}, {83, "Transport-Default"},
            {84, "UnpassableTerrain-Default"}, {85, "Clock"}};
        // The index is not checked here, so a number added to the list must not exceed MaxCursors.
        for (const auto& [n, name] : list) a[static_cast<size_t>(n)] = name;
        return a;
    }();
    static const std::string none;
    return n >= 0 && n <= MaxCursors ? names[static_cast<size_t>(n)] : none;
}

// The position in this list is the index into LogoSets: "area_0" to "area_4" are 14 to 18. A name
// inserted in the middle shifts all the later ones.
const std::vector<std::string>& LogoFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const char* n : {"sib", "ropa", "lab", "mech", "mina", "mina_remote", "exten", "teleportexit",
                              "teleport", "power_0", "power_1", "power_2", "power_3", "benzin", "area_0", "area_1",
                              "area_2", "area_3", "area_4", "auto", "remote", "weapon", "ape", "biodetect",
                              "sibdetect"})
            v.push_back(std::string("misc\\loga\\logo_") + n);
        return v;
    }();
    return names;
}

// The result indexes the carrier names below and the box tables. Nation 2 with sex 1 gives 2 * 2 +
// 1 - 2 = 3, "a-m-eng-box". Nation 0 ignores the sex. Callers must test for -1 before indexing.
int32_t CarriedBoxKind(int32_t nation, int32_t sex) {
    if (nation == 0) return 0;
    if (nation < 1 || nation > 3 || sex < 1 || sex > 2) return -1;
    return 2 * nation + sex - 2;
}

std::string CarriedBoxSpriteName(int32_t kind, int32_t box) {
    static const char* const carriers[7] = {"opicak-box", "u-m-eng-box", "u-f-eng-box", "a-m-eng-box",
                                            "a-f-eng-box", "r-m-eng-box", "r-f-eng-box"};
    // A kind out of range gives an empty name; the box number is appended unchecked.
    return kind >= 0 && kind < 7 ? std::string("people\\") + carriers[kind] + std::to_string(box) : std::string();
}

namespace {

// Takes the file name with its extension, while the other loaders are given names without one. The
// assignment frees any set the slot held before.
void LoadFull(const std::string& file, TPicSetSlot& set) { set = std::make_unique<TPicSet>(file); }

// A numbered sequence that stops at the first file that does not load.
int32_t LoadSequence(const std::string& prefix, TPicSetSlot (&sets)[8]) {
    // Returns how many leading slots are filled. With files 0, 1 and 3 present the result is 2,
    // and file 3 is never tried.
    for (int32_t i = 0; i < 8; ++i) {
        LoadGma(prefix + std::to_string(i), sets[i], false);
        if (!sets[i]->Loaded) {
            // The failed set is dropped, so the slot at the returned count is null rather than an
            // unloaded set.
            sets[i].reset();
            return i;
        }
    }
    return 8;
}

// The palette is passed by reference, so BuildDimmedHalf receives the one LoadGmz has just put in
// the slot.
void LoadDimmed(const std::string& name, TPicSetSlot& set, tspritepal*& palette) {
    LoadGmz(name, set, palette, false);
    BuildDimmedHalf(palette);
}

} // namespace

void LoadMiscSprites() {
    LoadGmz("people\\figurky2", PeopleOverviewSet, PeopleOverviewPalette, false);
    LoadGmz("people\\sada", PeopleSet, PeoplePalettes[0], false);
    // The copies must exist before the next loop, which skips null palettes and would leave them
    // without their mark colour.
    for (int32_t i = 1; i <= 3; ++i) PeoplePalettes[i] = ClonePalette(PeoplePalettes[0]);
    // Entry 3 of palettes 0..3 becomes light grey, pale blue, pale yellow and pale red. The
    // colours are packed at load time, so Display565 must already be set.
    const TRGB marks[4] = {{0xD0, 0xD0, 0xD0}, {0xD0, 0xD0, 0xFF}, {0xFF, 0xFF, 0xD0}, {0xFF, 0xD0, 0xD0}};
    for (int32_t i = 0; i < 4; ++i)
        if (PeoplePalettes[i]) PeoplePalettes[i]->c[3] = RGBToPixel16(marks[i].r, marks[i].g, marks[i].b);
    // Slot and file numbers differ by two: slots 0..7 hold "vlnka_2" to "vlnka_9".
    for (int32_t i = 0; i < 8; ++i)
        LoadFull("misc\\vlnky\\vlnka_" + std::to_string(i + 2) + ".gmq", WaterRippleSets[i]);
    LoadFull("misc\\vlnky_clovicka.gma", PersonRippleSet);
    TimeLapserCount = LoadSequence("efects\\lapser\\time_lapser_", TimeLapserSets);
    SibContainerCount = LoadSequence("efects\\sibcont\\sibcont_", SibContainerSets);
    // Crates, artefacts, blood and crew count from 1 like their files, so slot 0 of these tables
    // stays empty.
    for (int32_t i = 1; i <= 3; ++i) LoadDimmed("misc\\box" + std::to_string(i), CrateSets[i], CratePalettes[i]);
    for (int32_t i = 1; i <= 5; ++i)
        LoadDimmed("misc\\art" + std::to_string(i), ArtefactSets[i], ArtefactPalettes[i]);
    LoadGmx("misc\\b-dummy", BuildingDummySet, BuildingDummyPalette);
    LoadGmx("misc\\b-enter", BuildingEntrySet, BuildingEntryPalette);
    BuildRedGreenPalette(BuildingEntryPalette);
    const char* flags[3] = {"misc\\vlajka-vlajka", "misc\\vlajka-zerd", "misc\\vlajka-wenna"};
    for (int32_t i = 0; i < 3; ++i) LoadDimmed(flags[i], FlagSets[i], FlagPalettes[i]);
    // Must follow the loop above, which loads this palette. Segment 1 of the third flag takes the
    // colour of side 3.
    SetSegment(FlagPalettes[2], 1, SideColour(3));
    for (int32_t i = 1; i <= kBloodKinds; ++i)
        LoadGmz("misc\\krev" + std::to_string(i), BloodSets[i], BloodPalettes[i], false);
    for (int32_t i = 0; i < 3; ++i) LoadGma("efects\\ohen\\obl" + std::to_string(i), FireCloudSets[i], false);
    LoadGma("efects\\ohen\\plamen", FlameSet, false);
    for (int32_t i = 1; i <= 4; ++i) LoadGmz("misc\\crew" + std::to_string(i), CrewSets[i], CrewPalettes[i], false);
    LoadGma("misc\\textiky", TextMarkerSet, false);
    // The carrier kind is the first index and the box the second; column 0 is unused.
    for (int32_t box = 1; box <= 4; ++box)
        for (int32_t k = 0; k < 7; ++k)
            LoadGmzGms(CarriedBoxSpriteName(k, box), BoxSets[k][box], BoxPalettes[k][box], BoxShadows[k][box]);
    const char* craters[4] = {"rocket", "car", "building_small", "building_big"};
    for (int32_t i = 0; i < 4; ++i)
        LoadGma(std::string("efects\\craters\\craters_") + craters[i], CraterSets[i], UseFrameTables);
    LoadGma("misc\\vlajka", SmallFlagSet, false);
    LoadGma("efects\\lasers\\dlaser", LaserSet, false);
    LoadFull("efects\\warp\\warp2.gmt", WarpSet);
}

// A fire kind without a symbol name gets no set, so its slot stays null, unlike a missing file,
// which leaves an unloaded set.
void LoadFireSprites() {
    for (int32_t k = 1; k <= MaxFireSymbols; ++k)
        if (!tdefvehicles.fire_symbols[k].empty())
            LoadGma("efects\\fires\\" + tdefvehicles.fire_symbols[k], FireKindSets[k], false);
}

void LoadExplosionSprites() {
    // Both limits are needed: explosion_count comes from the rules, while ExplosionSets ends at
    // MaxExplosions.
    for (int32_t k = 1; k <= explosion_count && k <= MaxExplosions; ++k)
        if (!explosion_table[k].name.empty()) LoadFull("efects\\explosions\\" + explosion_table[k].name, ExplosionSets[k]);
    // These thirty sets do not depend on the explosion table and load even when it is empty.
    for (int32_t i = 0; i < 30; ++i) LoadFull("efects\\sib\\sib_new_" + IntToStr2(i) + ".gma", SiberiumSets[i]);
}

// Slots 0..4 are the sided rockets, 5..10 the plain projectiles, 11 the common end and 12 and 13
// the start and end of "srock"; 14 and 15 are not filled here.
void LoadMissileSprites() {
    const std::string m = "efects\\missiles\\projektil_";
    // Slots 0..4 carry side copies: the two siberium rockets, then the three rockets.
    const char* sided[5] = {"w-r-srock", "w-u-srock", "w-u-rocket", "w-r-rocket", "w-a-rocket"};
    for (int32_t i = 0; i < 5; ++i) LoadGmz(m + sided[i], MissileSets[i], MissileSidePalettes[i][0], false);
    const char* plain[6] = {"bazooka_us", "us", "ar", "ru", "mortar", "balista"};
    // The offset of 5 skips the sided rockets, so "mortar", fifth in the list, lands in slot 9.
    for (int32_t i = 0; i < 6; ++i) LoadGmz(m + plain[i], MissileSets[5 + i], MissilePalettes[5 + i], false);
    LoadFull(m + "end.gma", MissileSets[11]);
    LoadGma(m + "srock_start", MissileSets[12], false);
    LoadGma(m + "srock_end", MissileSets[13], false);
    // Comes after the loads, which put the base palettes into the tables.
    PrepareProjectilePalettes();
    LoadFull("efects\\missiles\\oblacky.gma", SmokeSet);
    LoadFull("efects\\missiles\\plamenomet.gma", FlameThrowerSet);
}

void LoadCursorSprites() {
    // Frees all five palettes of each cursor, the coloured copies included, so that a repeated
    // call does not lose the old ones when the slots are filled again.
    for (auto& block : CursorPalettes)
        for (tspritepal*& p : block) FreeSpritePalette(p);
    const char* marks[3] = {"misc\\kliknahex_g", "misc\\kliknahex_r", "misc\\kliknahex_y"};
    for (int32_t i = 0; i < 3; ++i) LoadGma(marks[i], HexClickMarkers[i], false);
    for (int32_t n = 1; n <= MaxCursors; ++n)
        if (!CursorFileName(n).empty()) LoadGmx("cursors\\" + CursorFileName(n), CursorSets[n], CursorPalettes[n][0]);
    // Runs for the unused numbers too, whose palette 0 is null at this point.
    for (int32_t n = 1; n <= MaxCursors; ++n) PrepareCursorPalettes(n);
}

void LoadLogoSprites() {
    // Starting from an empty list keeps the indices equal to those of LogoFileNames when the logos
    // are loaded again.
    LogoSets.clear();
    for (const std::string& name : LogoFileNames()) {
        // The slot is added first so that LoadGma can fill it in place. A later emplace_back may
        // move the slots, so no reference to one may be kept across the loop.
        LogoSets.emplace_back();
        LoadGma(name, LogoSets.back(), false);
    }
}

void LoadSelectionSprites() {
    const char* names[6] = {"ramecky", "hp_lidi", "hp_auta", "hp_budovy", "naklad", "partner"};
    // The same index picks the name, the set and the palette, so the order of names is fixed by
    // whoever uses the tables.
    for (int32_t i = 0; i < 6; ++i)
        LoadGmx(std::string("misc\\selekce\\") + names[i], SelectionSets[i], SelectionPalettes[i]);
    LoadGma("misc\\talk", TalkSet, false);
}

void LoadGrassSprites() {
    for (int32_t k = 1; k <= MaxGrassTypes; ++k) {
        const tdefgrasstype& g = tdefgrass.types[k];
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t count = t == 0 ? g.untrampled_count : g.trampled_count;
            // The second test guards the tables when the rules count more than MaxGrassPictures
            // variants.
            for (int32_t v = 0; v < count && v < MaxGrassPictures; ++v) {
                const std::string& variant = t == 0 ? g.untrampled[v] : g.trampled[v];
                // Skipping leaves a gap instead of moving later pictures down, so v remains the
                // variant number from the rules.
                if (variant.empty()) continue;
                // A reference into the grid: LoadGmz stores the palette straight into P[4][4], the
                // only grid slot filled here.
                tspritepal*& base = GrassGrids[k][t][v].P[4][4];
                LoadGmz("grass\\" + variant, GrassSets[k][t][v], base, false);
                // Registered as type 2 (grass), subtype 4, with the variant as index, which is
                // what the conditions in colors.txt are compared with. It must follow the load,
                // since registration keeps the palette's current colours.
                RegisterPalette(base, 2, 4, ExtractBracketText(g.name) + (t == 0 ? ": " : ", trampled: ") + variant + " (4)", v);
            }
        }
    }
}

void LoadGameSprites() {
    ClearSpriteTables();
    LoadMiscSprites();
    LoadFireSprites();
    LoadExplosionSprites();
    LoadMissileSprites();
    LoadCursorSprites();
    LoadLogoSprites();
    LoadSelectionSprites();
    LoadGrassSprites();
}

// Also frees PeopleOverviewPalette, which is not defined here but is filled by LoadMiscSprites.
void FreeFixedSprites() {
    FreeSlots(HexClickMarkers), FreeSlots(CursorSets), FreeSlots(CursorPalettes);
    FreeSlots(PeopleOverviewSet), FreeSlots(PeopleOverviewPalette), FreeSlots(PeopleSet), FreeSlots(PeoplePalettes);
    FreeSlots(WaterRippleSets), FreeSlots(PersonRippleSet), FreeSlots(TimeLapserSets), FreeSlots(SibContainerSets);
    // Reset together with the sets, so that loops up to these counts do not reach the emptied
    // slots.
    TimeLapserCount = SibContainerCount = 0;
    FreeSlots(CrateSets), FreeSlots(CratePalettes), FreeSlots(ArtefactSets), FreeSlots(ArtefactPalettes);
    FreeSlots(BuildingDummySet), FreeSlots(BuildingEntrySet), FreeSlots(BuildingDummyPalette), FreeSlots(BuildingEntryPalette);
    FreeSlots(FlagSets), FreeSlots(FlagPalettes), FreeSlots(BloodSets), FreeSlots(BloodPalettes), FreeSlots(FireCloudSets), FreeSlots(FlameSet), FreeSlots(CrewSets), FreeSlots(CrewPalettes);
    FreeSlots(TextMarkerSet), FreeSlots(BoxSets), FreeSlots(BoxPalettes), FreeSlots(BoxShadows), FreeSlots(CraterSets);
    FreeSlots(SmallFlagSet), FreeSlots(LaserSet), FreeSlots(WarpSet), FreeSlots(SelectionSets), FreeSlots(SelectionPalettes), FreeSlots(TalkSet);
    LogoSets.clear();
    FreeSlots(MissileSets), FreeSlots(MissilePalettes), FreeSlots(MissileSidePalettes), FreeSlots(SmokeSet), FreeSlots(FlameThrowerSet);
    FreeSlots(FireKindSets), FreeSlots(ExplosionSets), FreeSlots(SiberiumSets), FreeSlots(GrassSets);
    // Frees just P[4][4] of each grid, the palette LoadGrassSprites put there; other grid slots
    // are not touched.
    for (auto& kind : GrassGrids)
        for (auto& state : kind)
            for (TGrassShadeGrid& grid : state) FreeSlots(grid.P[4][4]);
}

} // namespace korv
