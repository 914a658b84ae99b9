#include "world/state/statehash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/random.h"
#include "world/combat/combat_state.h"
#include "world/economy/base_services.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/face_human.h"
#include "world/objects/objects.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/state/objmap_hash.h"

namespace korv {

namespace {

// Asks for the bytes of a record ahead of their use. A prefetch never
// faults, past the end of an allocation neither.
void Prefetch(const void* record, size_t bytes) {
    for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(static_cast<const char*>(record) + k);
}

// An entry goes in as PackHexEntry gives it: the column offset in the low
// half, which on a little-endian machine are the bytes of the entry itself.
static_assert(std::endian::native == std::endian::little && sizeof(thexoffset) == 4 &&
              offsetof(thexoffset, x) == 0 && offsetof(thexoffset, y) == 2);
void HashList(TStateHasher& h, const thexlist* l) {
    if (l == nullptr) {
        h.Add(int32_t{-1});
        return;
    }
    h.Add(l->count);
    h.Bytes(l->hexes.data(), l->hexes.size() * sizeof(thexoffset));
}

// A sight mark is x, y, radius, slot and count without padding.
using tsightmark = tjednotka::tsightmark;
static_assert(sizeof(tsightmark) == 8 && offsetof(tsightmark, y) == 2 && offsetof(tsightmark, radius) == 4 &&
              offsetof(tsightmark, slot) == 6 && offsetof(tsightmark, count) == 7);

// A make-way path: its length, then the first and `length` more hexes (at
// most kUnitLinkPath), each as x and y, which lie as pairs of 32-bit numbers.
static_assert(sizeof(tmakeway::path) == kUnitLinkPath * 2 * sizeof(int32_t));
void PackPath(TStateHasher::TPacker& p, const tmakeway& r) {
    p(r.length);
    const size_t n = r.length < kUnitLinkPath ? size_t{r.length} + 1 : size_t{kUnitLinkPath};
    p.Raw(r.path, n * sizeof r.path[0]);
}

// The fixed fields go in through packers: no value is wider than its field
// (a reference goes in as a 32-bit number), so the record's size bounds each
// group.
void HashHead(TStateHasher& h, const tjednotka& o) {
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(o.number);
        p(static_cast<uint32_t>(o.ident.size()));
    });
    h.Bytes(o.ident.data(), o.ident.size());
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(o.kind); p(o.side); p(o.nation); p(o.placed); p(o.dir);
        p(o.x); p(o.y); p(o.life); p(o.heal_balance); p(o.size);
    });
    HashList(h, o.shape);
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(o.max_life); p(o.speed); p(o.defence); p(o.sight); p(o.stealth);
        p.Array(o.damage);
        p(o.attack_kind); p(o.min_range); p(o.range);
    });
    int32_t orders = 0;
    for (const torder* r = o.orders; r != nullptr; r = r->next, ++orders) {
        h.Pack<sizeof(torder)>([&](TStateHasher::TPacker& p) {
            p(r->code); p(r->p1); p(r->p2); p(r->p3); p(r->p4); p(r->p5); p(r->repeat);
        });
    }
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(orders);
        p.Ref(o.attack_target);
        p(o.aim_prev_target); p(o.aim_x); p(o.aim_y); p(o.aim_mode);
        p.Ref(o.action_target);
        p(o.plan_flag); p(o.nostop); p(o.plan); p(o.expire_value); p(o.unitmode);
        p(o.goal_x); p(o.goal_y); p(o.remember1); p(o.remember2);
        p(o.order_step0); p(o.order_step1); p(o.path_work1); p(o.path_work2);
        p(o.order_step4); p(o.order_step5); p(o.order_step_byte);
        p(o.mc_task); p(o.activity); p(o.act_p1); p(o.act_p2); p(o.act_p3);
        p(o.act_flag); p(o.act_duration); p(o.act_progress);
    });
    // Make-way links: the ones it owns, and the owner and path of the one it
    // follows (a link whose owner is gone lives on with its users).
    int32_t requests = 0;
    for (const tmakeway* r = o.request; r != nullptr; r = r->next, ++requests) {
        h.Pack<sizeof(tmakeway)>([&](TStateHasher::TPacker& p) {
            p(r->obeying);
            PackPath(p, *r);
        });
    }
    const tmakeway* served = o.serve_request;
    h.Pack<sizeof(tmakeway)>([&](TStateHasher::TPacker& p) {
        p(requests);
        p.Ref(served != nullptr ? served->requester : nullptr);
        if (served != nullptr) {
            p(served->obeying);
            PackPath(p, *served);
        }
    });
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(o.anim1); p(o.dying); p(o.anim2); p(o.anim3); p(o.anim4); p(o.wenna_flag);
        p(o.move_x); p(o.move_y); p(o.move_b); p(o.move_dir); p(o.move_flag);
        p(o.state); p(o.nervousness); p(o.load1); p(o.load2); p(o.attack1); p(o.aim_dir);
        p(o.attack_flag); p(o.attack_value); p(o.last_attacker); p(o.last_hit_tick);
        p(o.last_attacker_side);
        p.Array(o.unsuitable);
        p.Array(o.seen_by);
        p.Ref(o.healer);
        p.Ref(o.transport);
        p.Raw(o.sight_marks, sizeof o.sight_marks);
    });
    for (const auto& l : o.links) {
        h.Add(l.partner);
        HashList(h, l.line);
    }
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(o.lapse_x); p(o.lapse_y); p(o.time_acc); p(o.frozen); p(o.spare_byte);
        p(o.crate_type); p(o.crater1); p(o.crater2); p(o.idle_ticks); p(o.map_count);
        p(o.from_x); p(o.from_y); p(o.from_b); p(o.to_x); p(o.to_y); p(o.to_b);
        p(o.dead_unit); p(o.sortnum); p(o.charge_fired);
        p(o.script_x); p(o.script_y); p(o.script_mark); p(o.free_mode);
    });
}

