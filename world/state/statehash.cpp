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
        p.Run(o.kind, o.side, o.nation, o.placed, o.dir);
        p.Run(o.x, o.y, o.life, o.heal_balance, o.size);
    });
    HashList(h, o.shape);
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(o.max_life);
        p.Run(o.speed, o.defence, o.sight, o.stealth);
        p.Run(o.damage, o.attack_kind, o.min_range, o.range);
    });
    int32_t orders = 0;
    for (const torder* r = o.orders; r != nullptr; r = r->next, ++orders) {
        h.Pack<sizeof(torder)>([&](TStateHasher::TPacker& p) {
            p(r->code); p(r->p1); p(r->p2); p(static_cast<int32_t>(r->p3)); p(r->p4); p(r->p5); p(r->repeat);
        });
    }
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p(orders);
        p.Ref(o.attack_target);
        p.Run(o.aim_prev_target, o.aim_x, o.aim_y, o.aim_mode);
        p.Ref(o.action_target);
        p(o.plan_flag);
        p.Run(o.nostop, o.plan, o.expire_value, o.unitmode);
        p.Run(static_cast<int32_t>(o.goal_x), o.goal_y, o.remember1, o.remember2, o.order_step0);
        p.Run(o.order_step1, o.path_work1, o.path_work2, o.order_step4, o.order_step5, o.order_step_byte);
        p.Run(o.mc_task, o.activity, o.act_p1, o.act_p2, o.act_p3, o.act_flag);
        p.Run(o.act_duration, o.act_progress);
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
        p.Ref(served != nullptr ? served->requester.get() : nullptr);
        if (served != nullptr) {
            p(served->obeying);
            PackPath(p, *served);
        }
    });
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p.Run(o.anim1, o.dying, o.anim2, o.anim3, o.anim4, o.wenna_flag);
        p.Run(o.move_x, o.move_y, o.move_b, o.move_dir, o.move_flag, o.state, o.nervousness, o.load1, o.load2,
              o.attack1, o.aim_dir, o.attack_flag);
        p.Run(o.attack_value, o.last_attacker, o.last_hit_tick, o.last_attacker_side);
        p.Run(o.unsuitable, o.seen_by);
        p.Ref(o.healer);
        p.Ref(o.transport);
        p.Raw(o.sight_marks, sizeof o.sight_marks);
    });
    for (const auto& l : o.links) {
        h.Add(l.partner);
        HashList(h, l.line);
    }
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
        p.Run(o.lapse_x, o.lapse_y, o.time_acc, o.frozen, o.spare_byte, o.crate_type, o.crater1, o.crater2);
        p.Run(o.idle_ticks, o.map_count);
        p.Run(o.from_x, o.from_y, o.from_b);
        p.Run(o.to_x, o.to_y, o.to_b);
        p(o.dead_unit);
        p.Run(o.sortnum, o.charge_fired);
        p.Run(o.script_x, o.script_y, o.script_mark, o.free_mode);
    });
}

void HashHuman(TStateHasher& h, const tclovek& o) {
    h.Add(static_cast<uint32_t>(o.name.size()));
    h.Bytes(o.name.data(), o.name.size());
    h.Pack<sizeof(tclovek)>([&](TStateHasher::TPacker& p) {
        p.Run(o.sex, o.class_, o.attr, o.skill, o.base_skill);
        p.Run(o.experience, o.limits, o.last_mission);
        p(o.importance);
        p.Run(o.face_seed, o.work_rate);
        p.Ref(o.inside);
        p(o.crawl);
        p.Run(o.cargo_kind, o.cargo_amount, o.new_class, o.charge, o.aggressivity, o.ape1);
        p.Run(o.ape2, o.ape3, o.ape4);
        p(o.target_lying);
        p.Run(o.spare_int, o.in_building_mark);
        p.Run(o.task_delay, o.remote_count);
        p.Ref(o.tamer);
        p.Run(o.gait, o.speaker, o.voice);
        p.Run(o.active_attack, o.stun_time);
        p(o.order_number); p(o.hit_cooldown);
    });
}

void HashVehicle(TStateHasher& h, const tvehicle& o) {
    h.Pack<sizeof(tvehicle)>([&](TStateHasher::TPacker& p) {
        p.Run(o.chassis, o.engine, o.control, o.weapon, o.vtype, o.movement, o.turn_ticks, o.rotate_type, o.spare16,
              o.spare32);
        p.Ref(o.driver);
        p(o.entry_lock);
        p.Ref(o.controller);
        p(o.aim_goal);
        p.Run(o.cargo_total, o.cargo, o.fuel, o.fuel_max, o.out_of_fuel);
        for (const tjednotka* r : o.parts) p.Ref(r);
        p.Run(o.specs, o.close_search);
        p.Array(o.spare_ints);
    });
}

void HashBuilding(TStateHasher& h, const tbuilding& o) {
    h.Pack<sizeof(tbuilding)>([&](TStateHasher::TPacker& p) {
        p.Run(o.btype, o.level, o.base);
        p.Ref(o.mason);
        p(o.occupant_count);
        for (const tjednotka* r : o.occupants) p.Ref(r);
    });
    HashList(h, o.entrances);
    HashList(h, o.footprint_ring);
    h.Pack<sizeof(tbuilding)>([&](TStateHasher::TPacker& p) {
        p.Run(o.production, o.has_extensions, o.addon1, o.addon1_dir);
        p.Run(o.addon1_x, o.addon1_y, o.spare1, o.addon2, o.addon2_dir);
        p.Run(o.addon2_x, o.addon2_y, o.spare2, o.ui_values, o.construct, o.research, o.suspend, o.turret_weapon,
              o.weapon_busy, o.fuel_kind);
        p.Run(o.teleport_x, o.teleport_y, o.dismantle);
        p(o.dismantle_life);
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

// A cell: zone, ground, height, slope, sight_height, the unit's number,
// near_dirs, the environment element's index (-1 none), occupancy, vis,
// seen, move_flags, surface, step, explored, map_flag, mark, beams,
// timelapse, timelapse_sources and closed, each at its own width. No value
// is wider than its field (a reference goes in as a 32-bit number), so the
// cell's size bounds them.
void PackCell(TStateHasher::TPacker& p, const thexcell& x) {
    p.Run(x.zone, x.ground, x.height, x.slope, x.sight_height);
    p.Ref(x.unit);
    p(x.near_dirs);
    p(x.env != nullptr ? x.env->index : int32_t{-1});
    p(x.occupancy);
    p.Run(x.vis, x.seen, x.move_flags, x.surface);
    p.Run(x.step, x.explored);
    p(x.map_flag);
    p.Run(x.mark, x.beams);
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
    PackRows<sizeof(thexcell)>(h, std::span<const TRow<thexcell>>(cells.data(), cell_rows),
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
