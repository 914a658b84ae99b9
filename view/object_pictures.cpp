/*
 * Builds the layered sprite pictures of people, animals, vehicles, buildings, crates and map
 * features that the object layer then paints. The Animate calls note where a step starts and ends,
 * and the Draw calls place the sprites between those points, hanging parts on anchors stored in
 * the sprite frames. What must outlast a frame sits in a pair per object: its two pictures, the
 * step, the shot point and the drawn angle. A drawing swaps the two pictures, fills the current
 * one and compares it with the previous, so that unchanged objects need no repaint. A step that
 * was not animated first is drawn standing.
 */
#include "view/object_pictures.h"

#include <cmath>
#include <memory>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "graphics/fixed_sprites.h"
#include "graphics/object_palettes.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "view/animal_poses.h"
#include "view/building_states.h"
#include "view/effects/ground_spots.h"
#include "view/fog_copy.h"
#include "view/hex_geometry.h"
#include "view/human_aim.h"
#include "view/human_anims.h"
#include "view/firing_slots.h"
#include "view/fog_objects.h"
#include "view/game_view.h"
#include "view/object_fields.h"
#include "view/object_layer.h"
#include "view/presentation_random.h"
#include "view/simple_pictures.h"
#include "view/terrain_tiles.h"
#include "view/vehicle_bumps.h"
#include "view/vehicle_frames.h"
#include "view/view_sounds.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

// What the view remembers of one object between frames. The Animate methods write the step fields
// and the Draw methods read them back; the drawing in turn publishes the shot point, the turret
// angle and the position for callers such as ShotPoint, DrawnTurret and DrawnPosition.
struct TObjectPictures::TPair {
    // Both are null until PairOf makes them together. The struct has no destructor that frees
    // them: FreeAll deletes them, and DrawFogObject relies on this when its temporary pair,
    // holding borrowed pictures, goes out of scope.
    TRegPic* pics[2] = {nullptr, nullptr}; // current, previous
    TShotPoint shot;
    int32_t turret = 0; // the turret angle of the drawn frame
    // The step being shown: its activity and progress when it began, its
    // start and end pixels and end direction, and the walk parity.
    int32_t step_activity = -1, step_x = 0, step_y = 0;
    // Pixel positions, not hexes. They are equal for a step that stays in place, and StepPoint
    // then yields the same point at any progress.
    TPoint32 from{}, to{};
    int32_t start_dir = 0, end_dir = 0;
    bool parity = false;
    // The step's drawn variant, from the view's copy of stream 4.
    int32_t variant = 0;
    // Vehicles: tilts at both ends of the step and the bump start index.
    int32_t start_tilt = 0, end_tilt = 0, bump = 0;
    // The tick of the last DrawWeapon call or of the last estimate by UpdateObjectScreenPos. The
    // start value lies far enough back for a new pair to pass the 15-tick test at once: at tick 0
    // the difference is already 1000.
    int32_t shot_tick = -1000;
    // Buildings: the highest life they were drawn with (-1 before the first).
    int32_t highest_life = -1;
    // The position of the last drawing.
    TPoint32 at{};
    // Set by DrawHuman and DrawVehicle. Until then DrawnPosition answers with the object's hex,
    // and for buildings it stays that way.
    bool drawn = false;
};

// Keyed by object number: the number identifies the object for as long as
// it is on the map, and the pairs are only looked up, never walked for
// order. The numbered objects' pairs stand in blocks by number: the object
// pass goes through the table in number order and finds each pair beside
// the last one, not at a hashed node of its own. Blocks never move, so a
// pair stays where it is while others are made. The few keys outside the
// table (crates of number -1) are hashed.
struct TObjectPictures::TImpl {
    // Numbers count from 1, so number 256 is the last slot of block 0 and number 257 gives (257 -
    // 1) / 256 = 1 and remainder 0, the first slot of block 1.
    static constexpr int64_t kBlock = 256;
    // A block is allocated whole, so the mark tells a pair that Get has handed out from one that
    // merely exists because a neighbour in the block was needed.
    struct TSlot {
        bool made = false;
        TPair pair;
    };
    std::vector<std::unique_ptr<TSlot[]>> blocks;
    std::unordered_map<int64_t, TPair> others;

    // Looks up without creating anything: an unknown key gives null, also when its block exists
    // but the slot was not yet handed out.
    TPair* Find(int64_t key) {
        if (key <= 0) {
            auto it = others.find(key);
            return it == others.end() ? nullptr : &it->second;
        }
        const size_t b = static_cast<size_t>((key - 1) / kBlock);
        if (b >= blocks.size() || !blocks[b]) return nullptr;
        TSlot& s = blocks[b][static_cast<size_t>((key - 1) % kBlock)];
        return s.made ? &s.pair : nullptr;
    }
    // Makes the pair on first use. Growing the vector moves just the pointers to the blocks, and a
    // hash map keeps its elements in place when it rehashes, so a reference from here stays valid
    // while further pairs are made. DrawPlatformVehicle depends on that: it holds the hull's pair
    // while asking for those of the parts.
    TPair& Get(int64_t key) {
        if (key <= 0) return others[key];
        const size_t b = static_cast<size_t>((key - 1) / kBlock);
        if (b >= blocks.size()) blocks.resize(b + 1);
        if (!blocks[b]) blocks[b] = std::make_unique<TSlot[]>(static_cast<size_t>(kBlock));
        TSlot& s = blocks[b][static_cast<size_t>((key - 1) % kBlock)];
        s.made = true;
        return s.pair;
    }
    // Visits pairs that were handed out, the numbered ones in number order and the hashed ones in
    // no fixed order. It serves for freeing, where the order has no effect; nothing visible should
    // be made to depend on it.
    template <typename F> void ForEach(F&& f) {
        for (auto& block : blocks)
            if (block)
                for (int64_t k = 0; k < kBlock; ++k)
                    if (block[static_cast<size_t>(k)].made) f(block[static_cast<size_t>(k)].pair);
        for (auto& [key, p] : others) f(p);
    }
    // Drops the pairs but not the pictures they point to, so FreeAll has to delete the pictures
    // before it calls this.
    void Clear() {
        blocks.clear();
        others.clear();
    }
};

namespace {

// Objects outside the table (crates of number -1) share their number, so
// they are told apart by their record; the key only finds a pair, the
// drawing never walks the pairs for its order.
int64_t PairKey(const tjednotka* o) {
    // The negated address can't be positive, so such a key goes to the hashed pairs and never
    // meets a table number. The shift also keeps the value well inside the signed range. Address
    // 0x1230, for example, gives -0x123, which is -291.
    return o->number > 0 ? o->number : -static_cast<int64_t>(reinterpret_cast<uintptr_t>(o) >> 4);
}

} // namespace

namespace {

// The object's own recoloured palette wins; the shared palette of the sprite set is the fallback
// for objects without one.
const uint16_t* PaletteOr(tspritepal* own, tspritepal* base) { return PaletteColours(own != nullptr ? own : base); }

template <typename Slot>
const TPicSet* SetOf(const Slot& s) {
    // Turns a slot that is empty or not loaded into a null set, so that the drawing code has one
    // case to test before using a set.
    return SlotLoaded(s) ? s.get() : nullptr;
}

// The remainder for angles and directions that may be negative: -1 % 6 is -1 in C++, and (-1 + 6)
// % 6 makes it 5. The modulus has to be positive.
int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }

// Hex offsets of the six neighbours by direction. Opposite directions are three apart and cancel
// out: direction 1 is (1, 0) and direction 4 is (-1, 0). The code uses this to find the hex behind
// by adding 3.
constexpr int32_t kStepDx[6] = {0, 1, 1, 0, -1, -1};
constexpr int32_t kStepDy[6] = {-1, 0, 1, 1, 0, -1};
// The turn of the walk activities 1 to 6 from the facing.
constexpr int32_t kWalkTurn[7] = {0, 5, 0, 1, 2, 3, 4};

// The frame of a body angle 0-35: a set of 36 or more frames has one per
// angle; a smaller set shares its frames evenly among the angles.
int32_t AngleFrame(const TPicSet* set, int32_t angle) {
    // Frame 0 means nothing to draw, since frames count from 1. In a set of 12 frames, angle 3
    // gives 3 * 12 / 36 + 1 = 2 and angle 35 gives 12, so the last frame is reached and never
    // passed.
    if (set == nullptr || set->Count() < 1) return 0;
    angle = ((angle % 36) + 36) % 36;
    return set->Count() >= 36 ? angle + 1 : angle * set->Count() / 36 + 1;
}

bool Walking(int32_t activity) { return activity >= 1 && activity <= 6; }

// A picture whose anchor is missing or zero: the log names the set and the
// frame (counted from 0).
void LogZeroAnchor(const char* what, const TPicSet* set, int32_t frame) {
    DebugLog(TLogChannel{13}, std::string(what) + (set != nullptr ? set->Name : std::string()) + " pic:" +
                                  std::to_string(frame - 1));
}

// FrameAnchor also sets its results to zero when it fails, so after an unchecked call this test
// catches a missing anchor and a real zero anchor alike.
bool ZeroAnchor(int32_t x, int32_t y, int32_t z) { return x == 0 && y == 0 && z == 0; }

// The head a person wears: the head number of its face code, the slot its
// head sprites were loaded into and its head palette was coloured for.
int32_t HeadKind(const tclovek* h) { return h->colour_digit <= MaxHeads ? h->colour_digit : 0; }

// Adds the item if the set is loaded and the frame lies in 1 to Count, and otherwise leaves the
// picture as it is. Callers can therefore hand over a computed frame without checking it first.
void AddIf(TRegPic* pic, int32_t x, int32_t y, int32_t z, const TPicSet* set, int32_t f, const uint16_t* pal) {
    if (set != nullptr && f >= 1 && f <= set->Count()) pic->AddPic(x, y, z, set, static_cast<uint16_t>(f), pal);
}

} // namespace

// Reads anchor n, counted from 0, from the extra data of a frame counted from 1. The results are
// zeroed first, so a caller that ignores the return value gets the frame's own origin when the
// set, the frame or the anchor is missing.
bool FrameAnchor(const TPicSet* set, int32_t frame, int32_t n, int32_t& ax, int32_t& ay, int32_t& az) {
    ax = ay = az = 0;
    if (set == nullptr || frame < 1 || frame > set->Count()) return false;
    const TPic* pic = set->GetPic(static_cast<uint32_t>(frame));
    if (pic == nullptr || pic->GetExtra() == nullptr) return false;
    const uint8_t* c = pic->GetExtra();
    int32_t px, py;
    // A leading pair stands before the anchors and has to be read first, though its values are not
    // used. The anchors can only be reached in sequence, so finding number n means reading the n
    // before it as well.
    PicExtraReadXY(pic, c, px, py);
    for (int32_t k = 0; k <= n && c != nullptr; ++k) {
        int32_t x, depth, y;
        PicExtraReadXYZ(pic, c, x, depth, y);
        if (k == n) {
            // The data holds the depth between the two screen coordinates, while the results are
            // in the order x, y, depth.
            ax = x, ay = y, az = depth;
            return true;
        }
    }
    return false;
}

// The pictures go first: deleting the table alone would leak them, as the pairs do not free what
// they point to.
TObjectPictures::~TObjectPictures() {
    FreeAll();
    delete impl_;
}