void HashHuman(TStateHasher& h, const tclovek& o) {
    h.Add(static_cast<uint32_t>(o.name.size()));
    h.Bytes(o.name.data(), o.name.size());
    h.Pack<sizeof(tclovek)>([&](TStateHasher::TPacker& p) {
        p(o.sex); p(o.class_);
        p.Array(o.attr); p.Array(o.skill); p.Array(o.base_skill); p.Array(o.experience);
        p.Array(o.limits);
        p(o.last_mission); p(o.importance); p(o.face_seed); p(o.work_rate);
        p.Ref(o.inside);
        p(o.crawl); p(o.cargo_kind); p(o.cargo_amount); p(o.new_class); p(o.charge);
        p(o.aggressivity); p(o.ape1); p(o.ape2); p(o.ape3); p(o.ape4); p(o.target_lying);
        p(o.spare_int); p(o.in_building_mark); p(o.task_delay); p(o.remote_count);
        p.Ref(o.tamer);
        p(o.gait); p(o.speaker); p(o.voice); p(o.active_attack); p(o.stun_time);
        p(o.order_number); p(o.hit_cooldown);
    });
}

void HashVehicle(TStateHasher& h, const tvehicle& o) {
    h.Pack<sizeof(tvehicle)>([&](TStateHasher::TPacker& p) {
        p(o.chassis); p(o.engine); p(o.control); p(o.weapon); p(o.vtype); p(o.movement);
        p(o.turn_ticks); p(o.rotate_type); p(o.spare16); p(o.spare32);
        p.Ref(o.driver);
        p(o.entry_lock);
        p.Ref(o.controller);
        p(o.aim_goal); p(o.cargo_total);
        p.Array(o.cargo);
        p(o.fuel); p(o.fuel_max); p(o.out_of_fuel);
        for (const tjednotka* r : o.parts) p.Ref(r);
        p.Array(o.specs);
        p(o.close_search);
        p.Array(o.spare_ints);
    });
}

void HashBuilding(TStateHasher& h, const tbuilding& o) {
    h.Pack<sizeof(tbuilding)>([&](TStateHasher::TPacker& p) {
        p(o.btype); p(o.level); p(o.base);
        p.Ref(o.mason);
        p(o.occupant_count);
        for (const tjednotka* r : o.occupants) p.Ref(r);
    });
    HashList(h, o.entrances);
    HashList(h, o.footprint_ring);
    h.Pack<sizeof(tbuilding)>([&](TStateHasher::TPacker& p) {
        p.Array(o.production);
        p(o.has_extensions); p(o.addon1); p(o.addon1_dir); p(o.addon1_x); p(o.addon1_y);
        p(o.spare1); p(o.addon2); p(o.addon2_dir); p(o.addon2_x); p(o.addon2_y); p(o.spare2);
        p.Array(o.ui_values); p.Array(o.construct);
        p(o.research); p(o.suspend); p(o.turret_weapon); p(o.weapon_busy); p(o.fuel_kind);
        p(o.teleport_x); p(o.teleport_y); p(o.dismantle); p(o.dismantle_life);
        p(o.saved_activity);
        p(static_cast<uint32_t>(o.advantage.size()));
    });
    h.Bytes(o.advantage.data(), o.advantage.size());
}

