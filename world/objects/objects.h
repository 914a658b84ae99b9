#pragma once
// The object record: one common head for every human, vehicle, building and
// crate, followed by a tail that depends on the kind, and the fixed table of
// 2000 slots that maps object numbers to records. Commands, saves, scripts
// and the computer commander refer to objects by number only; inside the
// simulation records point at each other directly.
#include <cstdint>
#include <string>

#include "world/geometry/hexlist.h"
#include "world/objects/container_slot.h"
#include "world/objects/object_refs.h"

namespace korv {

struct tjednotka;
using pjednotka = tjednotka*;

// Object kinds.
constexpr uint8_t kKindHuman = 1;
constexpr uint8_t kKindVehicle = 2;
constexpr uint8_t kKindBuilding = 3;
constexpr uint8_t kKindCrate = 4;

// The game's table holds 2000; a benchmark-only build may give another size
// (KORV_BENCH_OBJECT_LIMIT in CMakeLists.txt).
#if defined(KORV_BENCH_OBJECT_LIMIT)
constexpr int32_t kMaxObjects = KORV_BENCH_OBJECT_LIMIT;
#else
constexpr int32_t kMaxObjects = 2000;
#endif
constexpr int32_t kSides = 9;

// One order of an object's order list: a one-character code, five
// parameters (p1, p2 a hex, p3 a target object number, p4, p5 numbers).
struct torder {
    char code = 0;
    int32_t p1 = 0, p2 = 0;
    TOrderTarget p3 = 0;
    int32_t p4 = 0, p5 = 0;
    torder* next = nullptr;
    uint8_t repeat = 0;
};

// Make-way request (`tunitlink`): the object that asked others to make way,
// how many follow it, and the hexes of the owner's path to keep clear (the
// first and `length` more, at most 31 in all).
constexpr int32_t kUnitLinkPath = 31;
struct tmakeway {
    TObjSlot requester; // the owner; nil once it is gone
    int32_t obeying = 0;           // the users
    uint8_t length = 0;
    int32_t path[kUnitLinkPath][2] = {};
    tmakeway* next = nullptr;
};
using tunitlink = tmakeway;

// One link-beam slot: the partner's number (0 = free) and the beam's hexes.
struct tlinkslot {
    int32_t partner = 0;
    thexlist* line = nullptr;
};

// A record's fields fall in two groups. First come the ones a tick reads for
// some objects only, or never: the identifier, the footprint, order step
// and make-way state, the links, the presentation block and the values the
// command interpreter and mission scripts keep. The fields every tick reads
// for every object (the passes over the whole table: update, weapons,
// wounds, the position index, the idle scan) close the head, and each kind's
// tail opens with its own such fields, so that those passes touch a few
// neighbouring cache lines of each record instead of most of it. Records
// start on a cache line. Field order is free: hashes and saves go field by
// field.
struct alignas(64) tjednotka {
    virtual ~tjednotka() = default;

