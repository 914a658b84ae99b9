/*
 * Folds the simulation's state into one 64-bit value by feeding fields one after another to a
 * TStateHasher. ComputeStateHash owns the hasher and passes it through the sections; the object
 * section goes from the table to HashObject, which adds the common head and then the part for the
 * object's kind. The hash depends on order and width, so moving, adding or retyping a field
 * changes the result even for an unchanged world. The code only reads the world, and all values
 * compared with each other must come from the same field order.
 */
#include "world/statehash.h"

#include "core/random.h"
#include "world/base_services.h"
#include "world/envelement.h"
#include "world/face_human.h"
#include "world/mapgrid.h"
#include "world/objmap_hash.h"
#include "world/objects.h"
#include "world/side_options.h"
#include "world/sides.h"

namespace korv {

// Goes in as four bytes whatever the width of the number field. A null reference and an object
// numbered 0 therefore give the same bytes.
void TStateHasher::AddRef(const tjednotka* o) { Add(static_cast<int32_t>(o != nullptr ? o->number : 0)); }

namespace {

void HashList(TStateHasher& h, const thexlist* l) {
    if (l == nullptr) {
        // Keeps a missing list apart from an empty one: null adds -1, while an empty list adds its
        // count of 0 and no entries.
        h.Add(int32_t{-1});
        return;
    }
    h.Add(l->count);
    for (const auto& e : l->hexes) h.Add(PackHexEntry(e));
}

// Adds the fields that every kind of object shares. Variable-length parts carry a count or a
// marker, so that values cannot slide unnoticed from one part into the next.
void HashHead(TStateHasher& h, const tjednotka& o) {
    h.Add(o.number);
    // The length goes before the text to mark where it ends: without it, "ab" followed by a byte
    // "c" would hash like "abc".
    h.Add(static_cast<uint32_t>(o.ident.size()));
    h.Bytes(o.ident.data(), o.ident.size());
    h.Add(o.kind), h.Add(o.side), h.Add(o.nation), h.Add(o.placed), h.Add(o.dir);
    h.Add(o.x), h.Add(o.y), h.Add(o.life), h.Add(o.heal_balance), h.Add(o.size);
    HashList(h, o.shape);
    h.Add(o.max_life), h.Add(o.speed), h.Add(o.defence), h.Add(o.sight), h.Add(o.stealth);
    h.AddArray(o.damage);
    h.Add(o.attack_kind), h.Add(o.min_range), h.Add(o.range);
    // The list is counted while it is walked, so the count follows the entries. A unit with two
    // orders adds both records and then 2; one without orders adds just 0.
    int32_t orders = 0;
    for (const torder* p = o.orders; p != nullptr; p = p->next, ++orders) {
        h.Add(p->code), h.Add(p->p1), h.Add(p->p2), h.Add(p->p3), h.Add(p->p4), h.Add(p->p5), h.Add(p->repeat);
    }
    h.Add(orders);
    h.AddRef(o.attack_target);
    h.Add(o.aim_prev_target), h.Add(o.aim_x), h.Add(o.aim_y), h.Add(o.aim_mode);
    h.AddRef(o.action_target);
    h.Add(o.plan_flag), h.Add(o.nostop), h.Add(o.plan), h.Add(o.expire_value), h.Add(o.unitmode);
    h.Add(o.goal_x), h.Add(o.goal_y), h.Add(o.remember1), h.Add(o.remember2);
    h.Add(o.order_step0), h.Add(o.order_step1), h.Add(o.path_work1), h.Add(o.path_work2);
    h.Add(o.order_step4), h.Add(o.order_step5), h.Add(o.order_step_byte);
    h.Add(o.mc_task), h.Add(o.activity), h.Add(o.act_p1), h.Add(o.act_p2), h.Add(o.act_p3);
    h.Add(o.act_flag), h.Add(o.act_duration), h.Add(o.act_progress);
    int32_t requests = 0;
    // Only the obeying value of each request and the number of requests count here; the rest of
    // the request does not enter the hash.
    for (const tmakeway* r = o.request; r != nullptr; r = r->next, ++requests) h.Add(r->obeying);
    h.Add(requests);
    // The request being served is represented by its requester's number, or by 0 when there is
    // none.
    h.AddRef(o.serve_request != nullptr ? o.serve_request->requester : nullptr);
    h.Add(o.anim1), h.Add(o.dying), h.Add(o.anim2), h.Add(o.anim3), h.Add(o.anim4), h.Add(o.wenna_flag);
    h.Add(o.move_x), h.Add(o.move_y), h.Add(o.move_b), h.Add(o.move_dir), h.Add(o.move_flag);
    h.Add(o.state), h.Add(o.nervousness), h.Add(o.load1), h.Add(o.load2), h.Add(o.attack1), h.Add(o.aim_dir);
    h.Add(o.attack_flag), h.Add(o.attack_value), h.Add(o.last_attacker), h.Add(o.last_hit_tick);
    h.Add(o.last_attacker_side);
    h.AddArray(o.unsuitable);
    h.AddArray(o.seen_by);
    h.AddRef(o.healer);
    h.AddRef(o.transport);
    // Each link adds its partner and its line, and HashList writes -1 for a null line, so an
    // unused link still leaves its mark.
    for (const auto& l : o.links) {
        h.Add(l.partner);
        HashList(h, l.line);
    }
    h.Add(o.lapse_x), h.Add(o.lapse_y), h.Add(o.time_acc), h.Add(o.frozen), h.Add(o.spare_byte);
    h.Add(o.crate_type), h.Add(o.crater1), h.Add(o.crater2), h.Add(o.idle_ticks), h.Add(o.map_count);
    h.Add(o.from_x), h.Add(o.from_y), h.Add(o.from_b), h.Add(o.to_x), h.Add(o.to_y), h.Add(o.to_b);
    h.Add(o.dead_unit), h.Add(o.sortnum), h.Add(o.charge_fired);
}

// Follows HashHead for humans and adds only what a human has beyond the common fields.
void HashHuman(TStateHasher& h, const tclovek& o) {
    h.Add(static_cast<uint32_t>(o.name.size()));
    h.Bytes(o.name.data(), o.name.size());
    h.Add(o.sex), h.Add(o.class_);
    h.AddArray(o.attr), h.AddArray(o.skill), h.AddArray(o.base_skill), h.AddArray(o.experience);
    h.AddArray(o.limits);
    h.Add(o.last_mission), h.Add(o.importance), h.Add(o.face_seed), h.Add(o.work_rate);
    h.AddRef(o.inside);
    h.Add(o.crawl), h.Add(o.cargo_kind), h.Add(o.cargo_amount), h.Add(o.new_class), h.Add(o.charge);
    h.Add(o.aggressivity), h.Add(o.ape1), h.Add(o.ape2), h.Add(o.ape3), h.Add(o.ape4), h.Add(o.target_lying);
    h.Add(o.spare_int), h.Add(o.in_building_mark), h.Add(o.task_delay), h.Add(o.remote_count);
    h.AddRef(o.tamer);
    h.Add(o.gait), h.Add(o.speaker), h.Add(o.voice), h.Add(o.active_attack), h.Add(o.stun_time);
    h.Add(o.order_number);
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
    // Every slot is fed, empty ones as 0, so a part moving from one slot to another changes the
    // hash.
    for (const tjednotka* p : o.parts) h.AddRef(p);
    h.AddArray(o.specs);
    h.Add(o.close_search);
    h.AddArray(o.spare_ints);
}

void HashBuilding(TStateHasher& h, const tbuilding& o) {
    h.Add(o.btype), h.Add(o.level), h.Add(o.base);
    h.AddRef(o.mason);
    h.Add(o.occupant_count);
    // All slots go in, not just the first occupant_count, so the occupants' positions matter too.
    for (const tjednotka* p : o.occupants) h.AddRef(p);
    HashList(h, o.entrances);
    HashList(h, o.footprint_ring);
    h.AddArray(o.production);
    h.Add(o.has_extensions), h.Add(o.addon1), h.Add(o.addon1_dir), h.Add(o.addon1_x), h.Add(o.addon1_y);
    h.Add(o.spare1), h.Add(o.addon2), h.Add(o.addon2_dir), h.Add(o.addon2_x), h.Add(o.addon2_y), h.Add(o.spare2);
    h.AddArray(o.ui_values), h.AddArray(o.construct);
    h.Add(o.research), h.Add(o.suspend), h.Add(o.turret_weapon), h.Add(o.weapon_busy), h.Add(o.fuel_kind);
    h.Add(o.teleport_x), h.Add(o.teleport_y), h.Add(o.dismantle), h.Add(o.dismantle_life);
    h.Add(static_cast<uint32_t>(o.advantage.size()));
    h.Bytes(o.advantage.data(), o.advantage.size());
}

void HashObject(TStateHasher& h, const tjednotka& o) {
    HashHead(h, o);
    // At most one branch runs. An object that is none of the three kinds is covered by its head
    // alone.
    if (const tclovek* p = AsHuman(&o)) HashHuman(h, *p);
    else if (const tvehicle* v = AsVehicle(&o)) HashVehicle(h, *v);
    else if (const tbuilding* b = AsBuilding(&o)) HashBuilding(h, *b);
}

} // namespace

// The null test must come first, as it guards the read of dead_unit.
bool HashedObject(const tjednotka* o) { return o != nullptr && o->dead_unit == 0; }

void HashObjectTable(TStateHasher& h) {
    h.Add(ObjectCount);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        const bool live = HashedObject(o);
        // The flag is added for skipped slots too, which keeps positions distinct: live, empty,
        // live adds 1 and a record, 0, then 1 and a record.
        h.Add(static_cast<uint8_t>(live));
        if (live) HashObject(h, *o);
    }
    int32_t negatives = 0;
    // These objects are not passed through HashedObject: each node's obj is dereferenced directly
    // and must not be null. List order affects the result.
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next, ++negatives) HashObject(h, *n->obj);
    h.Add(negatives);
}

