#include "world/state/statehash.h"

#include <algorithm>
#include <cstddef>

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

void HashList(TStateHasher& h, const thexlist* l) {
    if (l == nullptr) {
        h.Add(int32_t{-1});
        return;
    }
    h.Add(l->count);
    for (const auto& e : l->hexes) h.Add(PackHexEntry(e));
}

// The fixed fields go in through packers: no value is wider than its field
// (a reference goes in as a 32-bit number), so the record's size bounds each
// group.
void HashHead(TStateHasher& h, const tjednotka& o) {
    h.Add(o.number);
    h.Add(static_cast<uint32_t>(o.ident.size()));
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
    for (const torder* p = o.orders; p != nullptr; p = p->next, ++orders) {
        h.Add(p->code), h.Add(p->p1), h.Add(p->p2), h.Add(p->p3), h.Add(p->p4), h.Add(p->p5), h.Add(p->repeat);
    }
    h.Add(orders);
    h.Pack<sizeof(tjednotka)>([&](TStateHasher::TPacker& p) {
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
    const auto add_path = [&h](const tmakeway& r) {
        h.Add(r.length);
        const int32_t n = r.length < kUnitLinkPath ? r.length + 1 : kUnitLinkPath;
        for (int32_t i = 0; i < n; ++i) {
            h.Add(r.path[i][0]);
            h.Add(r.path[i][1]);
        }
    };
    int32_t requests = 0;
    for (const tmakeway* r = o.request; r != nullptr; r = r->next, ++requests) {
        h.Add(r->obeying);
        add_path(*r);
    }
    h.Add(requests);
    h.AddRef(o.serve_request != nullptr ? o.serve_request->requester : nullptr);
    if (o.serve_request != nullptr) {
        h.Add(o.serve_request->obeying);
        add_path(*o.serve_request);
    }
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
    });
    for (const auto& m : o.sight_marks) h.Add(m.x), h.Add(m.y), h.Add(m.radius), h.Add(m.slot), h.Add(m.count);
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
    h.Add(o.chassis), h.Add(o.engine), h.Add(o.control), h.Add(o.weapon), h.Add(o.vtype), h.Add(o.movement);
    h.Add(o.turn_ticks), h.Add(o.rotate_type), h.Add(o.spare16), h.Add(o.spare32);
    h.AddRef(o.driver);
    h.Add(o.entry_lock);
    h.AddRef(o.controller);
    h.Add(o.aim_goal), h.Add(o.cargo_total);
    h.AddArray(o.cargo);
    h.Add(o.fuel), h.Add(o.fuel_max), h.Add(o.out_of_fuel);
    for (const tjednotka* p : o.parts) h.AddRef(p);
    h.AddArray(o.specs);
    h.Add(o.close_search);
    h.AddArray(o.spare_ints);
}

void HashBuilding(TStateHasher& h, const tbuilding& o) {
    h.Add(o.btype), h.Add(o.level), h.Add(o.base);
    h.AddRef(o.mason);
    h.Add(o.occupant_count);
    for (const tjednotka* p : o.occupants) h.AddRef(p);
    HashList(h, o.entrances);
    HashList(h, o.footprint_ring);
    h.AddArray(o.production);
    h.Add(o.has_extensions), h.Add(o.addon1), h.Add(o.addon1_dir), h.Add(o.addon1_x), h.Add(o.addon1_y);
    h.Add(o.spare1), h.Add(o.addon2), h.Add(o.addon2_dir), h.Add(o.addon2_x), h.Add(o.addon2_y), h.Add(o.spare2);
    h.AddArray(o.ui_values), h.AddArray(o.construct);
    h.Add(o.research), h.Add(o.suspend), h.Add(o.turret_weapon), h.Add(o.weapon_busy), h.Add(o.fuel_kind);
    h.Add(o.teleport_x), h.Add(o.teleport_y), h.Add(o.dismantle), h.Add(o.dismantle_life);
    h.Add(o.saved_activity);
    h.Add(static_cast<uint32_t>(o.advantage.size()));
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
        const bool live = HashedObject(o);
        h.Add(static_cast<uint8_t>(live));
        if (live) HashObject(h, *o);
    }
    int32_t negatives = 0;
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next, ++negatives) HashObject(h, *n->obj);
    h.Add(negatives);
}

namespace {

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
    for (int32_t r = m->first_row; r <= m->last_row; ++r) {
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            const thexcell& x = m->rows[r][c];
            // Every value below is at most as wide as its field (a reference
            // goes in as a 32-bit number), so the cell's size bounds them.
            h.Pack<sizeof(thexcell)>([&](TStateHasher::TPacker& p) {
                p(x.zone)(x.ground)(x.height)(x.slope)(x.sight_height);
                p.Ref(x.unit);
                p(x.near_dirs);
                p(x.env != nullptr ? x.env->index : int32_t{-1});
                p(x.occupancy);
                p.Array(x.vis);
                p.Array(x.seen);
                p(x.move_flags)(x.surface);
                p.Array(x.step);
                p(x.explored)(x.map_flag)(x.mark)(x.beams)(x.timelapse);
                p(x.timelapse_sources)(x.closed);
            });
        }
    }
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            const tgraphichex& n = m->node_rows[gy][gx];
            h.Add(NodeWord(n));
        }
    }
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