    std::string ident; // at most 12 characters
    thexlist* shape = nullptr; // buildings: footprint turned to the facing
    int32_t heal_balance = 0;
    int32_t speed = 0, defence = 0;
    int32_t damage[3] = {};
    int32_t nostop = 0;
    int32_t remember2 = 0;
    // Order step state; path_work1 and path_work2 are -1 while unused.
    int16_t order_step0 = 0;
    uint8_t order_step_byte = 0;
    int32_t order_step1 = 0, path_work1 = 0, path_work2 = 0, order_step4 = 0, order_step5 = 0;
    int32_t mc_task = 0;
    int32_t act_p1 = 0, act_p2 = 0, act_p3 = 0;
    int32_t anim1 = 0;
    int32_t anim2 = 0;
    int32_t anim4 = 0;
    uint8_t wenna_flag = 0;
    uint8_t move_b = 0, move_dir = 0, move_flag = 0;
    int32_t move_x = 0, move_y = 0;
    int32_t nervousness = 0;
    uint8_t load1 = 0;
    int8_t aim_dir = 0;
    int8_t last_attacker_side = 0;
    uint8_t spare_byte = 0;
    tlinkslot links[4] = {};
    int32_t lapse_x = 0, lapse_y = 0;
    uint8_t crate_type = 0;
    int8_t crater2 = 0;
    int32_t map_count = 0;
    // Presentation only: selection, drawing and screen values, sound
    // channels. The simulation never reads them. (The wall-clock stamps and
    // the selection mark are read by every unit's update: they lie with the
    // fields below.)
    int32_t sel_value = 0;
    uint8_t sel_flag2 = 0;
    uint8_t redraw = 0;
    int16_t sel_a = 0, sel_b = 0;
    int32_t draw_a = 0, draw_b = 0;
    uint8_t draw_c = 0;
    uint8_t from_b = 0;
    int16_t from_x = 0, from_y = 0;
    int16_t to_x = 0, to_y = 0;
    uint8_t to_b = 0;
    uint8_t last_action = 0;
    int32_t screen_path[4] = {};
    int32_t screen_state[6] = {}; // the fourth is -1000 at creation
    int32_t sound_channels[4] = {};
    int16_t screen_pic = 0;
    uint8_t dead_unit = 0;
    uint8_t charge_fired = 0;
    int32_t sortnum = 0;
    int16_t display_number = 0; // the number the screen shows by the unit, set by mission scripts
    // Kept by the command interpreter: the hex and the container number that
    // "remember" stores for "return", the unit's 12 option bytes and the flag
    // that makes its side's options stand for them, and the count of the
    // selection reports that name the object (presentation only).
    uint8_t use_side_options = 0;
    uint8_t selection_count = 0;
    int32_t remember_x = 0, remember_y = 0, remember_container = 0;
    uint8_t unit_options[12] = {};
    // Kept for mission scripts only: a remembered position, a mark byte and
    // the free-mode flag.
    int32_t script_x = 0, script_y = 0;
    uint8_t script_mark = 0;
    uint8_t free_mode = 0;
    // Where the object's own sight stands on the hex counters: the place,
    // the radius and vision slot it was added with, and how many times
    // (count 0: a free entry). Taking the sight away again uses these, so
    // that it subtracts exactly what was added.
    struct tsightmark {
        int16_t x = 0, y = 0, radius = 0;
        uint8_t slot = 0, count = 0;
    };
    tsightmark sight_marks[4] = {};
    tmakeway* request = nullptr;
    // Read on some ticks for some objects only: the sides that marked the
    // object as a target and how many hexes of it each vision slot sees
    // (both read by the target choices of others, the position index and
    // the sight changes, not by the object's own tick), the crater byte (a
    // class's own), and the face box's flash stamps (wall-clock,
    // presentation only).
    int16_t unsuitable[9] = {};
    uint16_t seen_by[9] = {}; // hexes of the object each slot sees (a footprint holds up to 1000)
    int8_t crater1 = 0;
    int32_t flash_stamps[4] = {};
    TRefSlot<tjednotka, TRefField::kHealer> healer;
    TRefSlot<tjednotka, TRefField::kTransport> transport;

    // --- Read for every object on every tick ---
    // They start on a cache line of their own, so that with the kind's own
    // such fields they fill three lines. What the passes test first (whether
    // the object is placed, frozen or alive, its kind, side and number, its
    // activity) opens them: a pass that goes past most objects reads one
    // line of each.
    alignas(64) uint8_t kind = 0;
    uint8_t side = 0;
    uint8_t placed = 0;
    uint8_t frozen = 0;
    int16_t number = 0;
    int16_t max_life = 0;
    int32_t life = 0;
    int32_t activity = 0;
    int32_t dying = 0;
    uint8_t nation = 0;
    uint8_t dir = 0;
    uint8_t size = 0;
    uint8_t stealth = 0;
    torder* orders = nullptr;
    TRefSlot<tmakeway> serve_request;
    TRefSlot<tjednotka, TRefField::kAttackTarget> attack_target;
    TRefSlot<tjednotka, TRefField::kActionTarget> action_target;
    int32_t x = 0, y = 0;
    int32_t sight = 0;
    TGoalColumn goal_x = 0;
    int32_t goal_y = 0;
    int32_t remember1 = 0;
    int32_t act_duration = 0;
    int32_t act_progress = 0;
    int32_t anim3 = 0;
    // Weapon engagement state.
    int32_t aim_prev_target = 0, aim_x = 0, aim_y = 0;
    int32_t attack_value = 0;
    int32_t last_attacker = 0;
    int32_t last_hit_tick = 0;
    float time_acc = 0;
    int32_t idle_ticks = 0;
    // Wall-clock stamp of the last damage (presentation only: it drives the
    // health bar, and the update clears it when stale).
    int32_t bar_stamp = 0;
    // The search's plan and the order's expiry: the order step reads or
    // clears them for every unit.
    int32_t plan = 0;
    int32_t expire_value = 0;
    uint8_t attack_kind = 0, min_range = 0, range = 0;
    uint8_t aim_mode = 0;
    uint8_t plan_flag = 0;
    uint8_t unitmode = 0;
    uint8_t act_flag = 0;
    uint8_t state = 0;
    uint8_t load2 = 0;
    int8_t attack1 = 0;
    uint8_t attack_flag = 0;
    uint8_t selected = 0; // presentation only
};

// The per-tick block of a record: from `kind` on, three cache lines, the
// last of which holds the kind's own per-tick fields after the common ones
// (`selected` ends those).
constexpr int32_t kTickLines = 3;

// A walk over the table asks for a record's lines a few slots before it
// reads them, so that the loads of several records overlap. Only the cache
// sees it; nil is passed over. The first `lines` lines of the per-tick block:
inline void PrefetchTickLines(const tjednotka* o, int32_t lines) {
    if (o == nullptr) return;
    const char* p = reinterpret_cast<const char*>(&o->kind);
    for (int32_t k = 0; k < lines; ++k) __builtin_prefetch(p + 64 * k);
}
// The line of the kind's own per-tick fields:
inline void PrefetchKindLine(const tjednotka* o) {
    if (o != nullptr) __builtin_prefetch(&o->selected);
}

// Portrait of a human: owned by the interface, opaque here.
struct TXichtPortret;

struct tclovek : tjednotka {
    // Read for every human on every tick (the attack mode by the weapon
    // step of every human with an order).
    int32_t active_attack = 0;
    int32_t stun_time = 0;
    int32_t hit_cooldown = 0; // ticks since the last hit still counting down from 250
    int16_t attr[2] = {};
    uint8_t class_ = 0; // `class`
    uint8_t crawl = 0;
    TContainerSlot inside;