// Deletes both pictures of every pair and forgets the pairs with their step state. The empty table
// stays for later use. References to a pair and arrays from UnitPictures are no longer valid
// afterwards.
void TObjectPictures::FreeAll() {
    if (impl_ == nullptr) return;
    impl_->ForEach([](TPair& p) { delete p.pics[0], delete p.pics[1]; });
    impl_->Clear();
}

// Finds or makes the object's pair and makes sure it has its two pictures. If they were freed and
// set to null through the array UnitPictures gives out, they are made again here while the step
// state lives on. Only the first pointer is tested, so the two must be null together. The name
// counts only when the pictures are made.
TObjectPictures::TPair& TObjectPictures::PairOf(const tjednotka* o, const char* name) {
    if (impl_ == nullptr) impl_ = new TImpl;
    TPair& p = impl_->Get(PairKey(o));
    if (p.pics[0] == nullptr) {
        p.pics[0] = new TRegPic(name);
        p.pics[1] = new TRegPic(name);
    }
    return p;
}

// Hands out the pair's own array and not a copy: index 0 is the picture drawn last and index 1 the
// one before it, until the next drawing swaps them. It gives null for an object that has no pair,
// and creates none.
TRegPic** TObjectPictures::UnitPictures(const tjednotka* o) {
    if (impl_ == nullptr || o == nullptr) return nullptr;
    TPair* p = impl_->Find(PairKey(o));
    return p == nullptr ? nullptr : p->pics;
}

// The point last published by a drawing or by UpdateObjectScreenPos. An object without a pair
// gives a default point, so the answer alone does not tell whether the object was ever drawn.
TShotPoint TObjectPictures::ShotPoint(const tjednotka* o) const {
    if (impl_ == nullptr || o == nullptr) return {};
    const TPair* p = impl_->Find(PairKey(o));
    return p == nullptr ? TShotPoint{} : p->shot;
}

// Starts a drawing: last frame's picture becomes the previous one, and the older one is emptied
// and reused. Each call needs one Finish after it. A second call without it would empty the
// picture that is still to be compared, and its area could stay on the screen.
TRegPic* TObjectPictures::Begin(TPair& p, int32_t mode) {
    std::swap(p.pics[0], p.pics[1]);
    TRegPic* cur = p.pics[0];
    cur->Clear();
    cur->paletteMode = static_cast<uint8_t>(mode);
    return cur;
}

TRegPic* TObjectPictures::Finish(TPair& p, const tjednotka* o) {
    TRegPic* cur = p.pics[0];
    CompareObjectPictures(cur, p.pics[1]);
    // This has to follow the comparison, which clears the changed mark of a picture equal to the
    // last one. A forced redraw would be lost if it were set before.
    if (o->redraw != 0) cur->changed = 1;
    return cur;
}

namespace {

// A falling person: twelve frames a direction, three ticks each, drawn at
// the hex it falls back into (one step back along its last step).
void DrawFall(const tclovek* h, TRegPic* pic) {
    // Past the fall the counter is negative, and the picture stays empty.
    if (h->dying < 0) return;
    const TPicSet* fall = SetOf(HumanFallSets[h->nation][h->class_][h->sex]);
    const TPicSet* shadow = SetOf(HumanFallShadows[h->nation][h->class_][h->sex]);
    // The direction opposite to the last move, so that the hex found with it lies one step back.
    const int32_t back = Mod(h->move_b + 3, 6);
    const TPoint32 at = HexToScreen(h->x + kStepDx[back], h->y + kStepDy[back]);
    // Ticks 1 to 3 give frame 1, ticks 4 to 6 frame 2, and from tick 34 on the twelfth frame is
    // held. With direction 2 and tick 5 the frame in the set is 2 + 12 * 2 = 26.
    const int32_t step = (h->dying - 1) / 3 + 1;
    const int32_t f = (step < 12 ? step : 12) + 12 * Mod(h->dir, 6);
    if (fall == nullptr || f > fall->Count()) return;
    const TObjectPalettes* own = ObjectPalettesOf(h);
    if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
    pic->AddPic(at.x, at.y, 32, fall, static_cast<uint16_t>(f),
                PaletteOr(own ? own->fall : nullptr, HumanFallPalettes[h->nation][h->class_][h->sex]));
}

} // namespace

// Notes the ends of a person's step once, when it begins, and leaves them alone while it runs.
// DrawHuman compares the same activity and hex to decide whether these notes still fit the person.
void TObjectPictures::AnimateHuman(tclovek* h) {
    TPair& p = PairOf(h, "clovek ");
    // A new activity or hex marks a new step. The progress test is needed for the same activity
    // repeated on the same hex, which would otherwise look like the old step going on.
    const bool fresh = p.step_activity != h->activity || p.step_x != h->x || p.step_y != h->y || h->act_progress <= 1;
    if (!fresh) return;
    p.step_activity = h->activity;
    p.step_x = h->x;
    p.step_y = h->y;
    p.from = p.to = HexToScreen(h->x, h->y);
    p.start_dir = p.end_dir = h->dir;
    const int32_t a = h->activity;
    const int32_t md = Mod(h->move_dir, 6);
    // The walk activities name a direction relative to the facing: facing 5 with activity 3 turns
    // by 1 and ends at Mod(6, 6) = 0. Activity 38 goes straight ahead. The parity flips with each
    // step, so two steps in a row can show different halves of the walk.
    if (Walking(a) || a == 38) {
        p.end_dir = Mod(h->dir + (a == 38 ? 0 : kWalkTurn[a]), 6);
        p.to = HexToScreen(h->x + kStepDx[p.end_dir], h->y + kStepDy[p.end_dir]);
        p.parity = !p.parity;
    } else if (a == 7 || a == 33) {
        // A turn on the spot by one direction. Adding 5 is the same as taking 1 away, but keeps
        // the sum from going negative. Activities 8 and 34 turn the other way.
        p.end_dir = Mod(h->dir + 5, 6);
    } else if (a == 8 || a == 34) {
        p.end_dir = Mod(h->dir + 1, 6);
    } else if (a == 16) {
        // Activity 16 slides from the person's hex toward the neighbour in the move direction.
        // Activity 17 is drawn the other way about: it starts at the hex behind and ends at the
        // person's own.
        p.to = HexToScreen(h->x + kStepDx[md], h->y + kStepDy[md]);
    } else if (a == 17) {
        p.from = HexToScreen(h->x - kStepDx[md], h->y - kStepDy[md]);
    } else if (a == 14 || a == 15 || a == 19 || a == 20 || a == 35 || a == 36 || (a >= 42 && a <= 47) || a == 50) {
        // Drawn once for the step and kept in the pair. Choosing it while drawing would make the
        // pose jump from frame to frame.
        p.variant = PresentationRandom4(4);
    }
}

namespace {

// The activities whose vehicle steps cross to a neighbour hex.
bool VehicleStep(int32_t a) { return a >= 1 && a <= 6; }
// Wider than VehicleStep: the turns on the spot (7 and 8) and activities 10, 39 and 40 have the
// engine sound without being a step to a neighbour hex.
bool EngineRuns(int32_t a) { return (a >= 1 && a <= 8) || a == 10 || a == 39 || a == 40; }

} // namespace

// Notes a vehicle's step when it begins: its ends, its direction and the ground tilt at both.
// Unlike for a person, a change of hex alone does not start a new step here, and DrawVehicle
// likewise compares the activity alone.
void TObjectPictures::AnimateVehicle(tvehicle* v) {
    TPair& p = PairOf(v, "clovek ");
    const bool fresh = p.step_activity != v->activity || v->act_progress <= 1;
    if (!fresh) return;
    if (v->driver != nullptr) {
        // The driver is drawn from its vehicle's hex; the tick keeps its own.
    }
    // Reached only at the start of a step, so a sound is started or stopped when the activity
    // changes or begins anew and not on every tick.
    if (EngineRuns(v->activity)) ViewSoundHook().PlayEngineSound(v);
    else ViewSoundHook().StopEngineSound(v);
    p.step_activity = v->activity;
    p.step_x = v->x;
    p.step_y = v->y;
    p.from = p.to = HexToScreen(v->x, v->y);
    p.start_dir = p.end_dir = v->dir;
    const int32_t a = v->activity;
    const bool animal = v->vtype == 3;
    // Activity 11 of a vehicle that is no animal is shown as a drive straight ahead: index 2 of
    // the turn table is 0. It draws no new bump index and so keeps the one from the last step.
    if (VehicleStep(a) || (a == 11 && !animal)) {
        p.end_dir = Mod(v->dir + kWalkTurn[VehicleStep(a) ? a : 2], 6);
        p.to = HexToScreen(v->x + kStepDx[p.end_dir], v->y + kStepDy[p.end_dir]);
        if (a != 11) p.bump = PresentationRandom4(256);
        p.parity = !p.parity;
    } else if (a == 7 || a == 8) {
        p.end_dir = Mod(v->dir + (a == 7 ? 5 : 1), 6);
        p.bump = PresentationRandom4(256);
    } else if (a == 39) {
        // Activity 39 leaves the vehicle's hex toward the neighbour ahead, and activity 40 starts
        // at that neighbour and comes back. The plain remainder expects a direction that is not
        // negative.
        p.to = HexToScreen(v->x + kStepDx[v->dir % 6], v->y + kStepDy[v->dir % 6]);
    } else if (a == 40) {
        p.from = HexToScreen(v->x + kStepDx[v->dir % 6], v->y + kStepDy[v->dir % 6]);
    } else if (a == 25) {
        // Out of its factory: from the hex the record's step starts at.
        p.from = HexToScreen(v->from_x, v->from_y);
    } else if (a == 51) {
        // Into a recycling building: toward the hex the record's step ends at.
        p.to = HexToScreen(v->to_x, v->to_y);
    }
    // The tilt at both ends of the step from the hexes around them.
    const auto tilt_at = [v](TPoint32 hex, int32_t d) {
        // Twice the height of a hex. A place for which HexAt gives no hex counts as height 0, so
        // tilts can be asked for at the edge of the map.
        const auto h = [](int32_t x, int32_t y) {
            const thexcell* c = HexAt(x, y);
            return c != nullptr ? 2 * c->height : 0;
        };
        const int32_t back = Mod(d + 3, 6);
        // The first function gives the height of the neighbour in direction k counted from the
        // vehicle's facing, so k = 0 is straight ahead. The second gives the same neighbours moved
        // one hex to the rear. Counting from the facing lets TerrainTilt work without knowing the
        // direction on the map.
        return TerrainTilt(
            v->size, v->movement, v->chassis <= MaxChassis ? tdefvehicles.chassis[v->chassis].wheel_count : 0,
            [&](int32_t k) {
                const int32_t n = Mod(d + k, 6);
                return h(hex.x + kStepDx[n], hex.y + kStepDy[n]);
            },
            [&](int32_t k) {
                const int32_t n = Mod(d + k, 6);
                return h(hex.x + kStepDx[n] + kStepDx[back], hex.y + kStepDy[n] + kStepDy[back]);
            });
    };
    p.start_tilt = tilt_at({v->x, v->y}, p.start_dir);
    const int32_t ed = p.end_dir;
    // The steps 1 to 6 take the end tilt at the hex they reach. For the other activities it is
    // read at the vehicle's own hex, so there it differs from the start tilt only through the
    // direction.
    p.end_tilt = VehicleStep(a) ? tilt_at({v->x + kStepDx[ed], v->y + kStepDy[ed]}, ed) : tilt_at({v->x, v->y}, ed);
}

