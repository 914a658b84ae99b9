/*
 * Gives humans, vehicles and buildings their own copies of the shared base palettes and writes
 * side or appearance colours into the segments. The copies sit in one hashed table keyed by the
 * object's address: the preparing functions free the old copies, clone the bases and colour them,
 * while the recolouring functions change existing copies and mark the object for redraw. The bases
 * must be in place before preparing, since cloning happens at that moment. An entry must be
 * dropped before its object's address is used again, or the next object there would find it.
 * Remains, flags, cursors and projectiles get palettes outside the table.
 */
#include "graphics/object_palettes.h"

#include <unordered_map>

#include "graphics/color_profile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_tables.h"
#include "world/combat/remains.h"
#include "world/objects/objects.h"
#include "world/rules/def_sides.h"
#include "world/units/queries.h"

namespace korv {

tspritepal* PeopleOverviewPalette = nullptr;
// While this is set, SideColour gives side 5 the colour of side 7; copies already made keep theirs
// until they are recoloured or prepared again.
bool PlayingCampaign1Mission15 = false;

namespace {

// Keyed by the record; the display drops an entry when the object goes.
// Only looked up and freed, never walked for an order: a hashed table
// keeps the lookups of every drawn object cheap. Never destroyed: records
// that outlive it to the program's end (the fog's remembered buildings
// after a crash) still drop their entries at exit, and a destroyed table
// would free its nodes twice.
std::unordered_map<const tjednotka*, TObjectPalettes>& Copies() {
    static auto* copies = new std::unordered_map<const tjednotka*, TObjectPalettes>;
    return *copies;
}

// Makes an empty entry when the object has none, unlike ObjectPalettesOf, which only looks. The
// reference stays valid when other objects are added to the table later.
TObjectPalettes& CopiesOf(const tjednotka* o) { return Copies()[o]; }

const TColor kHolderless = 0x3D8BC8;   // (0xC8, 0x8B, 0x3D)
const TColor kAnimalBrown = 0x405870;  // (0x70, 0x58, 0x40)
const TColor kFirstHead = 0x303060;    // (0x60, 0x30, 0x30)
const double kChargeBrighten = 0.7;

void Replace(tspritepal*& slot, const tspritepal* base) {
    FreeObjPalette(slot);
    slot = ClonePalette(base);
}

// The three fields index the human palette tables, so a record outside these ranges gets no new
// copies. Class and sex count from 1, nation from 0.
bool ValidHuman(const tclovek* h) {
    return h->nation <= 3 && h->class_ >= 1 && h->class_ <= MaxClasses && h->sex >= 1 && h->sex <= 2;
}

int32_t ClassType(const tclovek* h) {
    return h->class_ >= 1 && h->class_ <= MaxClasses ? tdefhuman.classes[h->class_].class_type : 0;
}

// Takes null or an object of another kind as well, so a vehicle's driver can be passed without a
// check first.
bool FullyCharged(const tjednotka* o) {
    const tclovek* h = o != nullptr && o->kind == kKindHuman ? static_cast<const tclovek*>(o) : nullptr;
    return h != nullptr && h->charge >= 100;
}

// The seven head colours of a human or its remains.
void HeadColours(TColor first, TColor a, TColor b, const std::string& code, TColor (&h)[8]) {
    // Slots 1..7 match the palette segments and h[0] stays unset. Slots 2..7 start as colour a,
    // then each known letter after the first character of the code switches one slot to b: with
    // "1By", slots 3 and 4 take b while 2, 5, 6 and 7 keep a.
    h[1] = first;
    for (int32_t k = 2; k <= 7; ++k) h[k] = a;
    for (size_t i = 1; i < code.size(); ++i) {
        switch (code[i]) {
        case 'B': case 'b': h[3] = b; break;
        case 'Y': case 'y': h[4] = b; break;
        case 'M': case 'm': h[5] = b; break;
        case 'C': case 'c': h[6] = b; break;
        case 'O': case 'o': h[7] = b; break;
        default: break;
        }
    }
}

// These heads show no hair colour on the fallen figure.
void NoFallenHair(int32_t head, TColor (&h)[8]) {
    // Overrides what a B in the colour code put into slot 3, so it has to run after HeadColours.
    if (head == 2 || head == 3 || head == 5) h[3] = h[1];
}

// Segments 2..4 of an animal class.
void AnimalSegments(tspritepal* p, int32_t class_, TColor s, TColor a) {
    // Segment 1 is left to the callers, because its colour depends on whether the side is 0.
    // Classes not listed keep the colours cloned from the base in segments 2..4.
    switch (class_) {
    case 12: SetSegment(p, 2, a), SetSegment(p, 3, a), SetSegment(p, 4, a); break;
    case 15: SetSegment(p, 2, a), SetSegment(p, 3, 0), SetSegment(p, 4, 0); break;
    case 16: SetSegment(p, 2, a), SetSegment(p, 3, 0), SetSegment(p, 4, a); break;
    case 17: SetSegment(p, 2, a), SetSegment(p, 3, a), SetSegment(p, 4, s); break;
    default: break;
    }
}

// The base palettes a vehicle's copies come from.
struct TVehicleBases {
    const tspritepal* chassis = nullptr;
    const tspritepal* weapon = nullptr;
    const tspritepal* engine = nullptr;
    const tspritepal* control = nullptr;
};

// Preparing and recolouring share this choice, so a copy is refreshed from the base it was cloned
// from as long as the vehicle's parts stay the same. After a part changes, the copies have to be
// prepared again.
TVehicleBases VehicleBases(const tvehicle* v) {
    TVehicleBases b;
    const int32_t c = v->chassis;
    if (c < 1 || c > MaxChassis) return b;
    b.chassis = ChassisPalettes[c];
    const int32_t w = v->weapon;
    if (w >= 1 && w <= MaxWeapons) {
        // A weapon that modifies the chassis has a palette for each pair of weapon and chassis,
        // any other has one per weapon. Either counts only when its sprite set is loaded.
        if (tdefvehicles.weapons[w].modify_chassis) {
            if (SlotLoaded(ChassisWeaponSets[w][c])) b.weapon = ChassisWeaponPalettes[w][c];
        } else if (SlotLoaded(WeaponSets[w])) {
            b.weapon = WeaponPalettes[w];
        }
    }
    const bool control = v->control >= 1 && v->control <= MaxControls;
    if (v->vtype == 1) {
        if (v->engine >= 1 && v->engine <= MaxEngines) b.engine = EnginePalettes[c][v->engine];
        if (control) b.control = ControlPalettes[c][v->control];
    } else if (v->vtype == 3 && control) {
        b.control = ControlPalettes[c][v->control];
    }
    return b;
}

void MarkRedraw(tjednotka* o) { o->redraw = 1; }

} // namespace

TObjectPalettes* ObjectPalettesOf(const tjednotka* o) {
    auto it = Copies().find(o);
    return it == Copies().end() ? nullptr : &it->second;
}

size_t ObjectPaletteCount() { return Copies().size(); }

TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

void SetSegment(tspritepal* p, int32_t segment, TColor colour) {
    // Entry 0 lies before the first segment: segment 1 covers entries 1..24, segment 2 covers
    // 25..48 and segment 7 covers 145..168. A number outside 1..7 changes nothing.
    if (segment >= 1 && segment <= 7) ApplySideColor(p, 24 * segment - 23, 24, colour, 1);
}

TColor SideColour(int32_t side) {
    if (PlayingCampaign1Mission15 && side == 5) side = 7;
    return side >= 0 && side < MaxSides ? static_cast<TColor>(tdefsides.sides[side].color) : 0;
}

TColor SideColorOf(const tjednotka* o) { return o != nullptr ? SideColour(o->side) : 0; }

void priprav_paletu_pro_cloveka(tclovek* h) {
    if (h == nullptr) return;
    // The old copies go before the validity check, so a human whose fields are no longer valid
    // does not go on using the palettes of its former class.
    FreeHumanPalettes(h);
    if (!ValidHuman(h)) return;
    TObjectPalettes& p = CopiesOf(h);
    const TColor s = SideColorOf(h);
    const TColor a = static_cast<TColor>(h->colour1), b = static_cast<TColor>(h->colour2);
    p.body = ClonePalette(HumanBodyPalettes[h->nation][h->class_][h->sex]);
    p.fall = ClonePalette(HumanFallPalettes[h->nation][h->class_][h->sex]);
    p.overview = ClonePalette(PeopleOverviewPalette);
    SetSegment(p.overview, 1, s), SetSegment(p.overview, 2, a), SetSegment(p.overview, 3, b);
    const int32_t type = ClassType(h);
    if (type == 8) {
        RecolorHumanByContainer(h);
        return;
    }
    // Type 7 keeps the base colours of its body and fall palettes, which is why
    // RecolorObjectPalettes has nothing to do for it. Neither type 7 nor type 8 gets a head
    // palette.
    if (type == 7) return;
    SetSegment(p.body, 1, s), SetSegment(p.body, 2, a);
    if (type == 6) RecolorHumanSpecial(h);
    const int32_t head = h->colour_digit;
    if (head <= MaxHeads) p.head = ClonePalette(HeadPalettes[h->sex][head]);
    TColor hc[8];
    // The same array colours the head and then, once NoFallenHair has changed slot 3, the fall
    // palette. The head therefore has to be coloured before that call.
    HeadColours(kFirstHead, a, b, h->colour_code, hc);
    for (int32_t k = 1; k <= 7; ++k) SetSegment(p.head, k, hc[k]);
    NoFallenHair(head, hc);
    if (type == 6) {
        SetSegment(p.fall, 1, h->side != 0 ? s : a);
        AnimalSegments(p.fall, h->class_, s, a);
    } else {
        for (int32_t k = 1; k <= 7; ++k) SetSegment(p.fall, k, hc[k]);
    }
    if (FullyCharged(h)) BrightenPalette(p.body, kChargeBrighten);
}

// Segment 1 shows the side of whatever the human is inside, so this has to run again when the
// human enters or leaves it.
void RecolorHumanByContainer(tclovek* h) {
    if (h == nullptr) return;
    if (TObjectPalettes* p = ObjectPalettesOf(h))
        SetSegment(p->body, 1, h->inside != nullptr ? SideColorOf(h->inside) : kHolderless);
    MarkRedraw(h);
}

void RecolorHumanSpecial(tclovek* h) {
    if (h == nullptr) return;
    if (TObjectPalettes* p = ObjectPalettesOf(h)) {
        const TColor s = SideColorOf(h), a = static_cast<TColor>(h->colour1);
        SetSegment(p->body, 1, h->side != 0 ? s : a);
        AnimalSegments(p->body, h->class_, s, a);
    }
    MarkRedraw(h);
}

void RecolorHumanPalettes(tclovek* h) {
    if (h == nullptr) return;
    if (TObjectPalettes* p = ObjectPalettesOf(h)) {
        const TColor s = SideColorOf(h);
        SetSegment(p->body, 1, s), SetSegment(p->fall, 1, s);
    }
    MarkRedraw(h);
}

void priprav_paletu_pro_vozidlo(tvehicle* v) {
    if (v == nullptr) return;
    FreeVehiclePalettes(v);
    TObjectPalettes& p = CopiesOf(v);
    const TVehicleBases b = VehicleBases(v);
    p.chassis = ClonePalette(b.chassis), p.weapon = ClonePalette(b.weapon);
    p.engine = ClonePalette(b.engine), p.control = ClonePalette(b.control);
    RecolorVehiclePalettes(v);
}

void RecolorVehiclePalettes(tvehicle* v) {
    if (v == nullptr) return;
    MarkRedraw(v);
    TObjectPalettes* p = ObjectPalettesOf(v);
    if (p == nullptr) return;
    // Taken afresh from the base palettes, so that an earlier brightening goes.
    const TVehicleBases b = VehicleBases(v);
    CopyPalette(p->chassis, b.chassis), CopyPalette(p->weapon, b.weapon);
    CopyPalette(p->engine, b.engine), CopyPalette(p->control, b.control);
    TColor c = SideColorOf(v);
    // The darkened colour goes into the side segment of the parts, so the vehicle needs
    // recolouring whenever its driver enters or leaves.
    if (NeedsDriver(v) && v->driver == nullptr) c = DarkenTColor(c);
    // Type 3 has brown in chassis segment 2 and, for side 0, in segment 1 as well. It returns
    // here, so a charged driver does not brighten it.
    if (v->vtype == 3) {
        SetSegment(p->chassis, 1, v->side != 0 ? c : kAnimalBrown);
        SetSegment(p->chassis, 2, kAnimalBrown);
        SetSegment(p->weapon, 1, c), SetSegment(p->engine, 1, c), SetSegment(p->control, 1, c);
        return;
    }
    tspritepal* all[] = {p->chassis, p->weapon, p->engine, p->control};
    const bool charged = FullyCharged(v->driver);
    for (tspritepal* x : all) {
        SetSegment(x, 1, c);
        if (charged) BrightenPalette(x, kChargeBrighten);
    }
}

void priprav_paletu_pro_zbran_auta(tvehicle* v) {
    if (v == nullptr) return;
    TObjectPalettes& p = CopiesOf(v);
    FreeObjPalette(p.weapon);
    if (v->weapon < 1 || v->weapon > MaxWeapons) return;
    p.weapon = ClonePalette(WeaponPalettes[v->weapon]);
    SetSegment(p.weapon, 1, SideColorOf(v));
}

namespace {

void SideAndDim(tspritepal* p, TColor c) {
    // The dimmed half is built from the palette as it stands, so the side colour has to be in
    // first, and a later change of segment 1 needs both steps again.
    SetSegment(p, 1, c);
    BuildDimmedHalf(p);
}

const tspritepal* BuildingBase(int32_t kind, int32_t nation) {
    return kind >= 1 && kind <= MaxBuildings && nation >= 0 && nation <= MaxBuildingNations
               ? BuildingPalettes[kind][nation]
               : nullptr;
}

} // namespace

// The turret weapon's copy is not touched here. It belongs to priprav_paletu_pro_zbran_budovy, so
// the building and its weapon can be prepared separately.
void priprav_paletu_pro_budovu(tbuilding* b) {
    if (b == nullptr) return;
    FreeBuildingPalettes(b);
    TObjectPalettes& p = CopiesOf(b);
    const TColor s = SideColorOf(b);
    const int32_t kind = b->btype, nation = b->nation;
    p.main = ClonePalette(BuildingBase(kind, nation));
    SideAndDim(p.main, s);
    if (BuildingBase(kind, nation) != nullptr || (kind >= 1 && kind <= MaxBuildings && nation <= MaxBuildingNations))
        for (int32_t a = 1; a <= 3; ++a)
            if (kind >= 1 && kind <= MaxBuildings && nation <= MaxBuildingNations &&
                BuildingAnimPalettes[kind][nation][a] != nullptr) {
                p.anim[a] = ClonePalette(BuildingAnimPalettes[kind][nation][a]);
                SideAndDim(p.anim[a], s);
            }
    if (b->addon1 != 0 && b->addon2 != 0) {
        p.look1 = ClonePalette(BuildingBase(b->addon1, nation));
        p.look2 = ClonePalette(BuildingBase(b->addon2, nation));
        SideAndDim(p.look1, s), SideAndDim(p.look2, s);
    }
}

void priprav_paletu_pro_zbran_budovy(tbuilding* b) {
    if (b == nullptr) return;
    FreeBuildingWeaponPalette(b);
    if (b->turret_weapon == 0) return;
    TObjectPalettes& p = CopiesOf(b);
    p.weapon = ClonePalette(WeaponPalettes[b->turret_weapon]);
    SideAndDim(p.weapon, SideColorOf(b));
}

void RecolorBuildingPalettes(tbuilding* b) {
    if (b == nullptr) return;
    MarkRedraw(b);
    TObjectPalettes* p = ObjectPalettesOf(b);
    if (p == nullptr) return;
    const TColor s = SideColorOf(b);
    SideAndDim(p->main, s);
    for (int32_t a = 1; a <= 3; ++a) SideAndDim(p->anim[a], s);
    SideAndDim(p->look1, s), SideAndDim(p->look2, s);
    if (b->turret_weapon != 0) SideAndDim(p->weapon, s);
}

void PrepareObjectPalettes(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) priprav_paletu_pro_cloveka(h);
    else if (tvehicle* v = AsVehicle(o)) priprav_paletu_pro_vozidlo(v);
    else if (tbuilding* b = AsBuilding(o)) priprav_paletu_pro_budovu(b), priprav_paletu_pro_zbran_budovy(b);
}

