#pragma once
// Per-object palettes: every human, vehicle and building draws through
// copies of its sprites' base palettes in which the 24-entry colour segments
// carry its side colour, a human's appearance colours or fixed colours. The
// copies belong to the display, keyed by the object; the object records know
// nothing of them. Preparing and recolouring never changes the simulation.
#include <cstdint>

#include "graphics/colour.h"
#include "graphics/sprite_palette.h"

namespace korv {

struct tjednotka;
struct tclovek;
struct tvehicle;
struct tbuilding;
struct tremains;

// The copies of one object; nil where the base palette is missing.
struct TObjectPalettes {
    // human: body, fall, head, overview; vehicle: chassis, weapon, engine, control;
    // building: main, weapon, animations 1..3, looks 1 and 2
    tspritepal* body = nullptr;
    tspritepal* fall = nullptr;
    tspritepal* head = nullptr;
    tspritepal* overview = nullptr;
    tspritepal* chassis = nullptr;
    tspritepal* weapon = nullptr;
    tspritepal* engine = nullptr;
    tspritepal* control = nullptr;
    tspritepal* main = nullptr;
    tspritepal* anim[4] = {};
    tspritepal* look1 = nullptr;
    tspritepal* look2 = nullptr;
};

// The object's copies (nil when none were made).
TObjectPalettes* ObjectPalettesOf(const tjednotka* o);
size_t ObjectPaletteCount();

// The people overview palette the human overview copies come from.
extern tspritepal* PeopleOverviewPalette;

// A 24-entry segment k (1..7) set to a colour ramp.
void SetSegment(tspritepal* p, int32_t segment, TColor colour);
TColor RGBColor(uint8_t r, uint8_t g, uint8_t b);

// The side's colour; while mission 15 of campaign 1 is played side 5 takes side 7's.
TColor SideColorOf(const tjednotka* o);
TColor SideColour(int32_t side);
extern bool PlayingCampaign1Mission15;

void priprav_paletu_pro_cloveka(tclovek* h);
void priprav_paletu_pro_vozidlo(tvehicle* v);
void priprav_paletu_pro_budovu(tbuilding* b);
void priprav_paletu_pro_zbran_budovy(tbuilding* b);
void priprav_paletu_pro_zbran_auta(tvehicle* v);
// The copies of any object by its kind.
void PrepareObjectPalettes(tjednotka* o);

void FreeHumanPalettes(tjednotka* o);
void FreeVehiclePalettes(tjednotka* o);
void FreeBuildingPalettes(tjednotka* o);
void FreeBuildingWeaponPalette(tjednotka* o);
// Every copy of the object, and its entry.
void FreeObjectPaletteCopies(const tjednotka* o);
// Every object's copies (a new game, the object table cleared).
void FreeAllObjectPalettes();

void RecolorObjectPalettes(tjednotka* o);
void RecolorHumanPalettes(tclovek* h);
void RecolorHumanSpecial(tclovek* h);
void RecolorHumanByContainer(tclovek* h);
void RecolorVehiclePalettes(tvehicle* v);
void RecolorBuildingPalettes(tbuilding* b);

// The palette of remains, owned by the caller (nil without a base palette):
// a wreck's chassis palette in its side's colour (side 0 brown) over the
// brown of segment 2, a body's fall palette in the dead human's appearance
// colours; both darkened to 70 %.
tspritepal* priprav_paletu_pro_mrtvolu(const tremains& r);
// A battle flag's cloth palette in its side's colour, owned by the caller.
tspritepal* PrepareFlagPalette(int32_t side);

// The four coloured copies of cursor n's palette (CursorPalettes[n][1..4]).
void PrepareCursorPalettes(int32_t n);
// The side copies of the projectile palettes.
void PrepareProjectilePalettes();

// The colour profile again on every registered palette, then every object's copies.
void ReapplyAllPalettes();

} // namespace korv
