#include "view/object_pictures.h"

#include <map>

#include "graphics/object_palettes.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "view/building_states.h"
#include "view/fog_copy.h"
#include "view/hex_geometry.h"
#include "view/human_anims.h"
#include "world/map/envelement.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"

namespace korv {

struct TObjectPictures::TPair {
    TRegPic* pics[2] = {nullptr, nullptr}; // current, previous
    TShotPoint shot;
    // The step being shown: its activity and progress when it began, its
    // start and end pixels and end direction, and the walk parity.
    int32_t step_activity = -1, step_x = 0, step_y = 0;
    TPoint32 from{}, to{};
    int32_t end_dir = 0;
    bool parity = false;
};

// Keyed by object number: the number identifies the object for as long as
// it is on the map, and the map is only looked up, never walked for order.
struct TObjectPictures::TImpl {
    std::map<int32_t, TPair> pairs;
};

namespace {

const uint16_t* PaletteOr(tspritepal* own, tspritepal* base) { return PaletteColours(own != nullptr ? own : base); }

template <typename Slot>
const TPicSet* SetOf(const Slot& s) {
    return SlotLoaded(s) ? s.get() : nullptr;
}

// Reads the anchor triple number n (0 head, 1 shot, 2 muzzle) of a frame,
// after the leading pair; false when the frame carries none.
bool FrameAnchor(const TPicSet* set, int32_t frame, int32_t n, int32_t& ax, int32_t& ay, int32_t& az) {
    ax = ay = az = 0;
    if (set == nullptr || frame < 1 || frame > set->Count()) return false;
    const TPic* pic = set->GetPic(static_cast<uint32_t>(frame));
    if (pic == nullptr || pic->GetExtra() == nullptr) return false;
    const uint8_t* c = pic->GetExtra();
    int32_t px, py;
    PicExtraReadXY(pic, c, px, py);
    for (int32_t k = 0; k <= n && c != nullptr; ++k) {
        int32_t x, depth, y;
        PicExtraReadXYZ(pic, c, x, depth, y);
        if (k == n) {
            ax = x, ay = y, az = depth;
            return true;
        }
    }
    return false;
}

int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }

constexpr int32_t kStepDx[6] = {0, 1, 1, 0, -1, -1};
constexpr int32_t kStepDy[6] = {-1, 0, 1, 1, 0, -1};
// The turn of the walk activities 1 to 6 from the facing.
constexpr int32_t kWalkTurn[7] = {0, 5, 0, 1, 2, 3, 4};

// The frame of a body angle 0-35: a set of 36 or more frames has one per
// angle; a smaller set shares its frames evenly among the angles.
int32_t AngleFrame(const TPicSet* set, int32_t angle) {
    if (set == nullptr || set->Count() < 1) return 0;
    angle = ((angle % 36) + 36) % 36;
    return set->Count() >= 36 ? angle + 1 : angle * set->Count() / 36 + 1;
}

bool Walking(int32_t activity) { return activity >= 1 && activity <= 6; }

} // namespace

TObjectPictures::~TObjectPictures() {
    FreeAll();
    delete impl_;
}

void TObjectPictures::FreeAll() {
    if (impl_ == nullptr) return;
    for (auto& [n, p] : impl_->pairs) delete p.pics[0], delete p.pics[1];
    impl_->pairs.clear();
}

TObjectPictures::TPair& TObjectPictures::PairOf(const tjednotka* o, const char* name) {
    if (impl_ == nullptr) impl_ = new TImpl;
    TPair& p = impl_->pairs[o->number];
    if (p.pics[0] == nullptr) {
        p.pics[0] = new TRegPic(name);
        p.pics[1] = new TRegPic(name);
    }
    return p;
}

TRegPic** TObjectPictures::UnitPictures(const tjednotka* o) {
    if (impl_ == nullptr || o == nullptr) return nullptr;
    auto it = impl_->pairs.find(o->number);
    return it == impl_->pairs.end() ? nullptr : it->second.pics;
}