namespace {

int32_t HumanZTestMode(const tclovek* h) {
    // Decides how DrawRegPic treats the person: 4 leaves it undrawn, 1 to 3 draw it tested against
    // the depth, 0 draws it plainly. Activity 43 is shown in mode 2 to a view that may see it, or
    // with FogOffMode 2, and otherwise not at all.
    if (h->activity == 43) return ViewSeesInvisible(h) || FogOffMode == 2 ? 2 : 4;
    if (h->activity == 42) {
        constexpr int32_t kPulse[4] = {3, 2, 1, 2};
        // The mode changes every five ticks and repeats after twenty: tick 12 gives 12 / 5 = 2,
        // the third entry, mode 1.
        return kPulse[(GameTick / 5) % 4];
    }
    return 0;
}

// Attacks are numbered from 1, and number 0 or one past the class's count gives null, which
// callers take as no shot to show. The class must be checked by the caller, because it is used as
// an index right away.
const tdefattack* CurrentAttack(const tclovek* h) {
    const tdefclass& c = tdefhuman.classes[h->class_];
    const int32_t n = ViewAttackNumber(h);
    return n >= 1 && n <= c.attacks && n <= MaxClassAttacks ? &c.attack[n] : nullptr;
}

// Adds the flash for the given shot phase and angle, or nothing when the set or the frame is
// missing. Callers pass the depth as a positive value; it is negated here, in the same form as the
// ripples and the muzzle flashes.
void AddShotFlash(TRegPic* pic, int32_t x, int32_t y, int32_t set, int32_t s, int32_t c, int32_t kind, int32_t depth) {
    if (set < 1 || set > MaxFireSymbols) return;
    const TPicSet* flash = SetOf(FireKindSets[set]);
    const int32_t e = ShotFlashFrame(kind, s, c, ViewFrameCounter);
    if (flash != nullptr && e >= 1 && e <= flash->Count()) pic->AddPic(x, y, -depth, flash, static_cast<uint16_t>(e), nullptr);
}

} // namespace

namespace {

// A line of glyphs of the digit set, 8 pixels apart, centred on x when
// right-aligned, nearer the viewer the higher it stands above base_y.
void DrawDigits(TRegPic* pic, int32_t x, int32_t y, bool right_align, int32_t side, const std::string& text,
                int32_t depth, int32_t base_y) {
    const TPicSet* set = SetOf(PeopleSet);
    if (set == nullptr) return;
    // Half the width of the text: with 8 pixels a glyph, a text of five characters such as 12/40
    // moves 20 pixels to the left.
    if (right_align) x -= 4 * static_cast<int32_t>(text.size());
    // A side outside 0 to 3 takes the colours of side 0 and does not reach past the palettes.
    const uint16_t* pal = PaletteColours(PeoplePalettes[side >= 0 && side <= 3 ? side : 0]);
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t g = DigitGlyph(static_cast<unsigned char>(text[i]));
        if (g >= 1 && g <= set->Count())
            pic->AddPic(x + 8 * static_cast<int32_t>(i), y, depth + (base_y - y) / 2 + 3, set, static_cast<uint16_t>(g), pal);
    }
}

// A class without pictures: a figure marked with its facing and sex, and its
// class, activity and progress in digits above it.
void DrawHumanPlaceholder(const tclovek* h, TRegPic* pic, TPoint32 at) {
    const TPicSet* set = SetOf(PeopleOverviewSet);
    const uint16_t* pal = PaletteColours(PeopleOverviewPalette);
    if (set != nullptr) {
        // Frames 1 to 6 show the facing, frame 7 marks aiming and is put down first, and frames 8
        // and 9 stand for sex 1 and 2. DrawHuman has already made sure that the sex is one of the
        // two.
        const auto add = [&](int32_t f) {
            if (f <= set->Count()) pic->AddPic(at.x, at.y, 32, set, static_cast<uint16_t>(f), pal);
        };
        if (ViewAiming(h)) add(7);
        add(Mod(h->dir, 6) + 1);
        add(h->sex + 7);
    }
    // The class is written as a single character with code 240 plus its number, class 3 as code
    // 243, and not as decimal digits. That is why DrawDigits reads its characters as unsigned: a
    // signed one would turn negative.
    const std::string mark(1, static_cast<char>(h->class_ + 240));
    DrawDigits(pic, at.x, at.y - 20, true, h->side, mark, 32, at.y);
    DrawDigits(pic, at.x, at.y - 10, true, h->side, std::to_string(h->activity), 32, at.y);
    DrawDigits(pic, at.x, at.y, true, h->side,
               std::to_string(h->act_progress) + "/" + std::to_string(h->act_duration), 32, at.y);
}

} // namespace

// The point of a step at its present progress, in whole pixels. From x 100 to 148 with progress 3
// of 12 it is 100 + 48 * 3 / 12 = 112; multiplying first keeps the fraction. Progress is held
// between 0 and the duration, so the object never overshoots. Without a duration it stays at the
// start, and without a step it stands on its hex.
TPoint32 TObjectPictures::StepPoint(const TPair& p, const tjednotka* o, bool stepping) {
    TPoint32 at = stepping ? p.from : HexToScreen(o->x, o->y);
    if (stepping && o->act_duration > 0) {
        const int32_t e = o->act_progress < 0 ? 0 : o->act_progress > o->act_duration ? o->act_duration : o->act_progress;
        at.x = p.from.x + (p.to.x - p.from.x) * e / o->act_duration;
        at.y = p.from.y + (p.to.y - p.from.y) * e / o->act_duration;
    }
    return at;
}

// Draws a person or an animal. The picture is begun and finished on every path, also when nothing
// is added to it: an empty picture then differs from the last one, and the place where the person
// stood is repainted.
TRegPic* TObjectPictures::DrawHuman(tclovek* h, int32_t mode) {
    TPair& p = PairOf(h, "clovek ");
    TRegPic* pic = Begin(p, mode);
    pic->zDrawMode = 1;
    pic->zTestMode = HumanZTestMode(h);
    pic->occlusionOutline = 1;
    // A step not yet animated is drawn where the person stands.
    const bool stepping = p.step_activity == h->activity && p.step_x == h->x && p.step_y == h->y;
    const TPoint32 at = StepPoint(p, h, stepping);
    p.at = at, p.drawn = true;
    // A rough point above the feet for figures without anchors. DrawPerson replaces it once the
    // body frame supplies a better one.
    p.shot = {at.x, at.y - 40, 72};
    p.turret = ViewTurret(h);
    // These bounds guard the indices into the sprite tables below. In mode 2 and during activity
    // 21 the person has an empty picture, but its position, shot point and angle are up to date.
    if (mode != 2 && h->class_ >= 1 && h->class_ <= MaxClasses && h->nation <= 3 && h->sex >= 1 && h->sex <= 2 &&
        h->activity != 21) {
        // An empty slot is loaded when the first such person has to be drawn. If the slot still
        // holds no set after that, the placeholder figure stands in for it.
        if (HumanBodySets[h->nation][h->class_][h->sex] == nullptr) LoadHumanSprites(h);
        if (!SlotLoaded(HumanBodySets[h->nation][h->class_][h->sex])) DrawHumanPlaceholder(h, pic, at);
        else if (h->dying != 0) DrawFall(h, pic);
        else if (IsAnimalClass(h->class_)) DrawAnimal(h, p, pic, at, stepping);
        else DrawPerson(h, p, pic, at, stepping);
    }
    return Finish(p, h);
}

// Draws an animal as one shadow and one body frame. It sets no shot point of its own, so the one
// from DrawHuman holds.
void TObjectPictures::DrawAnimal(tclovek* h, TPair& p, TRegPic* pic, TPoint32 at, bool stepping) {
    const tdefclass& c = tdefhuman.classes[h->class_];
    const TPicSet* body = SetOf(HumanBodySets[h->nation][h->class_][h->sex]);
    const TPicSet* shadow = SetOf(HumanBodyShadows[h->nation][h->class_][h->sex]);
    TAnimalPoseInput in;
    in.class_ = h->class_, in.activity = h->activity, in.elapsed = h->act_progress, in.duration = h->act_duration;
    in.facing = stepping ? p.start_dir : h->dir, in.end_dir = stepping ? p.end_dir : h->dir;
    in.parity = stepping && p.parity, in.variant = ViewPlayVariant(h), in.gait = ViewGait(h), in.turret = ViewTurret(h);
    const THumanPose pose = AnimalBodyPose(in);
    // The frames stand in blocks of anim_count, one block a direction: with 30 frames a block,
    // frame 5 in direction 2 is 5 + 30 * 2 = 65.
    const int32_t f = pose.frame + c.anim_count * Mod(pose.dir, 6);
    if (body == nullptr || f < 1 || f > body->Count()) return;
    const TObjectPalettes* own = ObjectPalettesOf(h);
    if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
    pic->AddPic(at.x, at.y, 32, body, static_cast<uint16_t>(f),
                PaletteOr(own ? own->body : nullptr, HumanBodyPalettes[h->nation][h->class_][h->sex]));
}

