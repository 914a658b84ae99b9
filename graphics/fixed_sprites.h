#pragma once
// The fixed sprite group loaded once when the game module is set up:
// cursors, interface markers, logos, effects, projectiles, explosions and
// grass. Names are the data files' paths without extension; a missing file
// leaves a set that is not loaded (drawing it draws nothing).
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/sprite_tables.h"
#include "world/rules/def_sounds.h"

namespace korv {

constexpr int32_t MaxCursors = 100;
// Cursor number to its file under "cursors\" ("" for the unused numbers).
const std::string& CursorFileName(int32_t n);

extern TPicSetSlot HexClickMarkers[3]; // green, red, yellow
extern TPicSetSlot CursorSets[MaxCursors + 1];
// 0 the loaded palette, 1..4 its coloured copies
extern tspritepal* CursorPalettes[MaxCursors + 1][5];

extern TPicSetSlot PeopleOverviewSet;
extern TPicSetSlot PeopleSet;
extern tspritepal* PeoplePalettes[4];
extern TPicSetSlot WaterRippleSets[8];
extern TPicSetSlot PersonRippleSet;
extern TPicSetSlot TimeLapserSets[8];
extern int32_t TimeLapserCount;
extern TPicSetSlot SibContainerSets[8];
extern int32_t SibContainerCount;
extern TPicSetSlot CrateSets[4];
extern tspritepal* CratePalettes[4];
extern TPicSetSlot ArtefactSets[6];
extern tspritepal* ArtefactPalettes[6];
extern TPicSetSlot BuildingDummySet, BuildingEntrySet;
extern tspritepal* BuildingDummyPalette;
extern tspritepal* BuildingEntryPalette;
// The battle flag's cloth, its pole, and the flag of the Wenna side.
extern TPicSetSlot FlagSets[3];
extern tspritepal* FlagPalettes[3];
// The blood pools under remains by blood kind 1..4 ("misc\krev1" ..).
constexpr int32_t kBloodKinds = 4;
extern TPicSetSlot BloodSets[kBloodKinds + 1];
extern tspritepal* BloodPalettes[kBloodKinds + 1];
extern TPicSetSlot FireCloudSets[3];
extern TPicSetSlot FlameSet;
extern TPicSetSlot CrewSets[5];
extern tspritepal* CrewPalettes[5];
extern TPicSetSlot TextMarkerSet;
// The loads people carry: 7 carrier kinds x box 1..4 (the carried cargo
// kind), each drawn over the carrier's body.
extern TPicSetSlot BoxSets[7][5];
extern tspritepal* BoxPalettes[7][5];
extern TPicSetSlot BoxShadows[7][5];
// A person's carrier kind: 0 for nation 0, then a man and a woman of each
// nation 1..3; -1 for anything else.
int32_t CarriedBoxKind(int32_t nation, int32_t sex);
// The sprite name of carrier kind 0..6 and box 1..4 ("people\u-m-eng-box1").
std::string CarriedBoxSpriteName(int32_t kind, int32_t box);
extern TPicSetSlot CraterSets[4]; // rocket, car, small building, big building
extern TPicSetSlot SmallFlagSet, LaserSet, WarpSet;

// Selection frames, health bars, cargo, partner, and the talk marker.
extern TPicSetSlot SelectionSets[6];
extern tspritepal* SelectionPalettes[6];
extern TPicSetSlot TalkSet;

// Every logo in list order (see LogoFileNames).
extern std::vector<TPicSetSlot> LogoSets;
const std::vector<std::string>& LogoFileNames();

// Projectiles: the loaded palette and one per side 1..8 of the two
// siberium rockets and three rockets.
extern TPicSetSlot MissileSets[16];
extern tspritepal* MissilePalettes[16];
extern tspritepal* MissileSidePalettes[5][9];
extern TPicSetSlot SmokeSet, FlameThrowerSet;

extern TPicSetSlot FireKindSets[MaxFireSymbols + 1];
extern TPicSetSlot ExplosionSets[MaxExplosions + 1];
extern TPicSetSlot SiberiumSets[30];

// Grass: kind 1..10, variant 0..15, untrampled 0 and trampled 1.
extern TPicSetSlot GrassSets[MaxGrassTypes + 1][2][MaxGrassPictures];
extern TGrassShadeGrid GrassGrids[MaxGrassTypes + 1][2][MaxGrassPictures];

void LoadMiscSprites();
void LoadFireSprites();
void LoadExplosionSprites();
void LoadMissileSprites();
void LoadCursorSprites();
void LoadLogoSprites();
void LoadSelectionSprites();
void LoadGrassSprites();
// The whole group, once at set-up.
void LoadGameSprites();
// Frees the group (tests, shut-down).
void FreeFixedSprites();

} // namespace korv