TShotPoint TObjectPictures::ShotPoint(const tjednotka* o) const {
    if (impl_ == nullptr || o == nullptr) return {};
    auto it = impl_->pairs.find(o->number);
    return it == impl_->pairs.end() ? TShotPoint{} : it->second.shot;
}

TRegPic* TObjectPictures::Begin(TPair& p, int32_t mode) {
    std::swap(p.pics[0], p.pics[1]);
    TRegPic* cur = p.pics[0];
    cur->Clear();
    cur->paletteMode = static_cast<uint8_t>(mode);
    return cur;
}

TRegPic* TObjectPictures::Finish(TPair& p, const tjednotka* o) {
    TRegPic* cur = p.pics[0];
    if (cur->SameAs(p.pics[1])) {
        cur->changed = 0;
    } else {
        cur->changed = 1;
        cur->CopyRectFrom(*p.pics[1]);
    }
    if (o->redraw != 0) cur->changed = 1;
    return cur;
}

namespace {

// A falling person: twelve frames a direction, three ticks each, drawn at
// the hex it falls back into (one step back along its last step).
void DrawFall(const tclovek* h, TRegPic* pic) {
    if (h->dying < 0) return;
    const TPicSet* fall = SetOf(HumanFallSets[h->nation][h->class_][h->sex]);
    const TPicSet* shadow = SetOf(HumanFallShadows[h->nation][h->class_][h->sex]);
    const int32_t back = Mod(h->move_b + 3, 6);
    const TPoint32 at = HexToScreen(h->x + kStepDx[back], h->y + kStepDy[back]);
    const int32_t step = (h->dying - 1) / 3 + 1;
    const int32_t f = (step < 12 ? step : 12) + 12 * Mod(h->dir, 6);
    if (fall == nullptr || f > fall->Count()) return;
    const TObjectPalettes* own = ObjectPalettesOf(h);
    if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
    pic->AddPic(at.x, at.y, 32, fall, static_cast<uint16_t>(f),
                PaletteOr(own ? own->fall : nullptr, HumanFallPalettes[h->nation][h->class_][h->sex]));
}

} // namespace

void TObjectPictures::AnimateHuman(tclovek* h) {
    TPair& p = PairOf(h, "clovek ");
    const bool fresh = p.step_activity != h->activity || p.step_x != h->x || p.step_y != h->y || h->act_progress <= 1;
    if (!fresh) return;
    p.step_activity = h->activity;
    p.step_x = h->x;
    p.step_y = h->y;
    p.from = p.to = HexToScreen(h->x, h->y);
    p.end_dir = h->dir;
    if (Walking(h->activity)) {
        p.end_dir = Mod(h->dir + kWalkTurn[h->activity], 6);
        p.to = HexToScreen(h->x + kStepDx[p.end_dir], h->y + kStepDy[p.end_dir]);
        p.parity = !p.parity;
    }
}