void HashObject(TStateHasher& h, const tjednotka& o) {
    HashHead(h, o);
    if (const tclovek* p = AsHuman(&o)) HashHuman(h, *p);
    else if (const tvehicle* v = AsVehicle(&o)) HashVehicle(h, *v);
    else if (const tbuilding* b = AsBuilding(&o)) HashBuilding(h, *b);
}

} // namespace


void HashObjectTable(TStateHasher& h) {
    h.Add(ObjectCount);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        // Records lie apart on the heap: the next one is asked for while
        // this one is packed (as much as the largest kind holds).
        if (i + 1 < ObjectCount && ObjectTable[i + 1] != nullptr) Prefetch(ObjectTable[i + 1], sizeof(tbuilding));
        const bool live = HashedObject(o);
        h.Add(static_cast<uint8_t>(live));
        if (live) HashObject(h, *o);
    }
    int32_t negatives = 0;
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next, ++negatives) HashObject(h, *n->obj);
    h.Add(negatives);
}

namespace {

// Fields of a record that lie next to each other without padding go in as
// one copy of their bytes, which are what the fields one by one would give.
#define KORV_FOLLOWS(T, a, b) (offsetof(T, b) == offsetof(T, a) + sizeof(T::a))
#define KORV_RUN(o, T, first, last) \
    Raw(&(o).first, offsetof(T, last) + sizeof(T::last) - offsetof(T, first))

static_assert(KORV_FOLLOWS(thexcell, zone, ground) && KORV_FOLLOWS(thexcell, ground, height) &&
              KORV_FOLLOWS(thexcell, height, slope) && KORV_FOLLOWS(thexcell, slope, sight_height));
static_assert(KORV_FOLLOWS(thexcell, vis, seen) && KORV_FOLLOWS(thexcell, seen, move_flags) &&
              KORV_FOLLOWS(thexcell, move_flags, surface));
static_assert(KORV_FOLLOWS(thexcell, step, explored) && KORV_FOLLOWS(thexcell, mark, beams));

// A cell: zone, ground, height, slope, sight_height, the unit's number,
// near_dirs, the environment element's index (-1 none), occupancy, vis,
// seen, move_flags, surface, step, explored, map_flag, mark, beams,
// timelapse, timelapse_sources and closed, each at its own width.
constexpr size_t kCellBytes = 88;
void PackCell(TStateHasher::TPacker& p, const thexcell& x) {
    p.KORV_RUN(x, thexcell, zone, sight_height);
    p.Ref(x.unit);
    p(x.near_dirs);
    p(x.env != nullptr ? x.env->index : int32_t{-1});
    p(x.occupancy);
    p.KORV_RUN(x, thexcell, vis, surface);
    p.KORV_RUN(x, thexcell, step, explored);
    p(x.map_flag);
    p.KORV_RUN(x, thexcell, mark, beams);
    p(x.timelapse)(x.timelapse_sources)(x.closed);
}

// A layer of the map is rows of records, each row in address order, read
// far faster than memory answers: asking ahead for the record some way on
// (into the next row near a row's end) keeps enough reads in flight.
template <class T> struct TRow {
    const T* first = nullptr;
    size_t count = 0;
};
template <size_t RecordBytes, class T, class F> void PackRows(TStateHasher& h, std::span<const TRow<T>> rows, F&& pack) {
    constexpr size_t kAhead = (1024 + sizeof(T) - 1) / sizeof(T);
    for (size_t r = 0; r < rows.size(); ++r) {
        const TRow<T> row = rows[r];
        const TRow<T> next = r + 1 < rows.size() ? rows[r + 1] : TRow<T>{};
        h.PackEach<RecordBytes>(row.count, [&](TStateHasher::TPacker& p, size_t i) {
            const size_t ahead = i + kAhead;
            if (ahead < row.count) Prefetch(row.first + ahead, sizeof(T));
            else if (ahead - row.count < next.count) Prefetch(next.first + (ahead - row.count), sizeof(T));
            pack(p, row.first[i]);
        });
    }
}

#undef KORV_RUN
#undef KORV_FOLLOWS

// height, tint, grass, growth, ground_flags and map_value of a node sit in
// its first eight bytes around the view's shade: one word with the shade
// byte cleared.
static_assert(offsetof(tgraphichex, height) == 0 && offsetof(tgraphichex, shade) == 1 &&
              offsetof(tgraphichex, tint) == 2 && offsetof(tgraphichex, grass) == 3 &&
              offsetof(tgraphichex, growth) == 4 && offsetof(tgraphichex, ground_flags) == 5 &&
              offsetof(tgraphichex, map_value) == 6 && sizeof(tgraphichex::map_value) == 2);
uint64_t NodeWord(const tgraphichex& n) {
    uint64_t w;
    std::memcpy(&w, &n, sizeof w);
    return w & ~uint64_t{0xFF00};
}

} // namespace