void HashMapCells(TStateHasher& h) {
    const tmapgrid* m = CurrentMap;
    // With no map this single 0 byte is all that the function adds.
    h.Add(static_cast<uint8_t>(m != nullptr));
    if (m == nullptr) return;
    h.Add(m->width), h.Add(m->height);
    for (int32_t r = m->first_row; r <= m->last_row; ++r) {
        // Both bounds are inclusive: a row from 3 to 7 gives five cells, and a row whose last
        // column is below its first gives none. Columns outside the bounds are never read.
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            const thexcell& x = m->rows[r][c];
            h.Add(x.zone), h.Add(x.ground), h.Add(x.height), h.Add(x.slope), h.Add(x.sight_height);
            h.AddRef(x.unit);
            h.Add(x.near_dirs);
            // The element counts by its index, not its address; -1 stands for a cell without one,
            // since 0 could be a real index.
            h.Add(x.env != nullptr ? x.env->index : int32_t{-1});
            h.Add(x.occupancy);
            h.AddArray(x.vis);
            h.AddArray(x.seen);
            h.Add(x.move_flags), h.Add(x.surface);
            h.AddArray(x.step);
            h.Add(x.explored), h.Add(x.map_flag), h.Add(x.mark), h.Add(x.beams), h.Add(x.timelapse);
            h.Add(x.timelapse_sources), h.Add(x.closed);
        }
    }
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            const tgraphichex& n = m->node_rows[gy][gx];
            // Fields are named one by one instead of hashing the record's raw bytes, so padding
            // and any field not listed here stay out.
            h.Add(n.height), h.Add(n.tint), h.Add(n.grass), h.Add(n.growth), h.Add(n.ground_flags);
            h.Add(n.map_value);
        }
    }
}