TRegPic* TObjectPictures::DrawHuman(tclovek* h, int32_t mode) {
    TPair& p = PairOf(h, "clovek ");
    TRegPic* pic = Begin(p, mode);
    pic->zDrawMode = 1;
    pic->occlusionOutline = 1;
    // A step not yet animated is drawn where the person stands.
    const bool stepping = p.step_activity == h->activity && p.step_x == h->x && p.step_y == h->y;
    TPoint32 at = stepping ? p.from : HexToScreen(h->x, h->y);
    if (stepping && h->act_duration > 0) {
        const int32_t e = h->act_progress < 0 ? 0 : h->act_progress > h->act_duration ? h->act_duration : h->act_progress;
        at.x = p.from.x + (p.to.x - p.from.x) * e / h->act_duration;
        at.y = p.from.y + (p.to.y - p.from.y) * e / h->act_duration;
    }
    p.shot = {at.x, at.y - 40, 72};
    if (mode != 2 && h->class_ >= 1 && h->class_ <= MaxClasses && h->nation <= 3 && h->sex >= 1 && h->sex <= 2) {
        if (HumanBodySets[h->nation][h->class_][h->sex] == nullptr) LoadHumanSprites(h);
        const tdefclass& c = tdefhuman.classes[h->class_];
        if (h->dying != 0) {
            DrawFall(h, pic);
            return Finish(p, h);
        }
        const TPicSet* body = SetOf(HumanBodySets[h->nation][h->class_][h->sex]);
        const TPicSet* shadow = SetOf(HumanBodyShadows[h->nation][h->class_][h->sex]);
        const THumanAnimRecord& r = HumanAnimRecord(h->class_, c.class_type, h->nation, h->sex, h->attack_value);
        const bool carrying = h->cargo_kind != 0 && h->cargo_amount > 0;
        const THumanPose pose = HumanBodyPose(r, h->activity, h->act_progress, h->act_duration, stepping && p.parity,
                                              h->dir, stepping ? p.end_dir : h->dir, carrying, false, 0, false,
                                              c.class_type == 5);
        const int32_t f = HumanSetFrame(pose, c.anim_count);
        // A frame outside the set draws nothing.
        if (body != nullptr && f >= 1 && f <= body->Count()) {
            const TObjectPalettes* own = ObjectPalettesOf(h);
            const uint16_t* pal = PaletteOr(own ? own->body : nullptr, HumanBodyPalettes[h->nation][h->class_][h->sex]);
            if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
            pic->AddPic(at.x, at.y, 32, body, static_cast<uint16_t>(f), pal);
            int32_t ax, ay, az;
            const int32_t d = Mod(pose.dir, 6);
            const int32_t head_kind = h->face >= 0 && h->face <= MaxHeads ? h->face : 0;
            const TPicSet* head = SetOf(HeadSets[h->sex][head_kind]);
            if (FrameAnchor(body, f, 0, ax, ay, az) && head != nullptr && 6 * d + 1 <= head->Count())
                pic->AddPic(at.x + ax, at.y + ay, az + 32, head, static_cast<uint16_t>(6 * d + 1),
                            PaletteOr(own ? own->head : nullptr, HeadPalettes[h->sex][head_kind]));
            if (FrameAnchor(body, f, 1, ax, ay, az)) p.shot = {at.x + ax, at.y + ay, az + 32};
        }
    }
    return Finish(p, h);
}

TRegPic* TObjectPictures::DrawVehicle(tvehicle* v, int32_t mode) {
    TPair& p = PairOf(v, "clovek ");
    TRegPic* pic = Begin(p, mode);
    pic->zDrawMode = 1;
    const TPoint32 at = HexToScreen(v->x, v->y);
    p.shot = {at.x, at.y, 52};
    if (v->chassis >= 1 && v->chassis <= MaxChassis) {
        if (ChassisSets[v->chassis] == nullptr) LoadVehicleSprites(v);
        const TObjectPalettes* own = ObjectPalettesOf(v);
        // 36 body angles, six to a hex direction.
        const int32_t angle = Mod(v->dir, 6) * 6;
        const TPicSet* chassis = SetOf(ChassisSets[v->chassis]);
        const TPicSet* shadow = SetOf(ChassisShadows[v->chassis]);
        const int32_t f = AngleFrame(chassis, angle);
        if (f >= 1) {
            if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
            pic->AddPic(at.x, at.y, 32, chassis, static_cast<uint16_t>(f),
                        PaletteOr(own ? own->chassis : nullptr, ChassisPalettes[v->chassis]));
            int32_t ax, ay, az;
            const TPicSet* weapon = v->weapon >= 1 && v->weapon <= MaxWeapons ? SetOf(WeaponSets[v->weapon]) : nullptr;
            const int32_t wf = AngleFrame(weapon, angle);
            if (wf >= 1) {
                FrameAnchor(chassis, f, 0, ax, ay, az);
                pic->AddPic(at.x + ax, at.y + ay, 32 + az, weapon, static_cast<uint16_t>(wf),
                            PaletteOr(own ? own->weapon : nullptr, WeaponPalettes[v->weapon]));
                int32_t sx, sy, sz;
                if (FrameAnchor(weapon, wf, 1, sx, sy, sz)) p.shot = {at.x + ax + sx, at.y + ay + sy, 32 + az + sz};
            }
        }
    }
    // A vehicle not shown still publishes its shot point.
    if (mode == 2) pic->Clear();
    return Finish(p, v);
}