// Composes a person from shadow, body, carried box, head, ripples and shot flashes. The body frame
// is settled first, since the head, the shot point and the muzzle are placed by its anchors. The
// frame, the foot point and the depth must therefore be final before the first item is added.
void TObjectPictures::DrawPerson(tclovek* h, TPair& p, TRegPic* pic, TPoint32 at, bool stepping) {
    const tdefclass& c = tdefhuman.classes[h->class_];
    const TPicSet* body = SetOf(HumanBodySets[h->nation][h->class_][h->sex]);
    const TPicSet* shadow = SetOf(HumanBodyShadows[h->nation][h->class_][h->sex]);
    const THumanAnimRecord& r = HumanAnimRecord(h->class_, c.class_type, h->nation, h->sex, ViewAttackNumber(h));
    const tdefattack* attack = CurrentAttack(h);
    const int32_t shot_kind = attack != nullptr ? attack->anim[1] : 0;
    const bool aiming = ViewAiming(h);
    const bool mounted = ViewMounted(h);
    // A kind outside 1 to 4 or an empty load counts as carrying nothing. The value is also the
    // index into the box sets further down.
    const int32_t load = h->cargo_kind >= 1 && h->cargo_kind <= 4 && h->cargo_amount > 0 ? h->cargo_kind : 0;
    THumanPoseInput in;
    in.activity = h->activity, in.elapsed = h->act_progress, in.duration = h->act_duration;
    in.parity = stepping && p.parity, in.facing = h->dir, in.end_dir = stepping ? p.end_dir : h->dir;
    in.carrying = load != 0, in.mounted = mounted;
    // For activity 11 the variant comes from the view's play state, and for the rest from the
    // value AnimateHuman drew when the step began.
    in.variant = h->activity == 11 ? ViewPlayVariant(h) : p.variant;
    in.variant_flag = ViewPoseFlag(h);
    in.class_type5 = c.class_type == 5;
    in.aim_walk = aiming && shot_kind == 1;
    THumanPose pose = HumanBodyPose(r, in);
    // While the person is not moving, aiming replaces the body frame and direction. Either part of
    // the answer may be absent and then leaves the pose alone. The turret angle is taken over
    // regardless, because the flashes below and DrawnTurret have to follow the picture shown.
    if (!pose.moving && aiming) {
        const THumanAim a = HumanAimPose(r, shot_kind, ViewTurret(h), h->dir, ViewShotPhase(h), mounted);
        if (a.frame > 0) pose.frame = a.frame, pose.dir = a.dir;
        if (a.load_frame >= 0) pose.load_frame = a.load_frame;
        p.turret = a.turret;
    }
    // Stepped poses move from script step to script step.
    if (pose.stepped && stepping && h->act_duration > 0) {
        // This replaces the smooth point from StepPoint. The progress, counted here from 0, is
        // rounded to the steps of the animation script, so the feet shift together with the frames
        // and do not slide beneath a held one.
        const int32_t e = h->act_progress < 1 ? 1 : h->act_progress > h->act_duration ? h->act_duration : h->act_progress;
        const int32_t q = QuantiseAnimProgress(e - 1, h->act_duration, pose.script);
        at.x = p.from.x + (p.to.x - p.from.x) * q / h->act_duration;
        at.y = p.from.y + (p.to.y - p.from.y) * q / h->act_duration;
    }
    const int32_t f = HumanSetFrame(pose, c.anim_count);
    // A frame outside the set draws nothing.
    if (body == nullptr || f < 1 || f > body->Count()) return;
    int32_t depth = 32;
    // A sunk person stands 10 pixels lower with a depth smaller by 10. The change comes before any
    // item is added, so body, box, head and shot point sink together.
    if (ViewSunk(h)) at.y += 10, depth = 22;
    const TObjectPalettes* own = ObjectPalettesOf(h);
    const uint16_t* pal = PaletteOr(own ? own->body : nullptr, HumanBodyPalettes[h->nation][h->class_][h->sex]);
    const int32_t d = Mod(pose.dir, 6);
    if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(at.x, at.y, depth, shadow, static_cast<uint16_t>(f), nullptr);
    pic->AddPic(at.x, at.y, depth, body, static_cast<uint16_t>(f), pal);
    if (const int32_t k = CarriedBoxKind(h->nation, h->sex); load != 0 && k >= 0) {
        // Box frames come in blocks of 18 a direction: direction 2 with load frame 4 is frame 40.
        const int32_t g = 18 * d + pose.load_frame;
        const TPicSet* ls = SetOf(BoxShadows[k][load]);
        const TPicSet* lb = SetOf(BoxSets[k][load]);
        if (ls != nullptr && g >= 1 && g <= ls->Count()) pic->AddPic(at.x, at.y, depth, ls, static_cast<uint16_t>(g), nullptr);
        if (lb != nullptr && g >= 1 && g <= lb->Count())
            pic->AddPic(at.x, at.y, depth, lb, static_cast<uint16_t>(g), PaletteOr(nullptr, BoxPalettes[k][load]));
    }
    int32_t ax, ay, az;
    // Without the head anchor the drawing ends here with the body and any box. The shot point
    // stays the rough one from DrawHuman, and no flash appears.
    if (!FrameAnchor(body, f, 0, ax, ay, az)) return;
    const int32_t head_kind = HeadKind(h);
    const TPicSet* head = SetOf(HeadSets[h->sex][head_kind]);
    // Head frames go by angle, six to each body direction, so direction 2 takes frame 13. Mounted
    // heads follow in the next 36 frames, which makes it 49.
    const int32_t hf = 6 * d + 1 + (mounted ? 36 : 0);
    if (head != nullptr && hf <= head->Count())
        pic->AddPic(at.x + ax, at.y + ay, az + depth, head, static_cast<uint16_t>(hf),
                    PaletteOr(own ? own->head : nullptr, HeadPalettes[h->sex][head_kind]));
    // Standing in water: ripples around the feet, drawn against the depth only.
    if (const uint8_t w = GetTerrainDepthAt(at.x, at.y); (w & 0x80) != 0) {
        const TPicSet* ripple = SetOf(PersonRippleSet);
        // The top bit says that there is water, and the lower seven bits are its depth. A value of
        // 0x85 means depth 5: the ripple lies 5 pixels higher and, for a person at depth 32, gets
        // -(5 + 32 + 3) = -40.
        const int32_t lw = w & 0x7F;
        if (ripple != nullptr && ripple->Count() > 0)
            pic->AddPic(at.x, at.y - lw, -(lw + depth + 3), ripple, static_cast<uint16_t>(GameTick / 5 % ripple->Count() + 1),
                        nullptr);
    }
    if (FrameAnchor(body, f, 1, ax, ay, az)) p.shot = {at.x + ax, at.y + ay, az + depth};
    // Besides having a target, a person in activity 0 or 9 whose aim is still held counts as
    // firing, so the flash does not vanish as soon as the target is gone.
    const bool firing = ViewAttackTarget(h) != 0 || ((h->activity == 0 || h->activity == 9) && ViewAimHold(h) > 0);
    if (!firing || attack == nullptr) return;
    const int32_t phase = ViewShotPhase(h);
    int32_t mx, my, mz;
    // Attacks of animation kind 4 get an additional flash from set 4 at the body's third anchor.
    // The ordinary flash at the shot point is added after it in any case.
    if (attack->anim[1] == 4 && FrameAnchor(body, f, 2, mx, my, mz)) {
        const TPicSet* muzzle = SetOf(FireKindSets[4]);
        const int32_t e = MuzzleFlashFrame(p.turret, phase);
        if (muzzle != nullptr && e >= 1 && e <= muzzle->Count())
            pic->AddPic(at.x + mx, at.y + my, -(mz + depth), muzzle, static_cast<uint16_t>(e), nullptr);
    }
    AddShotFlash(pic, p.shot.x, p.shot.y, attack->anim[2], phase, p.turret, attack->anim[1], p.shot.z);
}

// The angle the object was last drawn with, which for an aiming person can differ from the one the
// view computes. Without a pair the view's angle is the answer, and 0 is given as long as no pair
// exists at all.
int32_t TObjectPictures::DrawnTurret(const tjednotka* o) const {
    if (impl_ == nullptr || o == nullptr) return 0;
    const TPair* p = impl_->Find(PairKey(o));
    return p == nullptr ? ViewTurret(o) : p->turret;
}

namespace {

// Tells whether somebody works the weapon. Among buildings just class 32 needs an occupant. A
// vehicle needs its driver with control 1 and its controller with control 2; anything else counts
// as manned.
bool IsWeaponManned(const tjednotka* o) {
    if (const tbuilding* b = AsBuilding(const_cast<tjednotka*>(o)); b != nullptr)
        return b->btype < 1 || b->btype > MaxBuildings || tdefbuildings.buildings[b->btype].building_class != 32 ||
               b->occupant_count > 0;
    if (const tvehicle* v = AsVehicle(const_cast<tjednotka*>(o)); v != nullptr) {
        if (v->control == 1) return v->driver != nullptr;
        if (v->control == 2) return v->controller != nullptr;
    }
    return true;
}

} // namespace

// Adds a weapon at the point its carrier offers, and with it the recoil, the flashes and the shot
// point. Hulls, their parts and building turrets share it. The caller sets a fallback shot point
// beforehand, because several paths return without setting one.
void TObjectPictures::DrawWeapon(TRegPic* pic, TPair& p, int32_t x, int32_t y, int32_t offset,
                                 const uint16_t* palette, int32_t body_frame, int32_t body_angle, int32_t chassis,
                                 int32_t weapon, tjednotka* o, int32_t depth, bool building) {
    // Stamped before any return, so UpdateObjectScreenPos leaves the point of a carrier drawn in
    // the last 15 ticks alone, even when no weapon picture comes of it.
    p.shot_tick = GameTick;
    if (weapon <= 1 || weapon > MaxWeapons) return;
    const tdefweapon& w = tdefvehicles.weapons[weapon];
    TWeaponFrameInput in;
    in.rotate_type = w.rotate_type, in.building = building, in.body_angle = body_angle, in.turret = ViewTurret(o);
    in.body_frame = body_frame, in.offset = offset, in.discharge = w.discharge, in.shot_phase = ViewShotPhase(o);
    in.frame_counter = ViewFrameCounter, in.tick = GameTick, in.manned = IsWeaponManned(o);
    const TWeaponFrame wf = WeaponFrame(in);
    int32_t n = wf.frame;
    // Such a weapon has a sprite set of its own for every chassis it is mounted on. It is added
    // without flashes and leaves the shot point to the caller.
    if (w.modify_chassis) {
        const TPicSet* cs = chassis >= 0 && chassis <= MaxChassis ? SetOf(ChassisWeaponSets[weapon][chassis]) : nullptr;
        if (cs != nullptr && n >= 1 && n <= cs->Count()) pic->AddPic(x, y, depth, cs, static_cast<uint16_t>(n), palette);
        return;
    }
    const TPicSet* set = SetOf(WeaponSets[weapon]);
    if (set == nullptr) return;
    if (weapon == 13) y += 40, depth -= 40;
    // Three blocks of 72 frames take turns, eight ticks each: at tick 17 the block is 2 and the
    // frame moves on by 144.
    if (weapon == 49) n += 72 * ((GameTick / 8) % 3);
    if (n < 1 || n > set->Count()) return;
    if (weapon == 8 || weapon == 48) {
        DrawLauncher(pic, p, x, y, palette, building ? ViewTurret(o) : body_angle, weapon, o, depth, set, n);
        return;
    }
    const bool flashes = w.has_attack && w.attack.anim[0] > 0;
    int32_t rx = 0, ry = 0;
    // The recoil moves the weapon's picture alone. The anchors below are added to the unmoved
    // point, so the shot point and the flashes don't jump with it.
    if (flashes && in.shot_phase == 1 && w.attack.anim[1] == 2) RecoilOffset(wf.angle, rx, ry);
    pic->AddPic(x + rx, y + ry, depth, set, static_cast<uint16_t>(n), palette);
    TFlashPoint a1{0, 0, 0}, a2{0, 0, 0};
    FrameAnchor(set, n, 0, a1.x, a1.y, a1.z);
    FrameAnchor(set, n, 1, a2.x, a2.y, a2.z);
    p.shot = {x + a1.x, y + a1.y, depth + a1.z};
    if (!flashes || in.shot_phase == 0) return;
    // Done after the shot point is set, so just the flash wanders: it visits six anchors, changing
    // every second view frame. Counter 7 gives 7 / 2 = 3, the anchor of index 3, while the shot
    // still leaves from the first.
    if (w.discharge == 3) FrameAnchor(set, n, static_cast<int32_t>((ViewFrameCounter / 2) % 6), a1.x, a1.y, a1.z);
    TFlashPoint pts[3];
    const int32_t count = WeaponFlashPoints(w.attack.anim[0], a1, a2, pts);
    for (int32_t k = 0; k < count; ++k)
        AddShotFlash(pic, x + pts[k].x, y + pts[k].y, w.attack.anim[2], in.shot_phase, wf.angle, w.attack.anim[1],
                     depth + pts[k].z);
}