void HashMapCells(TStateHasher& h) {
    const tmapgrid* m = CurrentMap;
    h.Add(static_cast<uint8_t>(m != nullptr));
    if (m == nullptr) return;
    h.Add(m->width), h.Add(m->height);
    std::array<TRow<thexcell>, kMapMaxRows> cells;
    size_t cell_rows = 0;
    for (int32_t r = m->first_row; r <= m->last_row; ++r) {
        const int32_t count = m->row_last[r] - m->row_first[r] + 1;
        if (count > 0) cells[cell_rows++] = {m->rows[r] + m->row_first[r], static_cast<size_t>(count)};
    }
    PackRows<kCellBytes>(h, std::span<const TRow<thexcell>>(cells.data(), cell_rows),
                         [](TStateHasher::TPacker& p, const thexcell& x) { PackCell(p, x); });
    std::array<TRow<tgraphichex>, kNodeRows> nodes;
    size_t node_rows = 0;
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        const int32_t count = m->node_row_last[gy] - m->node_row_first[gy] + 1;
        if (count > 0) nodes[node_rows++] = {m->node_rows[gy] + m->node_row_first[gy], static_cast<size_t>(count)};
    }
    PackRows<sizeof(uint64_t)>(h, std::span<const TRow<tgraphichex>>(nodes.data(), node_rows),
                               [](TStateHasher::TPacker& p, const tgraphichex& n) { p(NodeWord(n)); });
}

void HashSides(TStateHasher& h) {
    for (const auto& row : SideAttitude) h.AddArray(row);
    h.AddArray(AlliedVictory);
    for (int t = 1; t <= kTechCount; ++t) {
        for (const ttechstate& s : TechState[t]) {
            h.Add(s.allowed), h.Add(s.flag2), h.Add(s.researched), h.Add(s.progress);
        }
    }
    for (const auto& item : Restrictions) h.AddArray(item);
    h.AddArray(ArtifactResearch);
    h.AddArray(HumansKilled);
    for (const auto& side : ArtifactUse)
        for (const tartifactuse& slot : side) h.Add(slot.mode), h.Add(slot.value);
    h.AddArray(VisionSlot);
    h.AddArray(GameOptions);
    h.Add(GameTick);
}

void HashRandomStreams(TStateHasher& h) {
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) {
        switch (s) {
        case 2: case 5: case 8: case 9: case 10: case 19: case 21: continue;
        default: h.Add(StreamSeed(s));
        }
    }
}

uint64_t ComputeStateHash() {
    TStateHasher h;
    h.Section(1);
    HashObjectTable(h);
    h.Section(2);
    HashMapCells(h);
    h.Section(3);
    HashSides(h);
    h.Section(4);
    HashRandomStreams(h);
    h.Section(5);
    HashEnvironmentAndSight(h);
    h.Section(6);
    HashBasesAndMarks(h);
    h.Section(7);
    HashCommandState(h);
    h.Section(8);
    HashFaces(h);
    h.Section(9);
    HashCombatState(h);
    HashStateExtensions(h);
    return h.value();
}

} // namespace korv