TRegPic* TObjectPictures::DrawBuilding(tbuilding* b, int32_t mode) {
    TPair& p = PairOf(b, "budova ");
    TRegPic* pic = Begin(p, mode);
    pic->skipAlpha = 1;
    const TPoint32 at = HexToScreen(b->x, b->y);
    p.shot = {at.x, at.y - 30, 62};
    const int32_t nation = b->nation <= MaxBuildingNations ? b->nation : 0;
    if (FogOffMode != 0) mode = 0, pic->paletteMode = 0;
    if ((mode == 0 || mode == 1) && b->btype >= 1 && b->btype <= MaxBuildings) {
        if (BuildingSets[b->btype][nation] == nullptr) LoadUnitBuildingSprites(b);
        const TPicSet* set = SetOf(BuildingSets[b->btype][nation]);
        const TPicSet* shadow = SetOf(BuildingShadows[b->btype][nation]);
        // The frame of the picture state its life, stage and work choose.
        const tdefbuilding& d = tdefbuildings.buildings[b->btype];
        const int32_t f = SelectBuildingState(d, BuildingStateFlags(b, d)) + 1;
        const TObjectPalettes* own = ObjectPalettesOf(b);
        if (set != nullptr && f <= set->Count()) {
            if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
            pic->AddPic(at.x, at.y, 32, set, static_cast<uint16_t>(f),
                        PaletteOr(own ? own->main : nullptr, BuildingPalettes[b->btype][nation]));
        }
    }
    return Finish(p, b);
}

TRegPic* TObjectPictures::DrawMapFeature(tenvelement* e, int32_t mode) {
    if (e == nullptr || e->picture == nullptr || e->picture2 == nullptr) return nullptr;
    std::swap(e->picture, e->picture2);
    TRegPic* pic = e->picture;
    pic->Clear();
    pic->paletteMode = static_cast<uint8_t>(mode);
    if (e->set >= 1 && e->set <= MaxEnviroments) {
        const tdefenviroment& d = tdefenviroments.sets[e->set];
        const TPicSet* set = SetOf(EnvironmentSets[e->set]);
        const TPicSet* shadow = SetOf(EnvironmentShadows[e->set]);
        const int32_t v = e->element;
        const int32_t per = d.anim_count > 0 ? d.anim_count : 1;
        const int32_t f = (v - 1) * per + 1;
        if ((d.type == 2 || d.type == 3) && set != nullptr && v >= 1 && v <= MaxEnvElements && f <= set->Count()) {
            const TPoint32 at = HexToScreen(e->x, e->y);
            const int32_t x = at.x + d.xy_off[v].x, y = at.y + d.xy_off[v].y;
            if (d.type == 2 && shadow != nullptr && f <= shadow->Count())
                pic->AddPic(x, y, 82, shadow, static_cast<uint16_t>(f), nullptr);
            pic->AddPic(x, y, 32, set, static_cast<uint16_t>(f), PaletteColours(EnvironmentPalettes[e->set]));
        }
    }
    if (pic->SameAs(e->picture2)) {
        pic->changed = 0;
    } else {
        pic->changed = 1;
        pic->CopyRectFrom(*e->picture2);
    }
    return pic;
}

void TObjectPictures::ClearForcedRedraw() {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (tjednotka* o = ObjectTable[i]; o != nullptr) o->redraw = 0;
}

TObjectPictures& ObjectPictures() {
    static TObjectPictures pictures;
    return pictures;
}

void InstallObjectPictures() { SetObjectDrawHook(&ObjectPictures()); }

} // namespace korv