// Draws a launcher, which has no recoil or flashes but an extra part shown during activity 55. The
// first anchor of its frame is the shot point and the second carries that part.
void TObjectPictures::DrawLauncher(TRegPic* pic, TPair& p, int32_t x, int32_t y, const uint16_t* palette,
                                   int32_t angle, int32_t weapon, const tjednotka* o, int32_t depth, const TPicSet* set,
                                   int32_t n) {
    TFlashPoint a1{0, 0, 0}, a2{0, 0, 0};
    FrameAnchor(set, n, 0, a1.x, a1.y, a1.z);
    FrameAnchor(set, n, 1, a2.x, a2.y, a2.z);
    p.shot = {x + a1.x, y + a1.y, depth + a1.z};
    pic->AddPic(x, y, depth, set, static_cast<uint16_t>(n), palette);
    if (o->activity != 55) return;
    // Launching: the extra part (the pictures of weapon 15 or 55) at the
    // second anchor, flickering once a fifth of the launch has passed.
    const TPicSet* extra = SetOf(WeaponSets[weapon == 8 ? 15 : 55]);
    // With a duration of 50 the flicker starts at progress 11, and the two pictures then change
    // every four ticks. Each has one frame for six angle steps: angle 20 in the second picture is
    // 20 / 6 + 6 + 1 = 10.
    const int32_t w = o->act_duration / 5 < o->act_progress ? (GameTick / 4) % 2 : 0;
    AddIf(pic, x + a2.x, y + a2.y, -depth - a2.z, extra, Mod(angle, 36) / 6 + 6 * w + 1, palette);
}

namespace {

// The phase 0-2 of a vehicle's wheels or tracks through its step.
int32_t WheelPhase(const tvehicle* v, int32_t elapsed, int32_t duration) {
    // The duration must not be zero; DrawVehicle raises it to at least 1 before it calls this.
    const double r = static_cast<double>(elapsed) / duration;
    const int32_t a = v->activity;
    const auto at = [&](double n) { return static_cast<int32_t>(std::nearbyint(r * n)) % 3; };
    // Nine changes of phase make one hex, which is three full rounds. Progress 3 of 12 gives 2.25,
    // rounded to 2, so phase 2. Driving backwards takes 2 minus that value, so the wheels run
    // through the same phases in reverse.
    if ((a >= 1 && a <= 3) || a == 11 || a == 39) return at(9);
    if ((a >= 4 && a <= 6) || a == 40) return 2 - at(9);
    if (a == 25 || a == 51) return at(v->size == 3 ? 27 : 36);
    return 0;
}

// A part animated by its (type, period): 1 still, 2 and 3 cycling two or
// three frame blocks of 72.
int32_t CycledFrame(int32_t f, int32_t type, int32_t period, int32_t c) {
    // A period below 1 would divide by zero and is taken as 1. As an example, type 3 with period 4
    // and counter 9 is in block 9 / 4 = 2 and adds 144 to the frame.
    if (period < 1) period = 1;
    if (type == 2) return f + 72 * ((c / period) % 2);
    if (type == 3) return f + 72 * ((c / period) % 3);
    return f;
}

} // namespace

// Adds wheels, the driver's head, the engine and the control part to a hull already placed by
// DrawVehicle. The point, the base depth and the chassis frame must be final by then, since each
// part is positioned from them.
void TObjectPictures::DrawVehicleParts(tvehicle* v, TPair& p, TRegPic* pic, TPoint32 at, int32_t f, int32_t angle,
                                       int32_t head_angle, int32_t elapsed, int32_t duration, int32_t base,
                                       int32_t special, uint8_t wheel_drop) {
    const tdefchassis& cd = tdefvehicles.chassis[v->chassis];
    const TPicSet* chassis = SetOf(ChassisSets[v->chassis]);
    const TObjectPalettes* own = ObjectPalettesOf(v);
    int32_t ax, ay, az;
    // Wheels and tracks at the chassis frame's wheel anchors, each less its
    // own frame's anchor.
    const int32_t phase = WheelPhase(v, elapsed, duration);
    const bool running = v->activity != 0;
    for (int32_t n = 0; n < cd.wheel_count && n < 6; ++n) {
        const int32_t wk = cd.wheels[n];
        // The wheel anchors begin at index 2 of the chassis frame, after the head's and the
        // weapon's. A wheel without an anchor is left out, as it would otherwise appear at the
        // hull's origin.
        if (wk < 1 || wk > MaxWheels || !FrameAnchor(chassis, f, 2 + n, ax, ay, az)) continue;
        if (ZeroAnchor(ax, ay, az)) LogZeroAnchor("kulicka pro kolecka: ", chassis, f);
        // Bit n lowers wheel n by one pixel over a bump, independently of the others.
        if ((wheel_drop >> n) & 1) ++ay;
        const TPicSet* wheel = SetOf(WheelSets[wk]);
        int32_t wf = f;
        // Kind 1 has 36 frames a phase and follows the body angle, so angle 10 in phase 2 is frame
        // 83. Kind 2 has 72 a phase and follows the chassis frame, tilt included. Kind 3 takes the
        // frame DrawVehicle worked out for special wheels. Kind 4 spins with the view's frames
        // while the vehicle has an activity.
        switch (tdefvehicles.wheels[wk].wheel_kind) {
        case 1: wf = angle + 1 + 36 * phase; break;
        case 2: wf = f + 72 * phase; break;
        case 3: wf = special; break;
        case 4: wf = running ? f + 72 * static_cast<int32_t>(ViewFrameCounter % 3) : f; break;
        default: break;
        }
        int32_t wx = 0, wy = 0, wz = 0;
        FrameAnchor(wheel, wf, 0, wx, wy, wz);
        if (wheel != nullptr && wf >= 1 && wf <= wheel->Count() && ZeroAnchor(wx, wy, wz))
            LogZeroAnchor("kulicka kolecka: ", wheel, wf);
        // Taking away the wheel's own anchor puts that point of the wheel exactly on the chassis
        // anchor, whatever the size of the sprite.
        AddIf(pic, at.x + ax - wx, at.y + ay - wy, base + az - wz, wheel, wf, PaletteColours(WheelPalettes[wk]));
    }
    // The driver's head at its own angle.
    if (v->control == 1 && v->driver != nullptr && FrameAnchor(chassis, f, 0, ax, ay, az)) {
        if (ZeroAnchor(ax, ay, az)) LogZeroAnchor("kulicka pro hlavicku: ", chassis, f);
        if (const tclovek* d = AsHuman(v->driver); d != nullptr && d->sex >= 1 && d->sex <= 2) {
            const int32_t hk = HeadKind(d);
            const TObjectPalettes* dp = ObjectPalettesOf(d);
            AddIf(pic, at.x + ax, at.y + ay, base + az, SetOf(HeadSets[d->sex][hk]), Mod(head_angle, 36) + 1,
                  PaletteOr(dp ? dp->head : nullptr, HeadPalettes[d->sex][hk]));
        }
    }
    // Engine and control parts by their animation pair.
    if (v->engine >= 1 && v->engine <= MaxEngines) {
        const int32_t e = v->engine - 1;
        // The object's number goes into the counter, so that vehicles of one type standing side by
        // side do not all animate in step.
        const int32_t c = GameTick + v->number + v->engine;
        // One combination of chassis, weapon and engine takes the second block of frames for good.
        // The chassis has animation pairs for the first three engines; a later one keeps the plain
        // frame.
        int32_t ef = (v->chassis == 2 || v->chassis == 3) && v->weapon == 12 && v->engine == 2
                         ? f + 72
                         : e < 3 ? CycledFrame(f, cd.anim_engine_x[e], cd.anim_engine_y[e], c) : f;
        AddIf(pic, at.x, at.y, base, SetOf(EngineSets[v->chassis][v->engine]), ef,
              PaletteOr(own ? own->engine : nullptr, EnginePalettes[v->chassis][v->engine]));
    }
    if (v->control >= 1 && v->control <= MaxControls) {
        const int32_t k = v->control - 1;
        const int32_t c = GameTick + v->number + v->chassis;
        const int32_t type = cd.anim_control_x[k], period = cd.anim_control_y[k] > 0 ? cd.anim_control_y[k] : 1;
        const TPicSet* cs = SetOf(ControlSets[v->chassis][v->control]);
        const uint16_t* cpal = PaletteOr(own ? own->control : nullptr, ControlPalettes[v->chassis][v->control]);
        // Type 36 is a part that turns all the way round at the chassis anchor of index 8. The
        // other types stay at the hull's point and cycle through frame blocks.
        if (type == 36) {
            FrameAnchor(chassis, f, 8, ax, ay, az);
            // A remote part turns only while its operator's link is live.
            const bool turning = v->control != 2 || (v->controller != nullptr && IsRemoteOperator(v->controller));
            // The frame runs downward and stays within 1 to 36: ten periods at body angle 30 give
            // 40 % 36 = 4 and so frame 32. Without a live link the part rests at frame 1.
            AddIf(pic, at.x + ax, at.y + ay, base + az, cs, turning ? 36 - ((c / period + angle) % 36) : 1, cpal);
        } else {
            AddIf(pic, at.x, at.y, base, cs, CycledFrame(f, type, period, c), cpal);
        }
        // A remote cabin on the chassis of nation 2.
        if (v->control == 2 && cd.nation == 2)
            AddIf(pic, at.x, at.y, base, SetOf(ControlSets[v->chassis][1]), f, PaletteColours(ControlPalettes[v->chassis][1]));
    }
    (void)p;
}