    int32_t new_class = 0; // the class a training in progress gives
    uint8_t in_building_mark = 0;
    uint8_t sex = 0;
    uint8_t skill[4] = {};
    TRefSlot<tjednotka, TRefField::kTamer> tamer;
    std::string name; // at most 30 characters
    uint8_t base_skill[4] = {};
    int32_t experience[4] = {};
    int32_t limits[4] = {};
    uint8_t last_mission = 0;
    uint8_t colour_digit = 0;
    uint8_t gallery = 0;
    int16_t importance = 0;
    int32_t colour1 = 0, colour2 = 0;
    std::string colour_code; // at most 8 characters
    std::string gallery_name;
    int32_t face = 0;
    TXichtPortret* portrait = nullptr;
    int32_t face_seed = 0;
    int32_t work_rate = 0;
    int32_t cargo_kind = 0;
    int32_t cargo_amount = 0;
    int32_t charge = 0;
    int32_t aggressivity = 0;
    uint8_t ape1 = 0;
    int32_t ape2 = 0, ape3 = 0, ape4 = 0;
    uint8_t anim_flags[4] = {};
    uint8_t legs = 0;
    uint8_t target_lying = 0;
    void* anim_ptrs[3] = {};
    int32_t spare_int = 0;
    int32_t task_delay = 0;
    uint8_t remote_count = 0;
    int32_t gait = 0;
    char speaker = 0;
    uint8_t voice = 0;
    int32_t order_number = 0; // reserved building number: the number the next building it constructs takes, 0 none
};

struct tvehicle : tjednotka {
    // Read for every vehicle on every tick. The byte first: it takes the
    // room the common fields leave before the next pointer-aligned place, so
    // that the rest ends with the third line.
    uint8_t out_of_fuel = 0;
    TObjSlot driver;
    TObjSlot controller;
    int32_t fuel = 0;
    int32_t fuel_max = 0;
    uint8_t chassis = 0;
    uint8_t engine = 0;
    uint8_t control = 0;
    uint8_t weapon = 0;
    uint8_t vtype = 0;
    uint8_t movement = 0;
    uint8_t turn_ticks = 0;
    uint8_t rotate_type = 0;

    uint8_t close_search = 0;
    int16_t spare16 = 0; // -1 at creation
    int32_t spare32 = 0; // 1 at creation
    int32_t entry_lock = 0;
    int16_t aim_goal = 0;
    int32_t cargo_total = 0;
    int32_t cargo[4] = {}; // kinds 1..4 at [0..3]
    TObjSlot parts[9];
    int8_t specs[3] = {};
    uint8_t anim_flag = 0;
    uint8_t anim_value = 0;
    int32_t smoke_state[4] = {}; // drawn by the view
    int32_t spare_ints[4] = {};
    int8_t lean[3] = {};
};

struct tbuilding : tjednotka {
    // Read for every building on every tick.
    uint8_t occupant_count = 0;
    uint8_t btype = 0;
    uint8_t level = 0;
    int16_t base = 0;
    uint8_t turret_weapon = 0;
    uint8_t weapon_busy = 0;
    uint8_t low_power = 0; // set by the status marks when power runs short
    uint8_t research = 0;
    uint8_t suspend = 0;
    uint8_t fuel_kind = 0;
    uint8_t dismantle = 0;
    uint8_t status_flag = 0;
    uint8_t has_extensions = 0;
    TObjSlot mason;