void FreeHumanPalettes(tjednotka* o) {
    if (TObjectPalettes* p = ObjectPalettesOf(o))
        FreeObjPalette(p->body), FreeObjPalette(p->fall), FreeObjPalette(p->head), FreeObjPalette(p->overview);
}

void FreeVehiclePalettes(tjednotka* o) {
    if (TObjectPalettes* p = ObjectPalettesOf(o))
        FreeObjPalette(p->chassis), FreeObjPalette(p->weapon), FreeObjPalette(p->engine), FreeObjPalette(p->control);
}

void FreeBuildingPalettes(tjednotka* o) {
    if (TObjectPalettes* p = ObjectPalettesOf(o)) {
        FreeObjPalette(p->main);
        for (tspritepal*& a : p->anim) FreeObjPalette(a);
        FreeObjPalette(p->look1), FreeObjPalette(p->look2);
    }
}

void FreeBuildingWeaponPalette(tjednotka* o) {
    if (TObjectPalettes* p = ObjectPalettesOf(o)) FreeObjPalette(p->weapon);
}

void FreeObjectPaletteCopies(const tjednotka* o) {
    auto it = Copies().find(o);
    if (it == Copies().end()) return;
    TObjectPalettes& p = it->second;
    // The building code fills only animations 1..3, so anim[0] is not listed. A new palette field
    // in TObjectPalettes has to be added here too, or erasing the entry would leak its copy.
    tspritepal** all[] = {&p.body, &p.fall, &p.head, &p.overview, &p.chassis, &p.weapon, &p.engine, &p.control,
                          &p.main, &p.anim[1], &p.anim[2], &p.anim[3], &p.look1, &p.look2};
    for (tspritepal** x : all) FreeObjPalette(*x);
    Copies().erase(it);
}