// Draws a mount and its rider as a chain of anchors: the saddle's frame places the rider, and the
// rider's frame places the head and the shot point. A missing link ends the chain, and the shot
// point keeps the last value it was given.
void TObjectPictures::DrawMount(tvehicle* v, TPair& p, TRegPic* pic, TPoint32 at, bool stepping, int32_t elapsed,
                                int32_t duration) {
    const TPicSet* body = SetOf(ChassisSets[v->chassis]);
    const TPicSet* shadow = SetOf(ChassisShadows[v->chassis]);
    const TObjectPalettes* own = ObjectPalettesOf(v);
    const uint16_t* pal = PaletteOr(own ? own->chassis : nullptr, ChassisPalettes[v->chassis]);
    if (v->dying != 0) {
        // Falling: at the hex one step back along its last step.
        if (v->dying < 0) return;
        // As with a falling person, the fall is shown on the hex opposite to the last move,
        // counted from where the record stands now.
        const int32_t back = Mod(v->move_dir + 3, 6);
        const TPoint32 fall = HexToScreen(v->x + kStepDx[back], v->y + kStepDy[back]);
        const int32_t f = MountFallFrame(v->dying) + 89 * Mod(v->dir, 6);
        AddIf(pic, fall.x, fall.y, 32, shadow, f, nullptr);
        AddIf(pic, fall.x, fall.y, 32, body, f, pal);
        return;
    }
    const THumanPose pose = MountPose(v->activity, ViewPlayVariant(v), stepping && p.parity,
                                      stepping ? p.start_dir : v->dir, elapsed, duration);
    // The mount has 89 frames a direction, so frame 5 in direction 2 is 183. Shadow, body and
    // saddle share this numbering.
    const int32_t f = pose.frame + 89 * Mod(pose.dir, 6);
    AddIf(pic, at.x, at.y, 32, shadow, f, nullptr);
    AddIf(pic, at.x, at.y, 32, body, f, pal);
    p.shot = {at.x, at.y - 40, 72};
    // The rider in its saddle, turning with its own aim.
    const tclovek* rider = v->driver != nullptr ? AsHuman(v->driver) : nullptr;
    if (rider == nullptr || v->control < 1 || v->control > MaxControls) return;
    const TPicSet* saddle = SetOf(ControlSets[v->chassis][v->control]);
    AddIf(pic, at.x, at.y, 34, saddle, f, PaletteOr(own ? own->control : nullptr, ControlPalettes[v->chassis][v->control]));
    int32_t rx, ry, rz;
    if (!FrameAnchor(saddle, f, 0, rx, ry, rz)) return;
    const int32_t t = Mod(ViewTurret(rider), 36);
    const bool aiming = ViewAiming(rider);
    // Six directions of 89 frames take up 534 frames of the body set, and the rider comes after
    // them: 535 to 570 for the angles 0 to 35 at rest, 571 to 606 when aiming.
    const int32_t rf = t + (aiming ? 571 : 535);
    AddIf(pic, at.x + rx, at.y + ry, rz + 34, body, rf, pal);
    int32_t hx, hy, hz;
    if (rider->sex >= 1 && rider->sex <= 2 && FrameAnchor(body, rf, 0, hx, hy, hz)) {
        const int32_t hk = HeadKind(rider);
        const TObjectPalettes* rp = ObjectPalettesOf(rider);
        AddIf(pic, at.x + rx + hx, at.y + ry + hy, rz + hz + 34, SetOf(HeadSets[rider->sex][hk]), t + 1,
              PaletteOr(rp ? rp->head : nullptr, HeadPalettes[rider->sex][hk]));
    }
    int32_t sx, sy, sz;
    if (FrameAnchor(body, rf, 1, sx, sy, sz)) p.shot = {at.x + rx + sx, at.y + ry + sy, rz + sz + 34};
    if (aiming && rider->class_ >= 1 && rider->class_ <= MaxClasses)
        if (const tdefattack* a = CurrentAttack(rider); a != nullptr)
            AddShotFlash(pic, p.shot.x, p.shot.y, a->anim[2], ViewShotPhase(rider), t, a->anim[1], p.shot.z);
}

// Draws a hull that carries a main weapon and up to eight parts with guns of their own. The main
// weapon uses the hull's pair and every part its own, so that each gun keeps its separate shot
// point.
void TObjectPictures::DrawPlatformVehicle(tvehicle* v, TPair& p, TRegPic* pic, TPoint32 at, int32_t angle,
                                          int32_t elapsed, int32_t duration) {
    const TPicSet* chassis = SetOf(ChassisSets[v->chassis]);
    const TObjectPalettes* own = ObjectPalettesOf(v);
    // The hull stands five pixels above its shadow, rising to it while it
    // is assembled (activity 57).
    const int32_t lift = v->activity == 57 ? 5 * elapsed / duration : 5;
    const int32_t n = angle + 1;
    AddIf(pic, at.x, at.y, 34, SetOf(ChassisShadows[v->chassis]), n, nullptr);
    AddIf(pic, at.x, at.y - lift, lift + 32, chassis, n, PaletteOr(own ? own->chassis : nullptr, ChassisPalettes[v->chassis]));
    int32_t ax, ay, az;
    FrameAnchor(chassis, n, 0, ax, ay, az);
    p.shot = {at.x + ax, at.y - lift + ay, lift + 32 + az};
    DrawWeapon(pic, p, at.x + ax, at.y - lift + ay, 0, PaletteOr(own ? own->weapon : nullptr, WeaponPalettes[v->weapon]),
               n, angle, v->chassis, v->weapon, v, lift + 32 + az, false);
    // The parts: four on anchors 2-5, two on anchors 6 and 7, two on the
    // hull's own point. Each gun turns from the hull's angle by its part's
    // angle offset; the parts are off the map and have no pictures of their
    // own, but their guns keep their own shot points.
    for (int32_t i = 0; i < 8; ++i) {
        tvehicle* part = AsVehicle(v->parts[i]);
        if (part == nullptr || part->weapon < 1 || part->weapon > MaxWeapons) continue;
        ax = ay = az = 0;
        // FrameAnchor counts from 0, so part 0 reads index 1, the second anchor. The last two
        // parts skip the call and keep the zero offset.
        if (i < 6) FrameAnchor(chassis, n, i + 1, ax, ay, az);
        // A part is not drawn through DrawVehicle, which loads the sprites for other vehicles, so
        // its weapon set is loaded here when it is first needed.
        if (WeaponSets[part->weapon] == nullptr) LoadVehicleSprites(part);
        const TObjectPalettes* pp = ObjectPalettesOf(part);
        // The offset is added to the hull's angle and wrapped: a hull at 30 with a part offset of
        // 18 gives angle 12. Asking for the part's pair may enlarge the table, but the hull's pair
        // stays where it is.
        DrawWeapon(pic, PairOf(part, "clovek "), at.x + ax, at.y - lift + ay, 0,
                   PaletteOr(pp ? pp->weapon : nullptr, WeaponPalettes[part->weapon]), n, Mod(angle + part->specs[0], 36),
                   v->chassis, part->weapon, part, lift + 32 + az, false);
    }
}

// Works out position, angle and tilt of a vehicle, then leaves the drawing to the branch for
// mounts, for platforms or for ordinary chassis. The position and the shot point are set before
// the view test, so they stay right for vehicles that are out of sight.
TRegPic* TObjectPictures::DrawVehicle(tvehicle* v, int32_t mode) {
    TPair& p = PairOf(v, "clovek ");
    TRegPic* pic = Begin(p, mode);
    pic->zDrawMode = 1;
    // A step not yet animated is drawn where the vehicle stands.
    const bool stepping = p.step_activity == v->activity;
    int32_t s, e;
    VehicleStepAngles(stepping ? p.start_dir : v->dir, stepping ? p.end_dir : v->dir, s, e);
    // A duration of at least 1 and a progress within it let the helpers below divide and
    // interpolate without checks of their own.
    const int32_t duration = v->act_duration > 0 ? v->act_duration : 1;
    const int32_t elapsed = v->act_progress < 0 ? 0 : v->act_progress > duration ? duration : v->act_progress;
    TPoint32 at = StepPoint(p, v, stepping && v->activity != 0);
    // A vehicle of attack kind 12 rams only half a hex forward (39) and back (40).
    if (stepping && v->attack_kind == 12 && (v->activity == 39 || v->activity == 40)) {
        // The ram and the return meet in the middle. With duration 10 activity 39 runs from 0 to
        // 10 twentieths of the way out. Activity 40, whose path starts at the far hex, runs from
        // 10 to 20 twentieths and ends at home.
        const int32_t num = v->activity == 39 ? elapsed : elapsed + duration;
        at.x = p.from.x + (p.to.x - p.from.x) * num / (2 * duration);
        at.y = p.from.y + (p.to.y - p.from.y) * num / (2 * duration);
    }
    p.at = at, p.drawn = true;
    const int32_t angle = stepping ? VehicleBodyAngle(v->activity, s, e, elapsed, duration) : Mod(6 * v->dir, 36);
    // The driver looks ahead: his head turns to the end angle in the first half of the step.
    const int32_t head_angle = stepping ? VehicleHeadAngle(s, e, elapsed, duration) : angle;
    const TVehicleBump bump =
        VehicleBump(v->movement, VehicleBumpEntry(VehicleBumpIndex(v->activity, elapsed, duration, p.bump)),
                    VehicleTiltNow(p.start_tilt, p.end_tilt, elapsed, duration, stepping && v->activity != 0));
    const int32_t tilt = bump.tilt;
    p.shot = {at.x, at.y, 52};
    // A margin of 400 pixels on every side, so that a vehicle whose hex is off the view is still
    // drawn while its sprites may reach into it.
    const TRect cull{at.x - 400, at.y - 400, at.x + 400, at.y + 400};
    if (v->vtype == 3 && v->chassis >= 1 && v->chassis <= MaxChassis && RectInView(cull)) {
        if (ChassisSets[v->chassis] == nullptr) LoadVehicleSprites(v);
        DrawMount(v, p, pic, at, stepping, elapsed, duration);
    } else if (v->vtype == 2 && v->chassis >= 1 && v->chassis <= MaxChassis && RectInView(cull)) {
        if (ChassisSets[v->chassis] == nullptr) LoadVehicleSprites(v);
        DrawPlatformVehicle(v, p, pic, at, angle, elapsed, duration);
    } else if (v->chassis >= 1 && v->chassis <= MaxChassis && RectInView(cull)) {
        if (ChassisSets[v->chassis] == nullptr) LoadVehicleSprites(v);
        const TObjectPalettes* own = ObjectPalettesOf(v);
        const TPicSet* chassis = SetOf(ChassisSets[v->chassis]);
        const TPicSet* shadow = SetOf(ChassisShadows[v->chassis]);
        // The tilted frame when the set holds it, else the frame of the angle.
        int32_t f = ChassisFrame(angle, tilt);
        // A set without tilted frames falls back to the flat frame of the angle. A set of fewer
        // than 36 frames always goes by its shared angles, even if the computed frame happens to
        // exist in it.
        if (chassis != nullptr && f > chassis->Count()) f = AngleFrame(chassis, angle);
        if (chassis != nullptr && chassis->Count() < 36) f = AngleFrame(chassis, angle);
        int32_t base = 34;
        // Special wheels and tracks: the wheel frame of their state; the
        // body stands as much higher as the first wheel's anchor rises from
        // its plain frame to that one.
        int32_t special = f;
        if (v->movement == 5 || v->movement == 6) {
            const tdefchassis& cd = tdefvehicles.chassis[v->chassis];
            special = SpecialWheelFrame(SpecialWheelState(v->movement, v->activity, elapsed, duration), v->activity,
                                        elapsed, duration, WheelPhase(v, elapsed, duration), f, angle);
            const int32_t wk = cd.wheel_count > 0 ? cd.wheels[0] : 0;
            const TPicSet* wheel = wk >= 1 && wk <= MaxWheels ? SetOf(WheelSets[wk]) : nullptr;
            int32_t ux, uy, uz, gx, gy, gz;
            if (FrameAnchor(wheel, special, 0, ux, uy, uz) && FrameAnchor(wheel, f, 0, gx, gy, gz)) {
                // Body and wheels move together, because the wheels are placed later from this
                // same point. If either anchor can't be read the body stays as it is.
                at.x += ux - gx, at.y += uy - gy;
                base += uz - gz + 1;
            }
        }
        if (chassis != nullptr && f >= 1) {
            // A hovering vehicle floats above its shadow.
            const int32_t lift = v->movement == 7 ? HoverHeight(v->activity, v->anim3, elapsed, duration) : 0;
            TPoint32 sh = at;
            int32_t sh_depth = base + 2;
            if (v->movement == 7) {
                // With a lift of 20 the shadow shifts 6 pixels right and 2 up and gets 30 more
                // depth, while the body rises 20 pixels and gains 10 depth. The shadow's point was
                // copied before, so it does not rise with the hull. The parts added afterwards do.
                sh.x += static_cast<int32_t>(std::nearbyint(0.3 * lift));
                sh.y += static_cast<int32_t>(std::nearbyint(-0.1 * lift));
                sh_depth = static_cast<int32_t>(std::nearbyint(1.5 * lift)) + base + 2;
                at.y -= lift;
                base += lift / 2;
            }
            if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(sh.x, sh.y, sh_depth, shadow, static_cast<uint16_t>(f), nullptr);
            pic->AddPic(at.x, at.y, base, chassis, static_cast<uint16_t>(f),
                        PaletteOr(own ? own->chassis : nullptr, ChassisPalettes[v->chassis]));
            DrawVehicleParts(v, p, pic, at, f, angle, head_angle, elapsed, duration, base, special, bump.wheel_drop);
            int32_t ax, ay, az;
            FrameAnchor(chassis, f, 1, ax, ay, az);
            // A vehicle with no weapon, or with one whose pictures are made for the chassis, needs
            // no weapon anchor, so its absence is not logged.
            const bool own_picture = v->weapon == 0 || (v->weapon <= MaxWeapons && tdefvehicles.weapons[v->weapon].modify_chassis);
            if (ZeroAnchor(ax, ay, az)) {
                if (!own_picture) LogZeroAnchor("kulicka pro zbran: ", chassis, f);
                // A chassis without a weapon point carries its weapon at its head point.
                FrameAnchor(chassis, f, 0, ax, ay, az);
            }
            p.shot = {at.x + ax, at.y + ay, base + az};
            if (v->wenna_flag != 0)
                if (const TPicSet* flag = SetOf(FlagSets[2]); flag != nullptr && angle + 1 <= flag->Count())
                    pic->AddPic(at.x + ax, at.y + ay, base + az, flag, static_cast<uint16_t>(angle + 1),
                                PaletteColours(FlagPalettes[2]));
            const uint16_t* wpal = PaletteOr(own ? own->weapon : nullptr, WeaponPalettes[v->weapon]);
            if (v->weapon >= 1 && v->weapon <= MaxWeapons && tdefvehicles.weapons[v->weapon].rotate_type == 0) {
                // A weapon without a rotation type turns with the body.
                const TPicSet* weapon = SetOf(WeaponSets[v->weapon]);
                const int32_t wf = AngleFrame(weapon, angle);
                if (wf >= 1) pic->AddPic(at.x + ax, at.y + ay, base + az, weapon, static_cast<uint16_t>(wf), wpal);
            } else {
                // Weapon 13 bobs and swings while it works (activities 19, 20).
                int32_t bob = 0, swing = 0;
                if (v->weapon == 13 && (v->activity == 19 || v->activity == 20)) {
                    // Both swings run up and back down. The bob goes from 0 to 19 and back in 80
                    // ticks. The turn goes -2, -1, 0, 1, 1, 0, -1, -2 in 64 ticks. As the periods
                    // differ, the movement takes longer to repeat.
                    const int32_t b = (GameTick / 2) % 40, k = (GameTick / 8) % 8;
                    bob = b < 20 ? b : 39 - b;
                    swing = (k < 4 ? k : 7 - k) - 2;
                }
                // The weapon is drawn higher by the bob and gets the same amount of extra depth.
                DrawWeapon(pic, p, at.x + ax, at.y + ay - bob, swing, wpal, f, angle, v->chassis, v->weapon, v,
                           base + az + bob, false);
            }
        }
    }
    // A vehicle not shown still publishes its shot point.
    if (mode == 2) pic->Clear();
    // The comparison comes after the emptying for mode 2, so a vehicle that has just gone out of
    // sight has its old area repainted.
    return Finish(p, v);
}