    TObjSlot occupants[16];
    thexlist* entrances = nullptr;
    thexlist* footprint_ring = nullptr;
    int32_t production[5] = {};
    uint8_t addon1 = 0, addon1_dir = 0;
    int32_t addon1_x = 0, addon1_y = 0;
    int32_t spare1 = 0;
    uint8_t addon2 = 0, addon2_dir = 0;
    int32_t addon2_x = 0, addon2_y = 0;
    int32_t spare2 = 0;
    int32_t ui_values[4] = {};
    int32_t construct[4] = {};
    int32_t teleport_x = 0, teleport_y = 0;
    int32_t dismantle_life = 0;
    std::string advantage;
    // Factory of class 3: the extension at attach point j (1..5) in ext[j-1];
    // an extension: its factory in ext[0].
    TObjSlot ext[5];
    int32_t saved_activity = 0; // the activity a disabled building gets back
    // System milliseconds until which the interface shows a refused
    // production order (presentation only).
    uint32_t refusal_time = 0;
    std::string shown_name; // the name mission scripts give the building (9 characters), for the interface
    TBuildingMark mark;
};

struct tcrate : tjednotka {};

// Kind-checked views of a record: nil unless the object is of that kind.
inline tclovek* AsHuman(tjednotka* o) { return o != nullptr && o->kind == kKindHuman ? static_cast<tclovek*>(o) : nullptr; }
inline tvehicle* AsVehicle(tjednotka* o) { return o != nullptr && o->kind == kKindVehicle ? static_cast<tvehicle*>(o) : nullptr; }
inline tbuilding* AsBuilding(tjednotka* o) { return o != nullptr && o->kind == kKindBuilding ? static_cast<tbuilding*>(o) : nullptr; }
inline const tclovek* AsHuman(const tjednotka* o) { return AsHuman(const_cast<tjednotka*>(o)); }
inline const tvehicle* AsVehicle(const tjednotka* o) { return AsVehicle(const_cast<tjednotka*>(o)); }
inline const tbuilding* AsBuilding(const tjednotka* o) { return AsBuilding(const_cast<tjednotka*>(o)); }

// A new zero-filled record of the kind (1..4), not entered anywhere; nil for
// another kind.
pjednotka NewObjectRecord(int32_t kind);
// Frees a record that is in no table or list, together with what it owns:
// its order list, the make-way requests it issued and its hex lists.
void FreeObjectRecord(pjednotka& o);

// --- The object table ---
extern pjednotka ObjectTable[kMaxObjects]; // object n lives in slot n - 1
extern int32_t ObjectCount;                // highest number handed out, 0..2000

// Object number n, or nil: numbers outside 1..count (and empty slots) give
// nil. Inline: every unit's tick asks it for the objects it remembers.
inline pjednotka GetObjectByNumber(int32_t n) {
    if (n < 1 || n > ObjectCount || n > kMaxObjects) return nullptr;
    return ObjectTable[n - 1];
}
// Distance between the anchor hexes of two objects.
int32_t ObjectDistance(const tjednotka* a, const tjednotka* b);

// The separate list of negative-numbered objects (crates dropped at run
// time), newest first.
struct tnegnode {
    pjednotka obj = nullptr;
    tnegnode* next = nullptr;
};
extern tnegnode* NegativeObjects;
void PushNegativeObject(pjednotka o);
// Unlinks the object from the list; false when it is not there.
bool UnlinkNegativeObject(pjednotka o);

// The shared prefix of every creation parameter record.
struct tcreateparams {
    int16_t number = 0; // 0 = next free number, negative = outside the table
    uint8_t placed = 0;
    std::string ident;
    int32_t x = 0, y = 0;
    int32_t dir = 0, side = 0, nation = 0;
    int32_t life = 0;
};

// Set by every allocation and destruction and when a unit comes onto the
// map or leaves it; the game screen rebuilds its face boxes and clears it.
// Nothing in the simulation reads it.
extern bool ObjectsChanged;

// Allocates a zero-filled record of the kind under its number: 0 takes
// count + 1; 1..2000 fills that slot (raising the count to it); a negative
// number goes to the separate list. Nil when the table is full, the number
// is above 2000, the slot is taken or the kind is unknown.
pjednotka AllocObject(const tcreateparams& params, int32_t kind, int32_t number);

// Takes the object out of its table slot (or the separate list) and frees it.
void RemoveAndFreeObject(pjednotka& o);

// Empties the table and the separate list, freeing every record, count 0.
void ClearObjectTable();

} // namespace korv