// Starts from begin() again each round, because the call erases the entry the iterator stood on.
// The key comes from the table itself and is found, so the table shrinks by one each time and the
// loop ends.
void FreeAllObjectPalettes() {
    while (!Copies().empty()) FreeObjectPaletteCopies(Copies().begin()->first);
}

void RecolorObjectPalettes(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) {
        switch (ClassType(h)) {
        case 6: RecolorHumanSpecial(h); break;
        case 7: break;
        case 8: RecolorHumanByContainer(h); break;
        default: RecolorHumanPalettes(h); break;
        }
    } else if (tvehicle* v = AsVehicle(o)) {
        RecolorVehiclePalettes(v);
    } else if (tbuilding* b = AsBuilding(o)) {
        RecolorBuildingPalettes(b);
    }
}

tspritepal* priprav_paletu_pro_mrtvolu(const tremains& r) {
    tspritepal* p = nullptr;
    if (r.chassis != 0) {
        if (r.chassis > MaxChassis) return nullptr;
        p = ClonePalette(ChassisPalettes[r.chassis]);
        SetSegment(p, 1, r.side != 0 ? SideColour(r.side) : kAnimalBrown);
        SetSegment(p, 2, kAnimalBrown);
    } else {
        if (r.nation > 3 || r.class_ < 1 || r.class_ > MaxClasses || r.sex < 1 || r.sex > 2) return nullptr;
        p = ClonePalette(HumanFallPalettes[r.nation][r.class_][r.sex]);
        const TColor a = static_cast<TColor>(r.colour1), b = static_cast<TColor>(r.colour2);
        TColor hc[8];
        // The second appearance colour also fills slot 1 here, where a living human's head gets
        // the fixed kFirstHead.
        HeadColours(b, a, b, r.colour_code, hc);
        NoFallenHair(r.colour_digit, hc);
        for (int32_t k = 1; k <= 7; ++k) SetSegment(p, k, hc[k]);
    }
    ScalePaletteTo(p, p, 70);
    return p;
}