// Adds the animated items of one building part in the given picture state. The list is read in
// order: some conditions skip a single item, while a missing set or an unknown picture number ends
// the whole list.
void TObjectPictures::DrawBuildingAnimItems(tbuilding* b, int32_t kind, int32_t dir, TPair& p, TRegPic* pic,
                                            TPoint32 at, int32_t state, bool working) {
    const tdefbuilding& d = tdefbuildings.buildings[kind];
    if (state < 0 || state >= d.anim_part_count || state >= MaxAnimParts) return;
    const tbuildanimpart* part = d.anim_parts[state].get();
    if (part == nullptr) return;
    const int32_t nation = b->nation <= MaxBuildingNations ? b->nation : 0;
    const TObjectPalettes* own = ObjectPalettesOf(b);
    const int32_t t = GameTick;
    for (const tbuildanimframe& item : part->facings[Mod(dir, 6)].frames) {
        // Negative numbers -1 to -3 are the building's own animation sets, so -2 means set 2 of
        // its kind and nation. Numbers from 0 up are effect sets shared between buildings, which
        // are added without a palette.
        const int32_t si = item.frame_picture();
        const TPicSet* set = nullptr;
        const uint16_t* pal = nullptr;
        bool own_set = si < 0;
        if (si >= -3 && si <= -1) {
            set = SetOf(BuildingAnimSets[kind][nation][-si]);
            const tspritepal* sp = BuildingAnimPalettes[kind][nation][-si];
            // The building's own recoloured palette replaces the common one for this set, if it
            // has been made.
            if (own != nullptr && own->anim[-si] != nullptr) sp = own->anim[-si];
            if (set == nullptr || sp == nullptr) break;
            pal = PaletteColours(sp);
        } else if (si >= 0 && si <= MaxBuildingEffects) {
            set = SetOf(BuildingEffectSets[si]);
            if (set == nullptr) break;
        } else {
            break;
        }
        int32_t depth;
        // Sets of kind Z stand at the building's depth. Other sets of the building itself are
        // passed over. Shared effects go by their kind: kind 1 gets a negated depth, kind 2 a
        // positive one, and both rise with the item's own offset.
        if (set->Kind == 'Z') depth = 32;
        else if (own_set) continue;
        else if (tdefbuildings.effects[si].effect_kind == 1) depth = -(item.dz() + 32);
        else if (tdefbuildings.effects[si].effect_kind == 2) depth = item.dz() + 32;
        else continue;
        const bool idle_item = item.conditional() != 0 && !working;
        // An effect that needs work ends the list while the building is idle. An item from the
        // building's own sets goes on instead and, in modes 0 and 1, rests at the start of its
        // cycle.
        if (idle_item && !own_set) break;
        const int32_t count = set->Count();
        const int32_t speed = item.duration() > 0 ? item.duration() : 1;
        // The number of ticks one run through the set takes. With 14 frames and speed 70 it is 14
        // * 350 / 70 = 70 ticks; tick 10 of the run shows frame 10 * 70 / 350 + 1 = 3, and tick 69
        // shows frame 14.
        const int32_t n = count * 350 / speed;
        const int32_t x = at.x + item.dx(), y = at.y + item.dy();
        int32_t f = 0;
        switch (item.mode()) {
        case 0: {
            // A run followed by a pause. During the pause the frame stays 0, which adds nothing. A
            // period that is not positive is treated as tick 0, since the remainder could not be
            // taken.
            const int32_t period = n + item.pause();
            const int32_t u = idle_item || period <= 0 ? 0 : Mod(t + item.phase(), period);
            if (u < n) f = u * speed / 350 + 1;
            break;
        }
        case 1: {
            // Forward, pause, backward, second pause. In the example of 14 frames and speed 70
            // with a pause of 20, the way back starts at tick 90 with frame 14 and reaches frame 1
            // at tick 159.
            const int32_t period = 2 * n + item.pause() + item.pause2();
            const int32_t u = idle_item || period <= 0 ? 0 : Mod(t + item.phase(), period);
            if (u < n) f = u * speed / 350 + 1;
            else if (u >= n + item.pause() && u < 2 * n + item.pause()) f = count - speed * (u - n - item.pause()) / 350;
            break;
        }
        case 2: {
            // The item is a turret: its frame follows the turret angle, and its first anchor
            // carries the weapon. That angle is also handed on as the weapon's body angle. An idle
            // turret points to angle 0.
            const int32_t v = idle_item ? 0 : Mod(ViewTurret(b), 36);
            f = v + 1;
            depth = set->Kind == 'Z' ? 32 : -1;
            if (f <= count) pic->AddPic(x, y, depth, set, static_cast<uint16_t>(f), pal);
            const int32_t weapon = b->turret_weapon;
            if (weapon != 0) {
                int32_t ax, ay, az;
                FrameAnchor(set, f, 0, ax, ay, az);
                p.shot = {x + ax, y + ay, az + 32};
                DrawWeapon(pic, p, x + ax, y + ay, 0,
                           PaletteOr(own ? own->main : nullptr, BuildingPalettes[kind][nation]), v + 1, v, 0,
                           weapon, b, az + 32, true);
            }
            // The gunner's head in the turret's second anchor.
            int32_t gx, gy, gz;
            if (b->occupant_count > 0 && b->occupants[0] != nullptr && FrameAnchor(set, f, 1, gx, gy, gz)) {
                if (const tclovek* g = AsHuman(b->occupants[0]); g != nullptr && g->sex >= 1 && g->sex <= 2) {
                    const int32_t hk = HeadKind(g);
                    const TPicSet* head = SetOf(HeadSets[g->sex][hk]);
                    const TObjectPalettes* gp = ObjectPalettesOf(g);
                    const int32_t hf = Mod(ViewTurret(b), 36) + 1;
                    if (head != nullptr && hf <= head->Count())
                        pic->AddPic(x + gx, y + gy, gz + 32, head, static_cast<uint16_t>(hf),
                                    PaletteOr(gp ? gp->head : nullptr, HeadPalettes[g->sex][hk]));
                }
            }
            // The turret has already added its picture, and going on to the common end of the loop
            // would add it a second time.
            continue;
        }
        default: break;
        }
        if (f >= 1 && f <= count) pic->AddPic(x, y, depth, set, static_cast<uint16_t>(f), pal);
    }
}

// Shows the shots of people inside buildings of class 4 and 5 at the firing slots of the
// building's picture. Occupants are not drawn themselves; the flash is all that is seen of them
// here.
void TObjectPictures::DrawOccupantShots(tbuilding* b, TRegPic* pic, TPoint32 at) {
    const int32_t cls = tdefbuildings.buildings[b->btype].building_class;
    if ((cls != 4 && cls != 5) || b->occupant_count == 0 || b->nation < 1 || b->nation > 3) return;
    // Maps class and nation to 0 to 5: class 4 of nation 1 is 0 + 2 - 2 = 0, and class 5 of nation
    // 3 is 1 + 6 - 2 = 5. The nation was checked just before for this reason.
    const int32_t variant = (cls == 4 ? 0 : 1) + 2 * b->nation - 2;
    const int32_t dir = Mod(b->dir, 6);
    // The slots are shared working state and are handed out anew for every drawing. Without this
    // those taken in an earlier drawing would count as occupied.
    ClearFiringSlots(variant, dir);
    // The occupants in the order of their numbers, so that the slots they
    // take never depend on where they sit in the list.
    std::vector<tclovek*> inside;
    // At most 16 occupants are read, and an entry counts only if the person's own record also says
    // it is inside this building.
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
        if (tclovek* h = AsHuman(b->occupants[i]); h != nullptr && h->inside == b) inside.push_back(h);
    std::sort(inside.begin(), inside.end(), [](const tclovek* l, const tclovek* r) { return l->number < r->number; });
    for (tclovek* h : inside) {
        const bool firing = ViewAttackTarget(h) != 0 || ((h->activity == 0 || h->activity == 9) && ViewAimHold(h) > 0);
        const tdefattack* attack = h->class_ >= 1 && h->class_ <= MaxClasses ? CurrentAttack(h) : nullptr;
        if (!firing || attack == nullptr) continue;
        const int32_t s = NearestFreeFiringSlot(variant, dir, ViewTurret(h));
        const TFiringSlot* slot = FiringSlotAt(variant, dir, s);
        // When the slots have run out this person shows no flash; the loop simply goes on.
        if (slot == nullptr) continue;
        AddShotFlash(pic, at.x + slot->x, at.y + slot->y, attack->anim[2], ViewShotPhase(h), ViewTurret(h), attack->anim[1],
                     112);
    }
}