void HashSides(TStateHasher& h) {
    for (const auto& row : SideAttitude) h.AddArray(row);
    h.AddArray(AlliedVictory);
    // Technologies are numbered from 1, so row 0 is skipped and kTechCount itself is included.
    for (int t = 1; t <= kTechCount; ++t) {
        for (const ttechstate& s : TechState[t]) {
            h.Add(s.allowed), h.Add(s.flag2), h.Add(s.researched), h.Add(s.progress);
        }
    }
    for (const auto& item : Restrictions) h.AddArray(item);
    h.AddArray(ArtifactResearch);
    for (const auto& side : ArtifactUse)
        for (const tartifactuse& slot : side) h.Add(slot.mode), h.Add(slot.value);
    h.AddArray(VisionSlot);
    h.AddArray(GameOptions);
    h.Add(GameTick);
}

void HashRandomStreams(TStateHasher& h) {
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) {
        switch (s) {
        // Inside the switch, continue applies to the for loop: at s = 2 nothing is added and the
        // loop goes on with 3.
        case 2: case 5: case 8: case 9: case 10: case 19: case 21: continue;
        default: h.Add(StreamSeed(s));
        }
    }
}

// Starts from a fresh hasher on each call, so no result depends on an earlier one. Each tag is
// added just before its part's values; reordering the calls changes the hash.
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
    // Extensions come last and add their own section tags, so with none registered this leaves the
    // value as it is.
    HashStateExtensions(h);
    return h.value();
}

} // namespace korv