tspritepal* PrepareFlagPalette(int32_t side) {
    tspritepal* p = ClonePalette(FlagPalettes[0]);
    SetSegment(p, 1, SideColour(side));
    return p;
}

void PrepareCursorPalettes(int32_t n) {
    if (n < 1 || n > MaxCursors || CursorPalettes[n][0] == nullptr) return;
    // The first element is only a filler, so that colours and palette slots can share the index k.
    const TColor colours[5] = {0, RGBColor(0x7F, 0x7F, 0x7F), RGBColor(0x70, 0xCF, 0x70), RGBColor(0xCF, 0x70, 0x70),
                               RGBColor(0xFF, 0xFF, 0x00)};
    for (int32_t k = 1; k <= 4; ++k) {
        Replace(CursorPalettes[n][k], CursorPalettes[n][0]);
        SetSegment(CursorPalettes[n][k], 1, colours[k]);
    }
}

void PrepareProjectilePalettes() {
    for (auto& side : MissileSidePalettes) {
        // The base itself takes side 0's colour and serves as that side's palette; the copies made
        // from it then overwrite the same segment. Colours come straight from the side table, so
        // the switch of side 5 in SideColour has no effect here.
        SetSegment(side[0], 1, static_cast<TColor>(tdefsides.sides[0].color));
        for (int32_t s = 1; s <= 8 && s < MaxSides; ++s) {
            Replace(side[s], side[0]);
            SetSegment(side[s], 1, static_cast<TColor>(tdefsides.sides[s].color));
        }
    }
}

void ReapplyAllPalettes() {
    // The registered palettes come first, because the loop below clones the objects' new copies
    // from the bases among them.
    for (auto& e : PaletteRegistry()) ReapplyColorProfile(*e);
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tjednotka* o = GetObjectByNumber(n);
        if (AsHuman(o) != nullptr || AsVehicle(o) != nullptr) PrepareObjectPalettes(o);
        else if (tbuilding* b = AsBuilding(o)) priprav_paletu_pro_budovu(b);
    }
}

} // namespace korv