// The pair is passed in from outside so that DrawFogObject can run the same drawing on pictures
// that are not the building's own.
TRegPic* TObjectPictures::DrawBuilding(tbuilding* b, int32_t mode) { return DrawBuildingIn(b, mode, PairOf(b, "budova ")); }

// Draws a building and its two extensions into one picture. Shadow, body and animation items are
// added part by part, with the main part first, and the flashes of the occupants follow it.
TRegPic* TObjectPictures::DrawBuildingIn(tbuilding* b, int32_t mode, TPair& p) {
    // Noted before anything else, even out of view, because the damage stages are chosen by
    // comparing the life with this value. The start value of -1 makes the first drawing take over
    // the present life.
    if (b->life > p.highest_life) p.highest_life = b->life;
    const int32_t highest = p.highest_life;
    TRegPic* pic = Begin(p, mode);
    pic->skipAlpha = 1;
    const TPoint32 at = HexToScreen(b->x, b->y);
    const int32_t nation = b->nation <= MaxBuildingNations ? b->nation : 0;
    // With the fog off every building is drawn as in mode 0, whatever mode was asked for. The
    // picture's own mode has to be corrected too, since Begin has already stored the old one.
    if (FogOffMode != 0) mode = 0, pic->paletteMode = 0;
    const TRect cull{at.x - 500, at.y - 500, at.x + 500, at.y + 500};
    // Off the view, or not shown: the shot leaves from the hex itself.
    p.shot = {at.x, at.y, 52};
    if ((mode == 0 || mode == 1) && b->btype >= 1 && b->btype <= MaxBuildings && RectInView(cull)) {
        p.shot = {at.x, at.y - 30, 62};
        if (BuildingSets[b->btype][nation] == nullptr) LoadUnitBuildingSprites(b);
        const TObjectPalettes* own = ObjectPalettesOf(b);
        // One part: the frame of the picture state its life, stage and work
        // choose, its shadow and its animation items.
        const auto part = [&](int32_t kind, int32_t dir, TPoint32 pos, const TBuildingStateFlags& flags) {
            const tdefbuilding& d = tdefbuildings.buildings[kind];
            const TPicSet* set = SetOf(BuildingSets[kind][nation]);
            const TPicSet* shadow = SetOf(BuildingShadows[kind][nation]);
            const int32_t state = SelectBuildingState(d, flags);
            // States count from 0 and frames from 1. A state beyond the set leaves out the body
            // and the shadow, but its animation items are still tried.
            const int32_t f = state + 1;
            if (set != nullptr && f <= set->Count()) {
                if (shadow != nullptr && f <= shadow->Count()) pic->AddPic(pos.x, pos.y, 32, shadow, static_cast<uint16_t>(f), nullptr);
                pic->AddPic(pos.x, pos.y, 32, set, static_cast<uint16_t>(f),
                            PaletteOr(own ? own->main : nullptr, BuildingPalettes[kind][nation]));
            }
            DrawBuildingAnimItems(b, kind, dir, p, pic, pos, state, flags.working);
        };
        part(b->btype, b->dir, at, BuildingStateFlags(b, tdefbuildings.buildings[b->btype], highest));
        DrawOccupantShots(b, pic, at);
        // The two extension parts: under construction only for the classes
        // that build them, otherwise as the main part by their own kind.
        const int32_t cls = tdefbuildings.buildings[b->btype].building_class;
        const struct {
            uint8_t kind, dir;
            int32_t x, y;
            bool builds;
        } ext[2] = {{b->addon1, b->addon1_dir, b->addon1_x, b->addon1_y, cls == 6 || cls == 7},
                    {b->addon2, b->addon2_dir, b->addon2_x, b->addon2_y, cls == 6 || cls == 8}};
        for (const auto& e : ext) {
            if (b->has_extensions == 0 || e.kind < 1 || e.kind > MaxBuildings) continue;
            const tdefbuilding& d = tdefbuildings.buildings[e.kind];
            TBuildingStateFlags flags = BuildingStateFlags(b, d, highest);
            if (b->activity == 18 && !e.builds) {
                // While the building is in activity 18, an extension its class does not build is
                // already standing. The construction stage is therefore taken out of its flags,
                // and its damage is chosen anew from the building's life.
                flags.stage_mode = false, flags.idle = true;
                SelectDamageStage(d, b->life, highest, flags);
            }
            part(e.kind, e.dir, HexToScreen(e.x, e.y), flags);
        }
    }
    return Finish(p, b);
}

// Estimates a shot point for units whose drawing did not publish one lately, such as those off the
// view. Crates have none.
void TObjectPictures::UpdateObjectScreenPos(tjednotka* o) {
    if (o == nullptr || o->kind == kKindCrate) return;
    TPair& p = PairOf(o, o->kind == kKindBuilding ? "budova " : "clovek ");
    // A point set by DrawWeapon less than 15 ticks ago comes from real anchors and is kept. The
    // stamp below also limits the estimate itself to once in 15 ticks.
    if (GameTick - p.shot_tick < 15) return;
    p.shot_tick = GameTick;
    if (o->kind == kKindBuilding) {
        const TPoint32 at = HexToScreen(o->x, o->y);
        p.shot = {at.x, at.y - 30, 62};
        return;
    }
    const TPoint32 at = StepPoint(p, o, p.step_activity == o->activity);
    p.shot = {at.x, at.y - 40, 72};
}

// Draws the remembered copy of a building or crate that the fog object holds. It draws in mode 1
// with the pictures of the fog object, and gives null if the record or the needed pictures are
// missing.
TRegPic* TObjectPictures::DrawFogObject(TFogObject& f) {
    if (!f.record) return nullptr;
    if (f.kind == 2) return DrawCratePicture(f.record.get(), 1, GameTick, f.pictures);
    tbuilding* b = AsBuilding(f.record.get());
    if (f.kind != 1 || b == nullptr || f.pictures[0] == nullptr) return nullptr;
    // The copy draws through the fog object's own pair, never the real
    // building's: both carry the building's number.
    TPair p;
    p.pics[0] = f.pictures[0], p.pics[1] = f.pictures[1];
    p.highest_life = f.highest_life;
    TRegPic* pic = DrawBuildingIn(b, 1, p);
    // The drawing has swapped the two pictures in the temporary pair. Writing them back keeps
    // current and previous apart; otherwise the next drawing would empty the wrong one and compare
    // with a stale picture.
    f.pictures[0] = p.pics[0], f.pictures[1] = p.pics[1];
    return pic;
}

// Paints a finished picture by its test mode: 4 is invisible, 0 or less is painted plainly, and
// the rest are tested against the depth plane.
void TObjectPictures::DrawRegPic(TRegPic* pic, tlayer* layer) {
    if (pic == nullptr || pic->zTestMode == 4) return;
    if (pic->zTestMode <= 0) pic->Draw(layer);
    else pic->DrawZTest(layer, 130);
}

void TObjectPictures::DrawRegPicOcclusion(TRegPic* pic, tlayer* layer) {
    // Meant for pictures of mode 0, which DrawRegPic paints without the depth test. Those with a
    // higher mode have gone through that test there already.
    if (pic != nullptr && pic->zTestMode == 0) pic->DrawZTest(layer, 130);
}

// Never less than the present life, even if the building has not been drawn since it gained some.
// Without a drawing the present life is the answer.
int32_t TObjectPictures::HighestLife(const tbuilding* b) const {
    if (b == nullptr) return 0;
    if (impl_ != nullptr)
        if (const TPair* p = impl_->Find(PairKey(b)); p != nullptr && p->highest_life > b->life)
            return p->highest_life;
    return b->life;
}

// Where the picture of a person or vehicle was last put, part way through a step if it was moving.
// This may differ from the hex in its record.
TPoint32 TObjectPictures::DrawnPosition(const tjednotka* o) const {
    if (o == nullptr) return {};
    if (impl_ != nullptr)
        if (const TPair* p = impl_->Find(PairKey(o)); p != nullptr && p->drawn)
            return p->at;
    return HexToScreen(o->x, o->y);
}

TRegPic* TObjectPictures::DrawCrate(tjednotka* c, int32_t mode) {
    TPair& p = PairOf(c, "bedna ");
    // The pair's array is passed on as it stands, so the picture handling of the crate is left to
    // DrawCratePicture and Begin and Finish are not called here.
    TRegPic* pic = DrawCratePicture(c, mode, GameTick, p.pics);
    return pic;
}

void TObjectPictures::DrawGroundSpots(bool /*fog_on*/) { DrawGroundSpotsToList(); }

void TObjectPictures::DrawRemains(bool fog_on) { DrawViewRemains(fog_on, GameTick); }

void TObjectPictures::DrawBattleFlags(bool fog_on) { DrawViewBattleFlags(fog_on, GameTick); }

// Follows the same pattern as the objects, with a swap, a fill and a comparison, but the two
// pictures belong to the feature's record. They are not made here: without both of them there is
// no drawing.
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
        // The first of the frames that belong to the element: with four frames each, element 3
        // starts at (3 - 1) * 4 + 1 = 9. An element outside its range is caught by the test below
        // before the offsets are read.
        const int32_t f = (v - 1) * per + 1;
        if ((d.type == 2 || d.type == 3) && set != nullptr && v >= 1 && v <= MaxEnvElements && f <= set->Count()) {
            const TPoint32 at = HexToScreen(e->x, e->y);
            const int32_t x = at.x + d.xy_off[v].x, y = at.y + d.xy_off[v].y;
            if (d.type == 2 && shadow != nullptr && f <= shadow->Count())
                pic->AddPic(x, y, 82, shadow, static_cast<uint16_t>(f), nullptr);
            pic->AddPic(x, y, 32, set, static_cast<uint16_t>(f), PaletteColours(EnvironmentPalettes[e->set]));
        }
    }
    CompareObjectPictures(pic, e->picture2);
    return pic;
}

// Has to run after the pictures of the frame are finished, as Finish reads this mark. Cleared
// earlier, the forced repaint would be lost; left standing, the object would be repainted every
// frame.
void TObjectPictures::ClearForcedRedraw() {
    for (int32_t i = 0; i < ObjectCount; ++i)
        // Only the marked records are written: the others' memory stays clean.
        if (tjednotka* o = ObjectTable[i]; o != nullptr && o->redraw != 0) o->redraw = 0;
}

// One shared instance, made on the first call and destroyed at the end of the program, which also
// frees its pictures.
TObjectPictures& ObjectPictures() {
    static TObjectPictures pictures;
    return pictures;
}

// Connects the drawing to the game and seeds the random stream of the view. This belongs before
// the first Animate call, because the step variants and bump indices are drawn from that stream.
void InstallObjectPictures() {
    SetObjectDrawHook(&ObjectPictures());
    SeedPresentationStream();
}

} // namespace korv
